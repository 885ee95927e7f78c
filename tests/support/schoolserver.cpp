/*
 * Accepts connections, plain or TLS, and picks the reply for each request. The listener queues
 * sockets, acceptConnections() wraps each one in an HttpConnection, and that calls back into
 * answer(), which records the request and looks through routes, queue and fallback in turn.
 */
#include "schoolserver.h"

#include "httpconnection_p.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace localschool {

// Hands out plain sockets, or TLS sockets that start their handshake at once.
class SchoolServer::Listener : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

    void useTls(const QSslCertificate &certificate, const QSslKey &key)
    {
        m_certificate = certificate;
        m_key = key;
    }
    // A null certificate means plain HTTP; this choice also sets the scheme that url() gives.
    bool usesTls() const { return !m_certificate.isNull(); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!usesTls())
            return QTcpServer::incomingConnection(descriptor);
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->startServerEncryption();
        // The override bypasses the base class's own queueing, so without this call
        // nextPendingConnection() would never return the socket.
        addPendingConnection(socket);
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

SchoolServer::SchoolServer(QObject *parent)
    : QObject(parent)
    , m_server(new Listener(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SchoolServer::acceptConnections);
}

SchoolServer::~SchoolServer() = default;

bool SchoolServer::listen(quint16 port)
{
    return listenOn(QHostAddress::LocalHost, port);
}

bool SchoolServer::listenOn(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

bool SchoolServer::listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
{
    // Set before listening, so that the first connection already gets a TLS socket.
    m_server->useTls(certificate, key);
    return listen(port);
}

quint16 SchoolServer::port() const
{
    return m_server->serverPort();
}

QUrl SchoolServer::url(const QString &pathAndQuery) const
{
    const QString scheme = m_server->usesTls() ? QStringLiteral("https") : QStringLiteral("http");
    // The path is filled in last: an escape such as "%20" in it would otherwise be taken for a
    // place marker by a later arg().
    return QUrl(QStringLiteral("%1://%2:%3%4")
                    .arg(scheme, m_server->serverAddress().toString())
                    .arg(port())
                    .arg(pathAndQuery));
}

void SchoolServer::route(const QByteArray &path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

void SchoolServer::enqueue(const ScriptedReply &reply)
{
    m_queue.enqueue(reply);
}

void SchoolServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void SchoolServer::acceptConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new HttpConnection(
            socket, [this](const RecordedRequest &r) { return answer(r); }, this);
        connect(connection, &HttpConnection::replyFinished, this, &SchoolServer::requestAnswered);
    }
}

ScriptedReply SchoolServer::answer(const RecordedRequest &request)
{
    // Recorded and announced before a reply is chosen, so handlers and listeners already find the
    // request in requests(), even when it ends in a 404.
    m_requests.append(request);
    emit requestReceived(request);
    const auto route = m_routes.constFind(request.path);
    if (route != m_routes.constEnd())
        return (*route)(request);
    // A queued reply is used up by whichever unrouted request comes next, whatever its path.
    if (!m_queue.isEmpty())
        return m_queue.dequeue();
    if (m_fallback)
        return m_fallback(request);
    return ScriptedReply::text("not found", 404);
}

} // namespace localschool
