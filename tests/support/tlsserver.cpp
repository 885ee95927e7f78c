#include "tlsserver.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>

namespace localschool {

TlsServer::TlsServer(QObject *parent)
    : QTcpServer(parent)
{
}

bool TlsServer::start(QString *error)
{
    QTemporaryDir folder;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl",
                  { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                    "/CN=127.0.0.1", "-keyout", folder.filePath("key.pem"), "-out",
                    folder.filePath("cert.pem") });
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        *error = QString::fromUtf8(openssl.readAll());
        return false;
    }
    QFile certificate(folder.filePath("cert.pem"));
    QFile key(folder.filePath("key.pem"));
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The certificate files cannot be read.");
        return false;
    }
    m_certificate = QSslCertificate(&certificate, QSsl::Pem);
    m_key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
    if (!listen(QHostAddress::LocalHost, 0)) {
        *error = errorString();
        return false;
    }
    return true;
}

void TlsServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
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
