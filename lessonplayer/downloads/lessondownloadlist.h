#pragma once

#include "lessondownload.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

namespace qcorvane {

// The lesson downloads of one user, in memory and in the downloads database: what the lists
// show and what the queue's reports change. A record is found by its class and lesson ids.
// Every change a view must follow is signalled at once; the store's failures are only logged,
// the in-memory change stands. Indexes outside the list and unknown ids change nothing. GUI
// thread; receivers may call back into the model.
class LessonDownloadList : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadList)

public:
    // Opens the database; starts empty, for user 0. The last model to go closes it.
    explicit LessonDownloadList(QObject *parent = nullptr);
    ~LessonDownloadList() override;

    int userId() const { return m_userId; }
    const QList<LessonDownload> &downloads() const { return m_downloads; }
    int indexOf(int classId, int lessonId) const;
    // None for index -1.
    LessonDownload::Status downloadStatus(int index) const;
    // None when absent.
    LessonDownload::Status downloadStatus(int classId, int lessonId) const;
    // In the order of their first record.
    QList<int> classes(bool finishedOnly) const;
    // In the order of their first record, so the tree keeps its units in place.
    QList<int> units(int classId, bool finishedOnly) const;
    QList<LessonDownload> downloads(int classId, int unitId, bool finishedOnly) const;
    // False while any record waits or downloads.
    bool isFinished() const;

    void addDownloads(const QList<LessonDownload> &downloads);
    void removeDownload(int index);
    void removeDownload(int classId, int lessonId);
    // Replaces the list by the user's stored rows; nothing for the current user.
    void reload(int userId);
    // Queuing a record again makes its content valid; leaving Downloading, finishing and
    // failing store the status with the byte counts.
    void setDownloadStatus(int index, LessonDownload::Status status);
    // Not stored.
    void setDownloadContentStatus(int index, LessonDownload::ContentStatus status);
    // Kept in memory until the next status is stored; no signal.
    void setDownloadPercent(int index, int percent, qint64 received, qint64 total);
    // A finished job's lesson as the lesson service gave it (its play position in seconds);
    // stored, no signal.
    void setDownloadLessonInfo(int index, const LessonInfo &info);
    void setClassExpireDate(int classId, const QDateTime &date);
    // Marks a finished or failed record whose courseware changed since it was downloaded.
    void setLessonLastModifiedDate(int index, const QDateTime &date);
    // Fresh lesson information from a check: names always, and for a finished or failed
    // record the credentials, courseware, language and watermarks.
    void updateDownloadLessonInfo(const LessonInfo &info);
    // A closed lesson's state and position in milliseconds; stored, no signal.
    void updateStudyState(int classId, int lessonId, StudyState state, qint64 position);
    // Stores status and byte counts of every record that is downloading.
    void saveDownloadingStatus();

signals:
    void added(const QList<qcorvane::LessonDownload> &downloads);
    void statusChanged(const qcorvane::LessonDownload &download, int oldStatus);
    void lessonChanged(const qcorvane::LessonDownload &download);
    void removed(const qcorvane::LessonDownload &download);
    void modelAboutToBeReset();
    void modelReset();

private:
    bool isValidIndex(int index) const { return index >= 0 && index < m_downloads.size(); }

    int m_userId = 0;
    QList<LessonDownload> m_downloads;
    // The first record of each (class id, lesson id), made again after the list changed.
    mutable QHash<QPair<int, int>, int> m_index;
    mutable bool m_indexStale = true;
};

} // namespace qcorvane
