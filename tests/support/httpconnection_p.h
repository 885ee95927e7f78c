#pragma once

#include "httprequestparser.h"
#include "scriptedreply.h"

#include <QObject>

#include <functional>

class QTcpSocket;
class QTimer;

namespace localschool {

// One client connection: reads requests in order and plays each scripted reply out,
// with its delay, pace, cut and ending, before it reads the next.
class HttpConnection : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(HttpConnection)

public:
    using Answer = std::function<ScriptedReply(const RecordedRequest &)>;

    HttpConnection(QTcpSocket *socket, Answer answer, QObject *parent);

signals:
    // The reply's last byte is written; an endless or silent reply never ends.
    void replyFinished();

private:
    void readRequests();
    void startReply(const ScriptedReply &reply);
    void writeSome();
    void finishReply();
    void writeEndless();

    QTcpSocket *m_socket;
    QTimer *m_pace;
    Answer m_answer;
    HttpRequestParser m_parser;
    ScriptedReply m_reply;
    QByteArray m_pending;
    QByteArray m_afterPause;
    bool m_busy = false;
    bool m_endless = false;
};

} // namespace localschool
