/*
 * Runs one lesson download as a chain of callbacks: download() asks the transport for the lesson
 * information, the reply starts the courseware downloader, and that downloader's finished signal
 * closes the job. When authentication is demanded midway, a second information request fetches
 * fresh credentials and the same job is resumed. m_busy and m_pendingRequest decide which replies
 * still count, so the answer to an ended or superseded request is dropped. Every ending other than
 * cancel() passes through notifyFinished().
 */
#include "lessondownloader.h"

#include "coursewaredownloader.h"
#include "lessoninfoparser.h"
#include "logstream.h"
#include "requesttransport.h"

#include <QJsonObject>

namespace qcorvane {

namespace {

constexpr int kCannotDownload = 258;
constexpr int kNoCourseware = 259;

} // namespace

LessonDownloader::LessonDownloader(kivqplayer::CoursewareDownloadManager *manager,
                                   RequestTransport *transport, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_downloader(new kivqplayer::CoursewareDownloader(manager, this))
{
    connect(m_downloader, &kivqplayer::CoursewareDownloader::authenticationRequested, this,
            &LessonDownloader::onAuthenticationRequested);
    connect(m_downloader, &kivqplayer::CoursewareDownloader::progress, this,
            [this](int percent, qint64 received, qint64 total) {
                // The downloader's signal carries no ids, so they are added from the current job's
                // record.
                emit progress(m_lesson.classId, m_lesson.lessonId, percent, received, total);
            });
    connect(m_downloader, &kivqplayer::CoursewareDownloader::finished, this,
            &LessonDownloader::onCoursewareFinished);
}

LessonDownloader::~LessonDownloader()
{
    // A slot destroyed in mid-job withdraws its request and stops the downloader without emitting
    // finished().
    cancel();
}

bool LessonDownloader::download(int classId, int lessonId)
{
    if (m_busy)
        return false;
    // Nothing of the previous job may reach this one's result.
    m_lesson = LessonInfo();
    m_lesson.classId = classId;
    m_lesson.lessonId = lessonId;
    // Set before the request goes out, since takeReply() turns away any reply while m_busy is
    // false.
    m_busy = true;
    requestLessonInfo(&LessonDownloader::onGetLessonInfoFinished);
    return true;
}

void LessonDownloader::cancel()
{
    if (m_busy)
        stop();
}

void LessonDownloader::requestLessonInfo(void (LessonDownloader::*handler)(const Request &,
                                                                           const Response &))
{
    m_pendingRequest = m_transport->getLessonInfo(m_userId, m_lesson.classId, m_lesson.lessonId,
                                                  ResponseHandler(this, handler));
}

// Only the answer to the request in flight of a job that still runs counts.
bool LessonDownloader::takeReply(const Request &request)
{
    if (!m_busy || request.seq != m_pendingRequest)
        return false;
    m_pendingRequest = 0;
    return true;
}

void LessonDownloader::onGetLessonInfoFinished(const Request &request, const Response &response)
{
    if (!takeReply(request))
        return;
    if (response.status != 0)
        return notifyFinished(response.status, response.message);
    utility::parseLessonInfo(response.data.toObject(), m_lesson);
    if (m_lesson.coursewareKind == LegacyCourseware)
        return notifyFinished(kCannotDownload, tr("can't download 3rd lesson."));
    // Evaluated left to right, so the downloader is called only with all three values filled; a
    // refusal by its download() ends in the same code 259.
    if (m_lesson.tenantId.isEmpty() || m_lesson.userSign.isEmpty()
        || m_lesson.coursewareId.isEmpty()
        || !m_downloader->download(m_lesson.tenantId, m_lesson.userSign, QString::number(m_userId),
                                   m_lesson.coursewareId))
        return notifyFinished(kNoCourseware, tr("no kiv courseware info."));
}

void LessonDownloader::onAuthenticationRequested()
{
    // Emptied so that onRefreshUserSignFinished() can tell a reply without credentials from one
    // that renewed them; the old values would otherwise pass its check.
    m_lesson.tenantId.clear();
    m_lesson.userSign.clear();
    requestLessonInfo(&LessonDownloader::onRefreshUserSignFinished);
}

void LessonDownloader::onRefreshUserSignFinished(const Request &request, const Response &response)
{
    if (!takeReply(request))
        return;
    if (response.status != 0)
        return notifyFinished(response.status, response.message);
    const QJsonObject user
        = response.data.toObject().value(QLatin1String("playUserInfo")).toObject();
    if (user.value(QLatin1String("tenantId")).isString())
        m_lesson.tenantId = user.value(QLatin1String("tenantId")).toString();
    if (user.value(QLatin1String("userSign")).isString())
        m_lesson.userSign = user.value(QLatin1String("userSign")).toString();
    if (m_lesson.tenantId.isEmpty() || m_lesson.userSign.isEmpty())
        return notifyFinished(kCannotDownload,
                              tr("failed to refresh user sign, can't continue download"));
    // resume() carries on the job begun by download(), so the new credentials have to be set
    // before it.
    m_downloader->setAuthentication(m_lesson.tenantId, m_lesson.userSign);
    m_downloader->resume();
}

void LessonDownloader::onCoursewareFinished(int code, const QString &message,
                                            const QDateTime &lastModified)
{
    // Stored before finished() goes out, so a receiver can read it through lesson().
    m_lesson.lastModified = lastModified;
    notifyFinished(code, message);
}

void LessonDownloader::notifyFinished(int code, const QString &message)
{
    // Only the slot's own cancel is silent; it never arrives here as a code.
    if (!m_busy)
        return;
    logStream(0) << "corvane: download finished" << code << message;
    // The slot is idle again before the signal, so a receiver may call download() at once; with
    // the two swapped, that call would return false.
    stop();
    emit finished(code, message);
}

void LessonDownloader::stop()
{
    // Cleared first: should cancelling make the downloader report finished, notifyFinished() sees
    // no running job and emits nothing.
    m_busy = false;
    if (m_pendingRequest != 0)
        m_transport->cancelRequest(m_pendingRequest);
    m_pendingRequest = 0;
    m_downloader->cancel();
}

} // namespace qcorvane
