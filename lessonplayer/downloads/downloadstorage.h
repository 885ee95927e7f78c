#pragma once

#include "lessondownload.h"

#include <QList>

namespace qcorvane {

// The one code that touches "corvane.dat": the per-user lesson download rows of the table
// "downloads", on one named connection opened with a write-ahead log so that a process killed
// while writing leaves every committed row whole. Every statement that changes or reads a
// lesson's rows also matches the user id, so one user never reaches another's rows. Values are
// always bound, never pasted into SQL. Failures are logged at level 0 and returned as false;
// nothing is retried. GUI thread.
class DownloadStorage
{
public:
    static QString connectionName() { return QStringLiteral("vncorvanelocaldatabase"); }

    // True at once when the connection exists.
    static bool open();
    static void close();

    // Empty, and nothing created, when the file does not exist. Rows of a file from before
    // per-user rows are given to userId on the first read.
    static QList<LessonDownload> getDownloads(int userId);
    // Makes the table on the first call; false for an empty list. One transaction: the rows
    // land all or none.
    static bool insertDownloads(const QList<LessonDownload> &downloads, int userId);
    // Names, language, courseware id, flags, position, study state, last-modified time and
    // content status.
    static bool updateDownload(const LessonDownload &download, int userId);
    // Status and byte counts.
    static bool updateDownloadStatus(const LessonDownload &download, int userId);
    // Content status and last-modified time.
    static bool updateDownloadContentStatus(const LessonDownload &download, int userId);
    // The status of each record that is Downloading; stops at the first failure.
    static bool updateDownloadingStatus(const QList<LessonDownload> &downloads, int userId);
    // updateDownload of each record whose content is Valid; stops at the first failure.
    static bool updateDownloads(const QList<LessonDownload> &downloads, int userId);
    static bool deleteDownload(int classId, int lessonId, int userId);
    // Whether a row other than this lesson's of this user names the courseware; true when the
    // file cannot tell, so that nothing another row needs is deleted on a guess.
    static bool isCoursewareNamedElsewhere(const QString &coursewareId, int classId, int lessonId,
                                           int userId);
    // False, without a log, when the file is missing or cannot be opened.
    static bool getStudyState(int classId, int lessonId, int userId, StudyState &state,
                              qint64 &position);
    static bool updateStudyState(int classId, int lessonId, int userId, StudyState state,
                                 qint64 position);
};

} // namespace qcorvane
