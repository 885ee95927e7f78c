/*
 * Carries one request over the network and hands its outcome to the handler. startImpl merges the
 * headers, sends, and connects the reply; the body is gathered in m_body as it arrives, within a
 * byte limit. Success, network error, refusal, timeout and destruction compete to end the task,
 * and m_done decides: whichever sets it first answers, and the others then do nothing. It must be
 * set before the handler runs, since the handler may come back into this task or destroy it.
 */
#include "requesttask.h"

#include "corvanesettings.h"
#include "logstream.h"
#include "redaction.h"
#include "requestqueue.h"
#include "tcpnodelay.h"
#include "utility.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

namespace qcorvane {

namespace {

// What the network layer may hold for a reply before the task has read it.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// A line break in a name or value would start a header of its own on the wire.
bool forgesHeaders(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// Pads short labels to eight characters, so "data:" gets three leading spaces; a longer label is
// kept whole.
QString label(const char *text)
{
    return QString::fromLatin1(text).rightJustified(8);
}

// A non-zero "status" of an object body, else 0.
int bodyStatus(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value(QLatin1String("status")).toInt();
}

} // namespace

// The request's seq becomes the task's id, which is how RequestQueue::cancelRequest finds it. The
// byte limit is read once here, so a later change of the setting does not affect this task.
RequestTask::RequestTask(const Request &request, const ResponseHandler &handler,
                         RequestQueue *queue, const QMap<QString, QString> &commonHeaders, bool log,
                         int timeoutMs)
    : Task(request.seq, true, timeoutMs, queue)
    , m_queue(queue)
    , m_commonHeaders(commonHeaders)
    , m_request(request)
    , m_handler(handler)
    , m_limit(DeploymentSettings::replyByteLimit())
    , m_log(log)
{
}

// Destroyed while running and unanswered, the task still answers, with Canceled. One that never
// started, or that terminateImpl has ended, stays silent. The reply is dropped first so that none
// of its signals can reach a half-destroyed object.
RequestTask::~RequestTask()
{
    dropReply();
    if (isRunning() && !m_done) {
        m_done = true;
        stopTimeoutTimer();
        onResponse(m_request, Response(Response::Canceled, tr("User canceled.")));
    }
}

void RequestTask::startImpl()
{
    QNetworkRequest network;
    if (m_request.url.startsWith(QLatin1String("https"), Qt::CaseInsensitive)) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls.setProtocol(QSsl::SecureProtocols);
        network.setSslConfiguration(tls);
    }
    if (!m_request.contentType.isEmpty())
        network.setHeader(QNetworkRequest::ContentTypeHeader, m_request.contentType);
    QMap<QString, QString> sent;
    // Common headers go in only where the request has none of that name; the second loop then adds
    // the request's own.
    for (auto it = m_commonHeaders.constBegin(); it != m_commonHeaders.constEnd(); ++it) {
        if (!m_request.headers.contains(it.key()))
            sent.insert(it.key(), it.value());
    }
    for (auto it = m_request.headers.constBegin(); it != m_request.headers.constEnd(); ++it)
        sent.insert(it.key(), it.value());
    bool forged = false;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // A null value would drop the header; an empty one is sent as empty.
        const QByteArray value = it.value().isEmpty() ? QByteArray("") : it.value().toUtf8();
        forged = forged || forgesHeaders(name) || forgesHeaders(value);
        network.setRawHeader(name, value);
    }
    // The reply does not exist yet on this path. Should the task be destroyed before the queued
    // call runs, Qt discards the call, because this is its context object.
    if (forged) {
        // Answered on a later turn, as every other request is, never inside the caller's call.
        QMetaObject::invokeMethod(
            this, [this] { refuse(Response::BadHeader, tr("Bad header value.")); },
            Qt::QueuedConnection);
        return;
    }
    // So that the network layer inflates nothing past the reply limit.
    network.setRawHeader("Accept-Encoding", "identity");
    // Redirects are not followed, so the headers, tokens among them, are not sent on to an address
    // the service names.
    network.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    network.setUrl(QUrl(utility::formatUrl(m_request.url), QUrl::TolerantMode));
    if (m_log)
        logRequest(sent);

    QNetworkAccessManager *manager = m_queue->networkAccessManager();
    // Only Post and Put carry a body; for the other methods body and formParts are ignored.
    switch (m_request.method) {
    case Request::Post:
        if (m_request.formParts.isEmpty()) {
            m_reply = manager->post(network, m_request.body.toUtf8());
        } else {
            auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            form->setBoundary(m_request.formBoundary);
            for (const QHttpPart &part : m_request.formParts)
                form->append(part);
            m_reply = manager->post(network, form);
            // The form is read while the reply runs and goes with it.
            form->setParent(m_reply);
        }
        break;
    case Request::Get:
        m_reply = manager->get(network);
        break;
    case Request::Put:
        m_reply = manager->put(network, m_request.body.toUtf8());
        break;
    case Request::Delete:
        m_reply = manager->deleteResource(network);
        break;
    case Request::Head:
        m_reply = manager->head(network);
        break;
    }
    // Once this much is unread the network layer stops taking data from the socket, so a long body
    // arrives only as fast as onReadyRead empties the buffer.
    m_reply->setReadBufferSize(kReadBufferBytes);
    kivcommon::sendWithoutDelay(m_reply);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &RequestTask::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &RequestTask::onReadyRead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &RequestTask::onError);
    connect(m_reply, &QNetworkReply::finished, this, &RequestTask::onFinished);
}

