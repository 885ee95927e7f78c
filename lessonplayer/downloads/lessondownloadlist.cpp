/*
 * Keeps the download records in memory and writes selected changes through to DownloadStorage
 * under the current user's id. A setter checks its index, changes the record, stores it where
 * needed and signals last. Lookups by class and lesson id use a hash that is rebuilt on demand, so
 * whatever adds, removes or replaces records has to mark it stale. Because receivers may call back
 * and reshape the list, signals about a single record carry a copy, and no reference into the list
 * is used after an emit.
 */
#include "lessondownloadlist.h"

#include "downloadstorage.h"

#include <limits>

namespace qcorvane {

namespace {

bool counts(const LessonDownload &download, bool finishedOnly)
{
    return !finishedOnly || download.downloadStatus == LessonDownload::Finished;
}

// Paused is not an end. The test decides which records take fresh lesson information from a check
// and which new statuses are always stored.
bool hasEnded(const LessonDownload &download)
{
    return download.downloadStatus == LessonDownload::Finished
        || download.downloadStatus == LessonDownload::Failure;
}

int clampedPosition(qint64 position)
{
    // An int holds up to 2147483647 ms, a little under 25 days; a larger position is cut to that
    // instead of wrapping to a negative one.
    return int(
        qBound<qint64>(std::numeric_limits<int>::min(), position, std::numeric_limits<int>::max()));
}

// The models of the facades alive; the connection they share stays open until the last goes.
int s_models = 0;

} // namespace

LessonDownloadList::LessonDownloadList(QObject *parent)
    : QObject(parent)
{
    // Registered so that the signals' arguments can also travel through queued connections.
    qRegisterMetaType<LessonDownload>();
    qRegisterMetaType<QList<LessonDownload>>();
    ++s_models;
    DownloadStorage::open();
}

LessonDownloadList::~LessonDownloadList()
{
    if (--s_models == 0)
        DownloadStorage::close();
}

int LessonDownloadList::indexOf(int classId, int lessonId) const
{
    // Every progress report looks its record up; the index follows the list's last change.
    if (m_indexStale) {
        m_index.clear();
        // Runs backwards because insert() overwrites: with the same ids at 1 and 4, the entry for
        // 4 is replaced by 1 and the first record wins.
        for (int i = m_downloads.size() - 1; i >= 0; --i)
            m_index.insert(qMakePair(m_downloads.at(i).classId, m_downloads.at(i).lessonId), i);
        m_indexStale = false;
    }
    return m_index.value(qMakePair(classId, lessonId), -1);
}

LessonDownload::Status LessonDownloadList::downloadStatus(int index) const
{
    return isValidIndex(index) ? m_downloads.at(index).downloadStatus : LessonDownload::None;
}

LessonDownload::Status LessonDownloadList::downloadStatus(int classId, int lessonId) const
{
    return downloadStatus(indexOf(classId, lessonId));
}

QList<int> LessonDownloadList::classes(bool finishedOnly) const
{
    QList<int> ids;
    for (const LessonDownload &download : m_downloads) {
        if (counts(download, finishedOnly) && !ids.contains(download.classId))
            ids.append(download.classId);
    }
    return ids;
}

QList<int> LessonDownloadList::units(int classId, bool finishedOnly) const
{
    QList<int> ids;
    for (const LessonDownload &download : m_downloads) {
        if (download.classId == classId && counts(download, finishedOnly)
            && !ids.contains(download.unitId))
            ids.append(download.unitId);
    }
    return ids;
}

QList<LessonDownload> LessonDownloadList::downloads(int classId, int unitId,
                                                    bool finishedOnly) const
{
    QList<LessonDownload> found;
    for (const LessonDownload &download : m_downloads) {
        if (download.classId == classId && download.unitId == unitId
            && counts(download, finishedOnly))
            found.append(download);
    }
    return found;
}

bool LessonDownloadList::isFinished() const
{
    // Paused and failed records do not hold this up, and an empty list counts as finished.
    for (const LessonDownload &download : m_downloads) {
        if (download.downloadStatus == LessonDownload::Waiting
            || download.downloadStatus == LessonDownload::Downloading)
            return false;
    }
    return true;
}

void LessonDownloadList::addDownloads(const QList<LessonDownload> &downloads)
{
    if (downloads.isEmpty())
        return;
    // Duplicates are not filtered: a record whose ids are already present is added too, and
    // indexOf() goes on returning the earlier one.
    m_downloads.append(downloads);
    m_indexStale = true;
    DownloadStorage::insertDownloads(downloads, m_userId);
    emit added(downloads);
}

void LessonDownloadList::removeDownload(int index)
{
    if (!isValidIndex(index))
        return;
    // Copied out, because the database call and the signal still need the record once it has left
    // the list.
    const LessonDownload download = m_downloads.takeAt(index);
    m_indexStale = true;
    DownloadStorage::deleteDownload(download.classId, download.lessonId, m_userId);
    emit removed(download);
}

void LessonDownloadList::removeDownload(int classId, int lessonId)
{
    removeDownload(indexOf(classId, lessonId));
}

void LessonDownloadList::reload(int userId)
{
    // A new model belongs to user 0 with an empty list, so reload(0) on it reads nothing.
    if (userId == m_userId)
        return;
    // Sent while the old user and list are still in place, so a receiver can still read or store
    // them; modelReset() follows once the new rows are in.
    emit modelAboutToBeReset();
    m_userId = userId;
    m_downloads = DownloadStorage::getDownloads(userId);
    m_indexStale = true;
    emit modelReset();
}

void LessonDownloadList::setDownloadStatus(int index, LessonDownload::Status status)
{
    if (!isValidIndex(index) || m_downloads.at(index).downloadStatus == status)
        return;
    LessonDownload &download = m_downloads[index];
    const LessonDownload::Status old = download.downloadStatus;
    download.downloadStatus = status;
    if ((status == LessonDownload::Waiting || status == LessonDownload::Downloading)
        && download.contentStatus != LessonDownload::Valid) {
        download.contentStatus = LessonDownload::Valid;
        DownloadStorage::updateDownloadContentStatus(download, m_userId);
    }
    // Downloading to Paused is written because of the old status, Downloading to Finished on both
    // counts. Waiting to Downloading and Failure to Waiting are not written, so the stored status
    // stays the earlier one until the job ends or is paused.
    if (old == LessonDownload::Downloading || hasEnded(download))
        DownloadStorage::updateDownloadStatus(download, m_userId);
    emit statusChanged(LessonDownload(download), old);
}

void LessonDownloadList::setDownloadContentStatus(int index, LessonDownload::ContentStatus status)
{
    if (!isValidIndex(index) || m_downloads.at(index).contentStatus == status)
        return;
    m_downloads[index].contentStatus = status;
    emit lessonChanged(LessonDownload(m_downloads.at(index)));
}

void LessonDownloadList::setDownloadPercent(int index, int, qint64 received, qint64 total)
{
    if (!isValidIndex(index))
        return;
    m_downloads[index].bytesReceived = received;
    m_downloads[index].bytesTotal = total;
}

void LessonDownloadList::setDownloadLessonInfo(int index, const LessonInfo &info)
{
    if (!isValidIndex(index))
        return;
    LessonDownload &download = m_downloads[index];
    download.coursewareId = info.coursewareId;
    download.coursewareLang = info.coursewareLang;
    download.isReview = info.isReview;
    download.tenantId = info.tenantId;
    // A record's position is in milliseconds, as the player's; the service gives seconds.
    download.playPosition = clampedPosition(qint64(info.playPosition) * 1000);
    download.studyStatus = info.studyStatus;
    download.breathingWatermark = info.breathingWatermark;
    download.twillWatermark = info.twillWatermark;
    download.marqueeWatermark = info.marqueeWatermark;
    download.lastModified = info.lastModified;
    DownloadStorage::updateDownload(download, m_userId);
}

void LessonDownloadList::setClassExpireDate(int classId, const QDateTime &date)
{
    // Worked out once, so all records of the class get the same verdict. An invalid date means not
    // expired, and the exact moment of expiry already counts as expired.
    const bool expired = date.isValid() && QDateTime::currentDateTime() >= date;
    for (int i = 0; i < m_downloads.size(); ++i) {
        LessonDownload &download = m_downloads[i];
        if (download.classId != classId || download.classExpireDate == date)
            continue;
        download.classExpireDate = date;
        if (expired && download.contentStatus != LessonDownload::ClassExpired) {
            download.contentStatus = LessonDownload::ClassExpired;
            emit lessonChanged(LessonDownload(download));
        }
    }
}

void LessonDownloadList::setLessonLastModifiedDate(int index, const QDateTime &date)
{
    if (!isValidIndex(index))
        return;
    LessonDownload &download = m_downloads[index];
    const bool differs = !date.isValid() || download.lastModified != date;
    // A record that has not ended still has its courseware to fetch, so there is no finished copy
    // to mark as outdated.
    if (!differs || !hasEnded(download))
        return;
    download.contentStatus = LessonDownload::CoursewareModified;
    // Kept so that a second check with the same valid date finds no difference and does not mark
    // the record again.
    download.lastModified = date;
    DownloadStorage::updateDownloadContentStatus(download, m_userId);
    emit lessonChanged(LessonDownload(download));
}

void LessonDownloadList::updateDownloadLessonInfo(const LessonInfo &info)
{
    const int index = indexOf(info.classId, info.lessonId);
    if (index < 0)
        return;
    LessonDownload &download = m_downloads[index];
    bool changed = false;
    // An empty name is taken as not given and leaves the recorded one alone.
    if (!info.className.isEmpty() && info.className != download.className) {
        download.className = info.className;
        changed = true;
    }
    if (!info.lessonName.isEmpty() && info.lessonName != download.lessonName) {
        download.lessonName = info.lessonName;
        changed = true;
    }
    // A record still to be fetched gets its courseware fields from setDownloadLessonInfo() when
    // its job finishes, so a check changes only its names.
    if (hasEnded(download)) {
        // These two do not set changed: new credentials alone stay in memory, without a write or a
        // signal.
        download.tenantId = info.tenantId;
        download.userSign = info.userSign;
        // A record without a courseware id has nothing to compare and is not marked as replaced.
        if (!download.coursewareId.isEmpty() && download.coursewareId != info.coursewareId) {
            download.contentStatus = LessonDownload::CoursewareReplaced;
            download.coursewareId = info.coursewareId;
            changed = true;
        }
        if (download.coursewareLang != info.coursewareLang) {
            download.coursewareLang = info.coursewareLang;
            changed = true;
        }
        if (download.breathingWatermark != info.breathingWatermark
            || download.twillWatermark != info.twillWatermark
            || download.marqueeWatermark != info.marqueeWatermark) {
            download.breathingWatermark = info.breathingWatermark;
            download.twillWatermark = info.twillWatermark;
            download.marqueeWatermark = info.marqueeWatermark;
            changed = true;
        }
    }
    if (!changed)
        return;
    DownloadStorage::updateDownload(download, m_userId);
    emit lessonChanged(LessonDownload(download));
}

void LessonDownloadList::updateStudyState(int classId, int lessonId, StudyState state,
                                          qint64 position)
{
    const int index = indexOf(classId, lessonId);
    if (index < 0)
        return;
    m_downloads[index].studyStatus = state;
    m_downloads[index].playPosition = clampedPosition(position);
    DownloadStorage::updateStudyState(classId, lessonId, m_userId, state, position);
}

void LessonDownloadList::saveDownloadingStatus()
{
    // Hands over the whole list; nothing in memory changes and no signal is sent.
    DownloadStorage::updateDownloadingStatus(m_downloads, m_userId);
}

} // namespace qcorvane
