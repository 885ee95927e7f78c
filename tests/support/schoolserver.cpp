#include "schoolserver.h"

#include "httpconnection_p.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace localschool {

SchoolServer::SchoolServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SchoolServer::acceptConnections);
}

SchoolServer::~SchoolServer() = default;

bool SchoolServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 SchoolServer::port() const
{
    return m_server->serverPort();
}

QUrl SchoolServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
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
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        new HttpConnection(socket, [this](const RecordedRequest &r) { return answer(r); }, this);
}

ScriptedReply SchoolServer::answer(const RecordedRequest &request)
{
    m_requests.append(request);
    emit requestReceived(request);
    const auto route = m_routes.constFind(request.path);
    if (route != m_routes.constEnd())
        return (*route)(request);
    if (!m_queue.isEmpty())
        return m_queue.dequeue();
    if (m_fallback)
        return m_fallback(request);
    return ScriptedReply::text("not found", 404);
}

} // namespace localschool