// Setting m_done without calling onResponse is what makes a terminated request end with no
// callback.
void RequestTask::terminateImpl()
{
    dropReply();
    m_done = true;
}

// The reply is dropped before the handler runs, and m_done is already set, so bytes that came in
// too late cannot cause a second answer.
void RequestTask::onTimeout()
{
    if (m_done)
        return;
    m_done = true;
    dropReply();
    onResponse(m_request, Response(Response::Timeout, tr("Timeout")));
}

void RequestTask::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Cleared and disconnected before abort(), which emits its error and finished signals at once;
    // otherwise they would lead back into onError and onFinished.
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    // A reply that has failed already ends by itself.
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
}

void RequestTask::onMetaData()
{
    // An early refusal, before the body is transferred. A reply that declares no length passes
    // here and is measured in onReadyRead instead.
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > m_limit)
        refuse(Response::TooLarge, tr("Reply too large."));
}

void RequestTask::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    // Counts what is held plus what is waiting, before reading it. With a limit of 1000 and 900
    // bytes held, 100 more are taken and 101 refuse the reply.
    if (m_body.size() + m_reply->bytesAvailable() > m_limit)
        return refuse(Response::TooLarge, tr("Reply too large."));
    m_body += m_reply->read(qMin(m_reply->bytesAvailable(), m_limit - m_body.size()));
}

void RequestTask::refuse(int code, const QString &message)
{
    if (m_done || !isRunning())
        return;
    m_done = true;
    stopTimeoutTimer();
    dropReply();
    // The handler may destroy this task; the guarded pointer then turns null and fail() is not
    // called on a dead object.
    QPointer<RequestTask> self(this);
    onResponse(m_request, Response(code, message));
    if (self)
        fail(code, message);
}

// Claims the right to answer for onFinished and onError; false means another path has answered
// already. Qt emits errorOccurred before finished, so for a failed exchange onError wins and
// onFinished returns early.
bool RequestTask::takeLastBytes()
{
    if (m_done || !isRunning())
        return false;
    onReadyRead();
    // The read above may have passed the limit and refused the reply, which answers the handler
    // and clears m_reply.
    if (m_done)
        return false;
    m_done = true;
    stopTimeoutTimer();
    return true;
}

void RequestTask::onFinished()
{
    if (!takeLastBytes())
        return;
    // Header and error must be read while m_reply is still set.
    const QDateTime lastModified
        = m_reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    const bool failed = m_reply->error() != QNetworkReply::NoError;
    m_reply->deleteLater();
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply = nullptr;
    QPointer<RequestTask> self(this);
    // A status of 0 lets Response take the body's "status", so an exchange that went through can
    // still report a service error.
    onResponse(m_request,
               Response(m_body, failed ? Response::FinishedWithError : 0, QString(), lastModified));
    if (self)
        finish();
}

void RequestTask::onError()
{
    if (!takeLastBytes())
        return;
    // The network layer's text holds the whole URL.
    const QString text = kivcommon::redaction::text(m_reply->errorString());
    // No failed exchange reads as a success: a body's status of 0 gives way to the error's.
    const int status = bodyStatus(m_body);
    QPointer<RequestTask> self(this);
    // A body with status 5 gives 5; with status 0, or with no JSON, a 404 gives Qt's
    // ContentNotFoundError, 203. A message in the body replaces text in the Response, but fail()
    // below gets text.
    onResponse(m_request,
               Response(m_body, status != 0 ? status : int(m_reply->error()), text, QDateTime()));
    if (self)
        fail(3, text);
}

// Every outcome passes through here, so it is logged even when no callback is set or a guarded
// receiver is gone.
void RequestTask::onResponse(const Request &request, const Response &response)
{
    if (m_log)
        logResponse(response);
    if (!m_handler.callback || (m_handler.guarded && !m_handler.receiver))
        return;
    m_handler.callback(request, response);
}

void RequestTask::logRequest(const QMap<QString, QString> &sent) const
{
    logStream(0).noquote() << "corvane:" << label("request:")
                           << Request::methodName(m_request.method)
                           << kivcommon::redaction::url(m_request.url);
    logStream(0).noquote() << "corvane:" << label("data:") << m_request.body;
    // Names only: header values carry the tokens.
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it)
        logStream(0).noquote() << "corvane:" << QString(9, QLatin1Char(' ')) + it.key();
}

void RequestTask::logResponse(const Response &response) const
{
    logStream(0).noquote() << "corvane:" << label("reponse url:")
                           << kivcommon::redaction::url(m_request.url)
                           << "elapsed time:" << elapsedMSecs() << "ms";
    logStream(0).noquote() << "corvane:" << label("status:") << response.status
                           << "message:" << response.message;
    logStream(0).noquote() << "corvane:" << label("data:") << QString::fromUtf8(response.raw);
}

} // namespace qcorvane
