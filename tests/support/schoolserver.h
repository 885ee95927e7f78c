#pragma once

#include "recordedrequest.h"
#include "scriptedreply.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QUrl>

#include <functional>

class QSslCertificate;
class QSslKey;

namespace localschool {

// The local school service: an HTTP/1.1 server on 127.0.0.1 (or another loopback address, to
// stand for another host) that answers with scripted replies and records every request it saw.
// It lives on the thread that created it.
class SchoolServer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(SchoolServer)

public:
    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;

    explicit SchoolServer(QObject *parent = nullptr);
    ~SchoolServer() override;

    // Port 0 picks a free one.
    bool listen(quint16 port = 0);
    bool listenOn(const QHostAddress &address, quint16 port = 0);
    // The same over TLS with this certificate; url() then gives https addresses.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    quint16 port() const;
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    // A request is answered by the handler of its exact path, else by the oldest queued
    // reply, else by the fallback, else with 404.
    void route(const QByteArray &path, Handler handler);
    void enqueue(const ScriptedReply &reply);
    void setFallback(Handler handler);
    Handler fallback() const { return m_fallback; }

    QList<RecordedRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const localschool::RecordedRequest &request);
    // A reply has been written whole.
    void requestAnswered();

private:
    void acceptConnections();
    ScriptedReply answer(const RecordedRequest &request);

    class Listener;
    Listener *m_server;
    QHash<QByteArray, Handler> m_routes;
    QQueue<ScriptedReply> m_queue;
    Handler m_fallback;
    QList<RecordedRequest> m_requests;
};

} // namespace localschool
