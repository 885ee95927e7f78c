/*
 * Runs one fetch as a chain of single requests. startImpl makes the key pair and asks for part 1;
 * onResponse then repeats, waits for resume(), fails, or hands a success to handleContent, which
 * asks for the next part or delivers the parsed body. m_outstandingSeq names the one request whose
 * reply counts, and it must be 0 before resume() sends. One key pair serves every part, so
 * m_privateKey must not change until the last piece is decrypted.
 */
#include "getcoursewarecontenttask.h"

#include "contentcipher.h"
#include "crypt.h"
#include "deploymentsettings.h"
#include "loadingresultcode.h"
#include "logstream.h"
#include "requesttransport.h"
#include "resultcode.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkReply>

namespace kivqplayer {

namespace {

constexpr int kRefused = -2127560623; // 0x81300051
constexpr int kRefusedToo = -2127560622; // 0x81300052
// Repeats after the first try: with no other reply between them, time-outs one to three resend the
// part and the fourth fails the fetch. A success sets the count back to 0.
constexpr int kTimeoutRepeats = 3;

int taskTimeoutMs()
{
    return int(
        kivqbase::DeploymentSettings::number(QStringLiteral("content/taskTimeoutMs"), 60000));
}

int requestTimeoutMs()
{
    return int(
        kivqbase::DeploymentSettings::number(QStringLiteral("content/requestTimeoutMs"), 20000));
}

// The joined content may not grow without end while a service keeps sending parts.
qint64 contentLimit()
{
    return kivqbase::DeploymentSettings::number(QStringLiteral("limits/contentBytes"),
                                                64 * 1024 * 1024);
}

QByteArray header(const kivqbase::Response &response, const char *name)
{
    return response.reply ? response.reply->rawHeader(name) : QByteArray();
}

bool isTrue(const QByteArray &value)
{
    return value.compare("true", Qt::CaseInsensitive) == 0;
}

QDateTime httpDate(const QByteArray &text)
{
    QDateTime time = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // The parsed value counts as local time; this relabels it without shifting, so "10:00:00 GMT"
    // becomes 10:00:00 UTC. A missing header leaves the time invalid.
    time.setTimeSpec(Qt::UTC);
    return time;
}

} // namespace

GetCoursewareContentTask::GetCoursewareContentTask(const QString &coursewareId,
                                                   kivqbase::RequestTransport *transport,
                                                   QObject *parent)
    : Task(0, true, taskTimeoutMs(), parent)
    , m_coursewareId(coursewareId)
    , m_transport(transport)
    , m_keyMaker(&kivqbase::crypt::genKeys)
    , m_clock(&QDateTime::currentSecsSinceEpoch)
{
}

void GetCoursewareContentTask::startImpl()
{
    m_joined.clear();
    m_retryCount = 0;
    m_waitingForAuthentication = false;
    if (!m_keyMaker(m_publicKey, m_privateKey))
        return failWith(LoadingResultCode::NoKeys, QString());
    m_part = 1;
    requestPart(true);
}

void GetCoursewareContentTask::onTimeout()
{
    if (m_outstandingSeq)
        m_transport->cancelRequest(m_outstandingSeq);
    m_outstandingSeq = 0;
}

void GetCoursewareContentTask::resume()
{
    // The waiting flag stays set until content arrives or the fetch fails, so it is the
    // outstanding number that stops a second resume() from sending the part twice.
    if (!isRunning() || !m_waitingForAuthentication || m_outstandingSeq)
        return;
    kivqbase::logStream(0) << "kivplayer: resume to get content";
    requestPart(true);
}

void GetCoursewareContentTask::requestPart(bool withCredentials)
{
    const kivqbase::Request request = m_transport->playerCoursewareRequest(
        m_coursewareId, m_publicKey, m_part, withCredentials ? m_tenantId : QString(),
        withCredentials ? m_userSign : QString());
    // The number is known only once sendRequest returns; a reply delivered inside the call would
    // not match it, and onResponse would drop it.
    m_outstandingSeq = m_transport->sendRequest(request, requestTimeoutMs(), this, "onResponse", 1);
}

void GetCoursewareContentTask::onResponse(const kivqbase::Request &request,
                                          const kivqbase::Response &response)
{
    if (!isRunning() || request.seq != m_outstandingSeq)
        return;
    // Cleared before any branch: a slot on authenticationRequested may call resume() at once,
    // which does nothing unless this is 0.
    m_outstandingSeq = 0;
    switch (response.status) {
    case kRefused:
    case kRefusedToo:
        kivqbase::logStream(0) << "kivplayer: unauthorized";
        m_waitingForAuthentication = true;
        // A refusal gives back one counted time-out: after two time-outs the count falls from 2 to
        // 1, leaving two repeats instead of one.
        if (m_retryCount > 0)
            --m_retryCount;
        emit authenticationRequested();
        return;
    case kivqbase::Response::TimedOut:
        if (m_retryCount++ >= kTimeoutRepeats) {
            kivqbase::logStream(0) << "kivplayer: reach the try limit";
            return failWith(kivqbase::ResultCode::TimedOut, tr("Play exception"));
        }
        kivqbase::logStream(0) << "kivplayer: try to get content" << m_retryCount;
        // m_part is unchanged, so the same part is asked for again, now with an empty tenant id
        // and user sign.
        return requestPart(false);
    case kivqbase::Response::NetworkError:
        kivqbase::logStream(3) << "kivplayer: can't open courseware:" << response.status
                               << ", msg:" << response.message;
        return failWith(kivqbase::Response::NetworkError,
                        tr("Network anomaly. Please check the network and try again"));
    case kivqbase::Response::Success:
        return handleContent(response);
    default:
        kivqbase::logStream(3) << "kivplayer: can't open courseware:" << response.status
                               << ", msg:" << response.message;
        return failWith(response.status, tr("Play exception"));
    }
}

void GetCoursewareContentTask::handleContent(const kivqbase::Response &response)
{
    m_waitingForAuthentication = false;
    m_retryCount = 0;
    const QDateTime lastModified = httpDate(header(response, "Last-Modified"));
    const bool encrypted = !m_privateKey.isEmpty() && isTrue(header(response, "encrypted"));
    const QString cipherKey = QString::fromUtf8(header(response, "cipherKey"));
    if (encrypted && cipherKey.isEmpty())
        return failWith(kivqbase::ResultCode::LocalFailure, tr("No cipher key."));
    // A missing or non-numeric header converts to 0 and takes the whole-reply path, as 1 does.
    const int total = header(response, "totalNumber").trimmed().toInt();

    if (total < 2) {
        if (!encrypted) {
            if (!response.data.isObject())
                return failWith(kivqbase::ResultCode::LocalFailure, tr("Play exception"));
            return deliver(response.data.toObject(), lastModified, false);
        }
        const QByteArray plain = decrypted(cipherKey, response.data.toString().toUtf8());
        if (plain.isEmpty())
            return failWith(kivqbase::ResultCode::LocalFailure, tr("Play exception"));
        return deliverJson(plain, lastModified, false);
    }

    // The next part is asked for before this one is decrypted, so that the service works on
    // it meanwhile; a piece that then fails its checks ends the fetch and that request.
    const bool last = isTrue(header(response, "isEnd"));
    if (!last) {
        // The isEnd header ends the paging, not the count: with a total of 3, isEnd on part 2
        // finishes early, while part 3 without it fails here instead of asking for part 4.
        if (m_part >= total)
            return failWith(LoadingResultCode::EndlessPaging, tr("Should be end, but not."));
        ++m_part;
        requestPart(false);
    }
    // Every part must add something: an empty piece is a payload that decrypted to nothing.
    const QByteArray piece = encrypted ? decrypted(cipherKey, response.data.toString().toUtf8())
                                       : response.data.toString().toUtf8();
    // The sum is taken in 64 bits so that it cannot overflow an int; a size exactly at the limit,
    // 67108864 bytes by default, still passes.
    if (piece.isEmpty() || m_joined.size() + qint64(piece.size()) > contentLimit())
        return failWith(kivqbase::ResultCode::LocalFailure, tr("Play exception"));
    // Pieces are joined as bytes and parsed only when complete, since one piece alone need not be
    // valid JSON. With one request outstanding at a time, they are appended in part order.
    m_joined.append(piece);
    if (!last)
        return;
    const QByteArray joined = m_joined;
    m_joined.clear();
    deliverJson(joined, lastModified, true);
}

void GetCoursewareContentTask::deliverJson(const QByteArray &json, const QDateTime &lastModified,
                                           bool keepEncryptFlag)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return failWith(kivqbase::ResultCode::LocalFailure, tr("Play exception"));
    deliver(document.object(), lastModified, keepEncryptFlag);
}

