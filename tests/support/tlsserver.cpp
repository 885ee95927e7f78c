/*
 * Accepts TCP connections and runs the server side of TLS on each with a certificate made in
 * start. Bytes that arrive decrypted set the request flag, which stays set for the server's
 * lifetime.
 */
#include "tlsserver.h"

#include "selfsignedcertificate.h"

#include <QSslSocket>

namespace localschool {

TlsServer::TlsServer(QObject *parent)
    : QTcpServer(parent)
{
}

// The certificate comes before listen, so no connection can arrive without one to present. Port 0
// lets the system choose a free port.
bool TlsServer::start(QString *error)
{
    SelfSignedCertificate made;
    if (!made.make(error))
        return false;
    m_certificate = made.certificate;
    m_key = made.key;
    if (!listen(QHostAddress::LocalHost, 0)) {
        *error = errorString();
        return false;
    }
    return true;
}

void TlsServer::incomingConnection(qintptr descriptor)
{
    // The server owns the socket as its parent; a disconnect deletes it earlier.
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Certificate and key have to be in place before the handshake starts below.
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        if (!socket->readAll().isEmpty())
            m_sawRequest = true;
    });
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
            [this] { m_sawHandshakeFail = true; });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

} // namespace localschool
