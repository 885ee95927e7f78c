#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

namespace localschool {

// A TLS server on 127.0.0.1 with a self-signed certificate made on the spot, which no client
// that checks certificates may trust. It notes whether a client got as far as sending a
// request.
class TlsServer : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY(TlsServer)

public:
    explicit TlsServer(QObject *parent = nullptr);

    // Makes the certificate with the openssl command and listens on a free port.
    bool start(QString *error);
    bool sawRequest() const { return m_sawRequest; }
    bool sawHandshakeFail() const { return m_sawHandshakeFail; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_sawRequest = false;
    bool m_sawHandshakeFail = false;
};

} // namespace localschool