void GetCoursewareContentTask::deliver(const QJsonObject &object, const QDateTime &lastModified,
                                       bool keepEncryptFlag)
{
    kivqbase::OpenCoursewareResponseBody body
        = kivqbase::OpenCoursewareResponseBody::fromJsonObject(object);
    // Only a joined body's own "encrypt" stands: a whole reply is never decrypted twice.
    if (!keepEncryptFlag)
        body.userSign.encrypt = false;
    body.lastModified = lastModified;
    emit received(body);
    finish();
}

QByteArray GetCoursewareContentTask::decrypted(const QString &cipherKey,
                                               const QByteArray &payload) const
{
    if (payload.isEmpty())
        return QByteArray();
    // The clock is read for each payload, so in a long paged fetch every part is decrypted with
    // the time at which it is handled.
    return kivqbase::crypt::decryptAt(cipherKey, m_privateKey, payload, m_clock());
}

void GetCoursewareContentTask::failWith(int code, const QString &message)
{
    const int outstanding = m_outstandingSeq;
    // Zeroed before the cancel, so a reply delivered during cancelRequest no longer matches in
    // onResponse.
    m_outstandingSeq = 0;
    if (outstanding)
        m_transport->cancelRequest(outstanding);
    m_waitingForAuthentication = false;
    m_retryCount = 0;
    m_joined.clear();
    fail(code, message);
}

} // namespace kivqplayer
