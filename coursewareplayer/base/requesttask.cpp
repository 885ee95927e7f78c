/*
 * Carries one request through redirects and repeats to a single response. startImpl() sends the
 * first hop, onReadyRead() gathers its body through the guard, and onReplyFinished() follows a
 * redirect, sends the hop again or delivers. m_request stays as the caller gave it and returns to
 * the receiver, while m_hop changes along the redirects. m_reply is set only while a hop is under
 * way, which is how dropReply() knows whether there is anything to stop.
 */
#include "requesttask_p.h"

#include "logstream.h"
#include "networkrequest_p.h"
#include "redaction.h"

#include <QNetworkAccessManager>

namespace kivqbase {

namespace {

// "onResponse", "onResponse(kivqbase::Request,kivqbase::Response)" or SLOT(...) all name the
// method "onResponse".
QByteArray methodName(const char *slot)
{
    // A null slot gives an empty name. SLOT() puts a digit in front, so "1onResponse(int)" becomes
    // "onResponse"; no C++ name starts with a digit, so the cut cannot hurt a plain one.
    QByteArray name(slot ? slot : "");
    if (!name.isEmpty() && name.at(0) >= '0' && name.at(0) <= '9')
        name.remove(0, 1);
    const int paren = name.indexOf('(');
    return paren < 0 ? name : name.left(paren);
}

QNetworkRequest networkRequest(const Request &request)
{
    // The flag is passed on because the cookies themselves are added only after
    // makeNetworkRequest() has returned.
    const bool cookies = request.attachCookies && !request.cookies.isEmpty();
    QNetworkRequest out
        = makeNetworkRequest(request.url, request.headers, request.contentType, cookies);
    if (cookies)
        out.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(request.cookies));
    return out;
}

QByteArray bodyBytes(const Request &request)
{
    const QByteArray body = request.body.toUtf8();
    // "a=b&c d" travels as "a=b%26c%20d".
    return request.percentEncodeBody ? body.toPercentEncoding("=") : body;
}

} // namespace

// The slot name is copied here, so the caller's string need not outlive the call. A negative
// repeat count means none.
RequestTask::RequestTask(QNetworkAccessManager *manager, const Request &request, int timeoutMs,
                         int repeats, QObject *receiver, const char *slot, QObject *parent)
    : Task(request.seq, true, timeoutMs, parent)
    , m_manager(manager)
    , m_request(request)
    , m_repeatsLeft(qMax(0, repeats))
    , m_receiver(receiver)
    , m_slot(methodName(slot))
{
}

RequestTask::~RequestTask()
{
    dropReply();
}

// The repeat count is not reset per hop: all hops of the request share it.
void RequestTask::startImpl()
{
    m_hop = m_request;
    m_hops = 0;
    sendHop();
}

void RequestTask::sendHop()
{
    const QNetworkRequest request = networkRequest(m_hop);
    const QByteArray body = bodyBytes(m_hop);
    switch (m_hop.method) {
    case Request::Post:
        m_reply = m_manager->post(request, body);
        break;
    case Request::Put:
        m_reply = m_manager->put(request, body);
        break;
    case Request::Delete:
        // deleteResource() cannot send a body, so a DELETE with one goes out as a custom verb.
        m_reply = body.isEmpty() ? m_manager->deleteResource(request)
                                 : m_manager->sendCustomRequest(request, "DELETE", body);
        break;
    case Request::Head:
        m_reply = m_manager->head(request);
        break;
    default:
        m_reply = m_manager->get(request);
        break;
    }
    // A hop sent again must not append to the bytes of its broken-off predecessor.
    m_body.clear();
    // The guard gets the first URL, not the hop's, so that a chain of redirects is still measured
    // against where the request started.
    m_guard = new GuardedReply(m_reply, replyByteLimit(), false, QUrl(m_request.url), m_hops);
    connect(m_reply, &QNetworkReply::readyRead, this, &RequestTask::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &RequestTask::onReplyFinished);
}

void RequestTask::onReadyRead()
{
    // A breach aborts the reply, which finishes it at once.
    m_guard->take(&m_body);
}

void RequestTask::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared before anything else, so that dropReply() no longer touches a finished reply; from
    // here the local pointer is the one to release or hand on.
    m_reply = nullptr;
    // Picks up bytes that arrived after the last readyRead, before the guard judges the size.
    m_guard->take(&m_body);
    const QUrl next = m_guard->redirectTarget();
    if (next.isValid()) {
        // One checked hop at a time, as a request of its own.
        if (!m_guard->redirectKeepsMethod()) {
            m_hop.method = Request::Get;
            m_hop.body.clear();
        }
        m_hop.url = next.toString(QUrl::FullyEncoded);
        ++m_hops;
        // The guard is a child of the reply and goes with it. The reply is deleted later, not at
        // once, because its own signal is still running.
        m_guard = nullptr;
        reply->deleteLater();
        sendHop();
        return;
    }
    ReplyReading reading = readGuardedReply(*m_guard, m_body);
    m_guard = nullptr;
    m_body.clear();
    // Only the hop that brought no whole reply goes again: the hops before it were answered.
    if (reading.repeatable && m_repeatsLeft > 0) {
        // m_hop and m_hops stay as they are, so the same hop is sent again and the redirect count
        // does not grow.
        --m_repeatsLeft;
        reply->deleteLater();
        sendHop();
        return;
    }
    if (reading.networkError) {
        logStream(3) << "kivplayer: request failed:" << m_request.seq
                     << kivcommon::redaction::url(m_request.url) << reading.response.message;
    }
    reading.response.reply = reply;
    // deliver() only queues the call, so the receiver's slot runs after finish().
    finish();
    deliver(reading.response);
}

void RequestTask::terminateImpl()
{
    dropReply();
}

void RequestTask::onTimeout()
{
    // The reply goes first, so that a late finished signal cannot deliver a second response.
    dropReply();
    Response response;
    response.status = ResultCode::TimedOut;
    response.message = tr("Timeout");
    fail(ResultCode::TimedOut, response.message);
    deliver(response);
}

// Does nothing without a running reply, so the destructor may call it again after a termination or
// timeout.
void RequestTask::dropReply()
{
    if (!m_reply)
        return;
    abandonReply(m_reply, this);
    m_reply = nullptr;
    m_guard = nullptr;
}

void RequestTask::deliver(const Response &response)
{
    // Posted, so that a receiver may delete the transport, and with it the reply, from its
    // slot; otherwise the reply lives until the slot has run.
    QPointer<QNetworkReply> reply = response.reply;
    // Qt discards a queued call when its context object is destroyed, so deleting the reply or the
    // manager cancels the delivery. A timeout has no reply and hangs on the manager.
    QObject *context = reply ? static_cast<QObject *>(reply) : m_manager;
    // The lambda holds copies and no pointer to this task, which may be gone by the time it runs.
    QPointer<QObject> receiver = m_receiver;
    const QByteArray slot = m_slot;
    const Request request = m_request;
    QMetaObject::invokeMethod(
        context,
        [receiver, slot, request, response, reply] {
            // The slot is looked up by name at run time: it must be known to the meta-object
            // system and accept these two types, or the call fails and is only logged.
            if (receiver
                && !QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection,
                                              Q_ARG(kivqbase::Request, request),
                                              Q_ARG(kivqbase::Response, response))) {
                logStream(3) << "kivplayer: no slot for a reply:" << slot;
            }
            // Tested again because the slot may have deleted the reply.
            if (reply)
                reply->deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace kivqbase
