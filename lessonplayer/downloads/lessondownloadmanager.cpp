/*
 * Queues lessons and spreads them over a fixed set of LessonDownloader slots. A lesson enters
 * through download, waits in m_queue, and leaves it in startNextRequest, which runs after a lesson
 * is added, cancelled or finished, so a freed slot is filled again. The slots share one transport
 * and one courseware manager, so the token, user and service line are set here for all of them.
 */
#include "lessondownloadmanager.h"

#include "corvanesettings.h"
#include "coursewaredownloadmanager.h"
#include "downloadstorage.h"
#include "globalsettings.h"
#include "lessondownloader.h"
#include "requesttransport.h"

namespace qcorvane {

LessonDownloadManager::LessonDownloadManager(QObject *parent)
    : QObject(parent)
    , m_transport(new RequestTransport(this))
    , m_coursewares(
          new kivqplayer::CoursewareDownloadManager(GlobalSettings::rootDir().absolutePath(), this))
{
    // Lets the finished signal carry a LessonInfo through a queued connection as well.
    qRegisterMetaType<LessonInfo>();
    m_transport->urls = GlobalSettings::instance()->serviceEnvironment.urls;
    m_coursewares->setServiceEnv(GlobalSettings::instance()->serviceEnvironment.environment);
    for (int i = 0; i < kSlotCount; ++i) {
        auto *slot = new LessonDownloader(m_coursewares, m_transport, this);
        connect(slot, &LessonDownloader::progress, this, &LessonDownloadManager::progress);
        // The lambda adds the slot, which the signal does not name, so that onDownloadFinished can
        // read its lesson.
        connect(slot, &LessonDownloader::finished, this,
                [this, slot](int code, const QString &message) {
                    onDownloadFinished(slot, code, message);
                });
        m_slots.append(slot);
    }
}

LessonDownloadManager::~LessonDownloadManager()
{
    // The slots end before the transport and the cache they use.
    qDeleteAll(m_slots);
    // The transport is a child of this object, but deleting it here takes it off the list of
    // children, so it is not deleted twice.
    m_slots.clear();
    delete m_transport;
}

void LessonDownloadManager::download(int classId, int lessonId, bool first)
{
    const QPair<int, int> lesson(classId, lessonId);
    // Keeps a lesson from being both queued and active, which cancel relies on.
    if (m_queue.contains(lesson) || activeSlot(classId, lessonId))
        return;
    if (first)
        m_queue.prepend(lesson);
    else
        m_queue.append(lesson);
    // With four idle slots and five new lessons, the first four start at once and only the fifth
    // is reported as enqueued.
    if (!startNextRequest())
        emit enqueued(classId, lessonId);
}

bool LessonDownloadManager::startNextRequest()
{
    if (m_queue.isEmpty())
        return false;
    for (LessonDownloader *slot : qAsConst(m_slots)) {
        if (slot->isBusy())
            continue;
        const QPair<int, int> lesson = m_queue.takeFirst();
        // Announced before the slot starts, so that the owner's "downloading" state cannot
        // overwrite a later report from the slot.
        emit aboutToDownload(lesson.first, lesson.second);
        slot->download(lesson.first, lesson.second);
        return true;
    }
    return false;
}

void LessonDownloadManager::cancel(int classId, int lessonId)
{
    // A queued lesson holds no slot, so taking it out frees none and there is nothing to start.
    if (m_queue.removeOne(qMakePair(classId, lessonId)))
        return;
    if (LessonDownloader *slot = activeSlot(classId, lessonId))
        slot->cancel();
    startNextRequest();
}

void LessonDownloadManager::cancelAll()
{
    // The queue goes first, so that no waiting lesson can move into a slot stopped below.
    m_queue.clear();
    for (LessonDownloader *slot : qAsConst(m_slots))
        slot->cancel();
}

void LessonDownloadManager::remove(int classId, int lessonId, const QString &coursewareId)
{
    // The slot must stop before the content it may be writing is deleted.
    cancel(classId, lessonId);
    // The cache keeps one copy per courseware for every lesson and user that names it.
    if (coursewareId.isEmpty()
        || DownloadStorage::isCoursewareNamedElsewhere(coursewareId, classId, lessonId,
                                                       m_slots.first()->userId()))
        return;
    m_coursewares->remove(coursewareId);
}

bool LessonDownloadManager::isDownloading(int classId, int lessonId) const
{
    return activeSlot(classId, lessonId) != nullptr;
}

void LessonDownloadManager::setToken(int userId, const QString &token)
{
    for (LessonDownloader *slot : qAsConst(m_slots))
        slot->setUserId(userId);
    m_transport->headers = { { QStringLiteral("access_token"), token },
                             { QStringLiteral("Varnuk-Access-Token"), token },
                             { QStringLiteral("Varnuk-App-Key"), DeploymentSettings::appKey() } };
}

void LessonDownloadManager::setServiceLine(int line)
{
    m_coursewares->setServiceLine(line);
}

void LessonDownloadManager::onDownloadFinished(LessonDownloader *slot, int code,
                                               const QString &message)
{
    // The lesson is reported before the slot can be given another one.
    emit finished(slot->lesson(), code, message);
    startNextRequest();
}

LessonDownloader *LessonDownloadManager::activeSlot(int classId, int lessonId) const
{
    // An idle slot may still hold the ids of its last lesson, so only busy slots count.
    for (LessonDownloader *slot : m_slots) {
        if (slot->isBusy() && slot->lesson().classId == classId
            && slot->lesson().lessonId == lessonId)
            return slot;
    }
    return nullptr;
}

} // namespace qcorvane
