/*
 * Plays scripted replies on one socket, one at a time. Incoming bytes go to the parser, the answer
 * callback turns a whole request into a reply, and a single-shot timer drives the writing until
 * finishReply closes, resets or reads on. While m_busy is set, new bytes are stored but not
 * answered, which keeps replies in request order.
 */
#include "httpconnection_p.h"

#include <QTcpSocket>
#include <QTimer>

namespace localschool {

HttpConnection::HttpConnection(QTcpSocket *socket, Answer answer, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_pace(new QTimer(this))
    , m_answer(std::move(answer))
{
    m_socket->setParent(this);
    m_pace->setSingleShot(true);
    m_pace->setTimerType(Qt::PreciseTimer);
    connect(m_pace, &QTimer::timeout, this, &HttpConnection::writeSome);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_endless)
            writeEndless();
    });
    // Bytes may have arrived before readyRead was connected, and no signal would announce them
    // again.
    readRequests();
}

void HttpConnection::readRequests()
{
    m_parser.feed(m_socket->readAll());
    if (m_busy)
        return;
    if (auto request = m_parser.next()) {
        startReply(m_answer(*request));
    } else if (m_parser.failed()) {
        ScriptedReply bad = ScriptedReply::text("bad request", 400);
        bad.ending = ScriptedReply::Ending::Close;
        startReply(bad);
    }
}

void HttpConnection::startReply(const ScriptedReply &reply)
{
    m_busy = true;
    m_reply = reply;
    if (reply.silent)
        return; // stays busy: nothing more is ever answered on this connection
    m_pending = reply.compose();
    // The cut comes before the pause, so pauseAfter counts within what is left of the reply.
    if (reply.cutAfter >= 0)
        m_pending.truncate(int(qMin<qint64>(reply.cutAfter, m_pending.size())));
    m_afterPause.clear();
    if (reply.pauseAfter >= 0 && reply.pauseAfter < m_pending.size()) {
        // With pauseAfter 10 and 30 bytes, 10 go out first and 20 follow after pauseMs.
        m_afterPause = m_pending.mid(int(reply.pauseAfter));
        m_pending.truncate(int(reply.pauseAfter));
    }
    m_pace->start(reply.delayMs);
}

void HttpConnection::writeSome()
{
    if (m_reply.byteIntervalMs > 0 && !m_pending.isEmpty()) {
        m_socket->write(m_pending.left(1));
        m_pending.remove(0, 1);
        if (!m_pending.isEmpty()) {
            m_pace->start(m_reply.byteIntervalMs);
            return;
        }
    } else {
        m_socket->write(m_pending);
        m_pending.clear();
    }
    if (!m_afterPause.isEmpty()) {
        m_pending.swap(m_afterPause);
        m_pace->start(m_reply.pauseMs);
        return;
    }
    finishReply();
}

void HttpConnection::finishReply()
{
    if (!m_reply.endlessBlock.isEmpty()) {
        m_endless = true;
        writeEndless();
        return;
    }
    emit replyFinished();
    switch (m_reply.ending) {
    case ScriptedReply::Ending::Reset:
        // abort() drops what is still queued, so the reply is pushed to the system first.
        m_socket->flush();
        m_socket->abort();
        deleteLater();
        return;
    case ScriptedReply::Ending::Close:
        m_socket->disconnectFromHost();
        return;
    case ScriptedReply::Ending::KeepAlive:
        m_busy = false;
        // The next request may already be in the parser, with no further readyRead to come for it.
        readRequests();
        return;
    }
}

// Only as much as the peer takes: the server's own memory stays small however long it goes on.
void HttpConnection::writeEndless()
{
    // Each bytesWritten signal tops the queue up again, to less than three blocks.
    while (m_socket->bytesToWrite() < 2 * m_reply.endlessBlock.size())
        m_socket->write(m_reply.endlessBlock);
}

} // namespace localschool
