/*
 * Keeps the download records of each user in one SQLite table, reached through a single named
 * connection. The record functions expect open to have run, while the two study state functions
 * open the connection themselves. insertDownloads creates the table when it is missing, and
 * getDownloads brings an older table up to date before it filters by user. Most writes go through
 * run, which binds values by position, and rows are found by class, lesson and user together.
 * Values read back pass through the read functions, which replace what does not fit.
 */
#include "downloadstorage.h"

#include "corvanesettings.h"
#include "globalsettings.h"
#include "logstream.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qcorvane {

namespace {

// The file format: older files have the same columns except userId.
const char kCreateTable[]
    = "create table downloads(classId int,className varchar(128),unitId int,unitName "
      "varchar(128),lessonId int,lessonName varchar(128),language varchar(40) default '',kivId "
      "varchar(40) default '',review int default 0,playPosition int default 0,studyState int "
      "default 0,watermarkBreathing int default 0,watermarkTwill int default 0,watermarkMarquee "
      "int default 0,downloadStatus int default 0,bytesReceived int default 0,bytesTotal int "
      "default 0,lastModifiedDate varchar(40) default '',contentStatus int default 0,userId int "
      "default 0)";
// Ends a statement with three placeholders, so its own values are bound first and those of
// lessonRows last, in this same order.
const char kLessonRows[] = " where classId = ? and lessonId = ? and userId = ?";
const char kUpdateFailed[] = "corvane: failed to update download status.";
// How long a writer waits for another connection's write before it fails.
constexpr int kBusyTimeoutMs = 5000;

QSqlDatabase database()
{
    // Looks the connection up by name; without an earlier open this yields an invalid database
    // whose queries fail.
    return QSqlDatabase::database(DownloadStorage::connectionName());
}

void logFailure(const char *text, const QSqlError &error)
{
    logStream(0) << text << int(error.type()) << error.text();
}

// Asked before reading because opening a missing SQLite file would create it.
bool fileExists()
{
    return QFile::exists(GlobalSettings::localDatabaseFileName());
}

bool hasTable(const QSqlDatabase &db)
{
    // The table first appears with the first insert, so a file without it is a normal state.
    return db.tables().contains(QStringLiteral("downloads"));
}

QString dateText(const QDateTime &date)
{
    // Milliseconds are kept, so a stored date still equals the original after reading. An invalid
    // date becomes empty text, which readRow turns back into an invalid date.
    return date.isValid() ? date.toString(Qt::ISODateWithMs) : QString();
}

// What the services say now is asked again by every check; only stale content is kept.
int storedContentStatus(LessonDownload::ContentStatus status)
{
    return status == LessonDownload::ClassExpired || status == LessonDownload::LessonInvalid
        ? LessonDownload::Valid
        : status;
}

// Prepares the statement, binds the values in order and runs it; the failure is logged.
bool run(const QString &statement, const QVariantList &values, const char *failure)
{
    QSqlQuery query(database());
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    // Covers both a failed prepare and a failed execution, since the query holds the error of
    // whichever came last.
    if (!ok)
        logFailure(failure, query.lastError());
    // True means that the statement ran, not that a row matched: an update or delete for a lesson
    // without a record also returns true.
    return ok;
}

QVariantList lessonRows(int classId, int lessonId, int userId)
{
    return { classId, lessonId, userId };
}

// Binds 13 values and then the 3 of the row, in the order of the placeholders; a new column needs
// its value at the same position. The download status and byte counts are left out and belong to
// updateDownloadStatus.
bool runUpdateDownload(const LessonDownload &download, int userId, const char *failure)
{
    return run(QStringLiteral("update downloads set className = ?, unitName = ?, lessonName = ?, "
                              "language = ?, kivId = ?, review = ?, playPosition = ?, "
                              "studyState = ?, watermarkBreathing = ?, watermarkTwill = ?, "
                              "watermarkMarquee = ?, lastModifiedDate = ?, contentStatus = ?")
                   + QLatin1String(kLessonRows),
               QVariantList { download.className, download.unitName, download.lessonName,
                              download.coursewareLang, download.coursewareId,
                              int(download.isReview), download.playPosition, download.studyStatus,
                              int(download.breathingWatermark), int(download.twillWatermark),
                              int(download.marqueeWatermark), dateText(download.lastModified),
                              storedContentStatus(download.contentStatus) }
                   + lessonRows(download.classId, download.lessonId, userId),
               failure);
}

LessonDownload::Status readStatus(int value)
{
    // A freshly inserted row holds the column default 0, which also comes back as paused.
    switch (value) {
    case LessonDownload::Finished:
    case LessonDownload::Failure:
        return LessonDownload::Status(value);
    default:
        // Whatever was under way when the program ended comes back paused.
        return LessonDownload::Paused;
    }
}

LessonDownload::ContentStatus readContentStatus(int value)
{
    // Only the two marks for stale content survive; any other number reads as valid.
    return value == LessonDownload::CoursewareReplaced
            || value == LessonDownload::CoursewareModified
        ? LessonDownload::ContentStatus(value)
        : LessonDownload::Valid;
}

int readStudyState(int value)
{
    // Relies on the states being numbered without gaps from Unlearned to Locked; a value outside
    // that range counts as unlearned.
    return value >= Unlearned && value <= Locked ? value : Unlearned;
}

// Reads by position, so the numbers have to follow the column order of the select in getDownloads.
LessonDownload readRow(const QSqlQuery &query)
{
    LessonDownload download;
    download.classId = query.value(0).toInt();
    download.className = query.value(1).toString();
    download.unitId = query.value(2).toInt();
    download.unitName = query.value(3).toString();
    download.lessonId = query.value(4).toInt();
    download.lessonName = query.value(5).toString();
    download.coursewareLang = query.value(6).toString();
    download.coursewareId = query.value(7).toString();
    download.isReview = query.value(8).toInt() != 0;
    download.playPosition = query.value(9).toInt();
    download.studyStatus = readStudyState(query.value(10).toInt());
    download.breathingWatermark = query.value(11).toInt() != 0;
    download.twillWatermark = query.value(12).toInt() != 0;
    download.marqueeWatermark = query.value(13).toInt() != 0;
    download.downloadStatus = readStatus(query.value(14).toInt());
    // Read as 64 bits, because a file of more than 2 GB does not fit an int.
    download.bytesReceived = query.value(15).toLongLong();
    download.bytesTotal = query.value(16).toLongLong();
    download.lastModified = QDateTime::fromString(query.value(17).toString(), Qt::ISODate);
    download.contentStatus = readContentStatus(query.value(18).toInt());
    return download;
}

// A file from before per-user rows gets the column, and its rows go to the reading user.
bool migrate(int userId)
{
    // The ALTER doubles as the test for the column. A table that already has userId refuses it,
    // and the function returns before the update below, which has no where clause and would hand
    // every user's rows to this one.
    QSqlQuery alter(database());
    if (!alter.exec(QStringLiteral("ALTER TABLE downloads ADD userId int;"))) {
        logFailure("corvane: failed to add userId field.", alter.lastError());
        // Reading goes on after a refused ALTER; only a failed update of the rows makes the
        // function return false.
        return true;
    }
    return run(QStringLiteral("update downloads set userId = ?"), { userId },
               "corvane: failed to update userId field.");
}

} // namespace

bool DownloadStorage::open()
{
    // The connection is registered once under its name, so the study state functions can call open
    // each time.
    if (QSqlDatabase::contains(connectionName()))
        return true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(GlobalSettings::localDatabaseFileName());
    // SQLite ignores both.
    db.setUserName(QStringLiteral("vn"));
    db.setPassword(DeploymentSettings::databasePassword());
    // Has to be set before the database is opened, as Qt reads the options at that point.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        logFailure("corvane: failed to open local database.", db.lastError());
        return false;
    }
    // The write-ahead log keeps every committed row whole when the process dies while
    // writing; NORMAL syncs it at checkpoints, which is enough for that.
    QSqlQuery pragma(db);
    // The journal mode is stored in the file, but the synchronous setting belongs to the
    // connection and must be given again on each open.
    pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return true;
}

void DownloadStorage::close()
{
    // Qt wants no database copy or query to be alive on the connection at this point. The
    // functions here hold theirs as locals, so none outlives its call.
    QSqlDatabase::removeDatabase(connectionName());
}

// Returns an empty list for a missing file, a missing table and a failed query alike, so the
// caller cannot tell a failure from a user without downloads.
QList<LessonDownload> DownloadStorage::getDownloads(int userId)
{
    QList<LessonDownload> downloads;
    if (!fileExists())
        return downloads;
    // Must come before the select, which filters on the userId column that an older table lacks.
    if (hasTable(database()) && !migrate(userId))
        return downloads;
    QSqlQuery query(database());
    // Rows are read once from first to last, so Qt need not cache them.
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral(
            "select classId, className, unitId, unitName, lessonId, lessonName, language, kivId, "
            "review, playPosition, studyState, watermarkBreathing, watermarkTwill, "
            "watermarkMarquee, downloadStatus, bytesReceived, bytesTotal, lastModifiedDate, "
            "contentStatus from downloads where userId = ?")))
        return downloads;
    query.addBindValue(userId);
    if (!query.exec())
        return downloads;
    while (query.next())
        downloads.append(readRow(query));
    return downloads;
}

// Adds bare records: identity and names are given, and the other columns take the table's
// defaults. The table has no unique key, so a lesson inserted twice has two rows, and later
// updates and deletes match both. An empty list returns false and writes nothing.
bool DownloadStorage::insertDownloads(const QList<LessonDownload> &downloads, int userId)
{
    if (downloads.isEmpty())
        return false;
    QSqlDatabase db = database();
    if (!hasTable(db)) {
        QSqlQuery create(db);
        if (!create.exec(QLatin1String(kCreateTable))) {
            logFailure("corvane: failed to create downloads table.", create.lastError());
            return false;
        }
    }
    // One list for each placeholder, not for each row: two downloads give seven lists of two
    // values. execBatch pairs them by index, so every list has to grow in each pass.
    QVariantList columns[7];
    for (const LessonDownload &download : downloads) {
        columns[0] << download.classId;
        columns[1] << download.className;
        columns[2] << download.unitId;
        columns[3] << download.unitName;
        columns[4] << download.lessonId;
        columns[5] << download.lessonName;
        columns[6] << userId;
    }
    const char failure[] = "corvane: failed to insert download record.";
    // Makes the batch all or nothing; a table created above lies outside it and stays after a
    // rollback.
    db.transaction();
    QSqlQuery insert(db);
    bool ok = insert.prepare(QStringLiteral("insert into downloads(classId,className,unitId,"
                                            "unitName,lessonId,lessonName,userId) "
                                            "values(?,?,?,?,?,?,?)"));
    if (ok) {
        for (const QVariantList &column : columns)
            insert.addBindValue(column);
        ok = insert.execBatch();
    }
    if (!ok) {
        logFailure(failure, insert.lastError());
        // Ends the transaction, so the connection is free for the next statement.
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        logFailure(failure, db.lastError());
        // A commit that fails, for instance on a busy database, can leave the transaction open.
        db.rollback();
        return false;
    }
    return true;
}

bool DownloadStorage::updateDownload(const LessonDownload &download, int userId)
{
    return runUpdateDownload(download, userId, kUpdateFailed);
}

// Writes the three progress columns that updateDownload leaves alone.
bool DownloadStorage::updateDownloadStatus(const LessonDownload &download, int userId)
{
    return run(
        QStringLiteral("update downloads set downloadStatus = ?, bytesReceived = ?, "
                       "bytesTotal = ?")
            + QLatin1String(kLessonRows),
        QVariantList { int(download.downloadStatus), download.bytesReceived, download.bytesTotal }
            + lessonRows(download.classId, download.lessonId, userId),
        kUpdateFailed);
}

// Writes the mark together with the modification date and leaves names, courseware and progress as
// they are.
bool DownloadStorage::updateDownloadContentStatus(const LessonDownload &download, int userId)
{
    return run(QStringLiteral("update downloads set contentStatus = ?, lastModifiedDate = ?")
                   + QLatin1String(kLessonRows),
               QVariantList { storedContentStatus(download.contentStatus),
                              dateText(download.lastModified) }
                   + lessonRows(download.classId, download.lessonId, userId),
               "corvane: failed to update download content status.");
}

// Rows that are not downloading are skipped and do not count as failures. The first failed write
// ends the walk, and rows written before it stay written, as no transaction surrounds them.
bool DownloadStorage::updateDownloadingStatus(const QList<LessonDownload> &downloads, int userId)
{
    for (const LessonDownload &download : downloads) {
        if (download.downloadStatus == LessonDownload::Downloading
            && !updateDownloadStatus(download, userId))
            return false;
    }
    return true;
}

bool DownloadStorage::updateDownloads(const QList<LessonDownload> &downloads, int userId)
{
    for (const LessonDownload &download : downloads) {
        // A download with any other content status is passed over, so its row keeps the courseware
        // id and date already stored.
        if (download.contentStatus == LessonDownload::Valid
            && !runUpdateDownload(download, userId, "corvane: failed to update download."))
            return false;
    }
    return true;
}

bool DownloadStorage::deleteDownload(int classId, int lessonId, int userId)
{
    return run(QStringLiteral("delete from downloads") + QLatin1String(kLessonRows),
               lessonRows(classId, lessonId, userId), "corvane: failed to delete download record.");
}

// Tells whether a record other than the given one names the courseware, counting those of other
// users. If two lessons name it, the count for either is 1 and the answer true; once one record is
// deleted, the other gets false. Failures answer true, so an unreadable table does not pass for
// one in which nobody else needs the courseware.
bool DownloadStorage::isCoursewareNamedElsewhere(const QString &coursewareId, int classId,
                                                 int lessonId, int userId)
{
    if (!fileExists())
        return false;
    QSqlDatabase db = database();
    // A closed database lists no tables, which would look like a missing table and give false.
    // isOpen is therefore asked first, and a closed one falls through to the query and its answer
    // of true.
    if (db.isOpen() && !hasTable(db))
        return false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select count(*) from downloads where kivId = ? and not "
                                      "(classId = ? and lessonId = ? and userId = ?)")))
        return true;
    query.addBindValue(coursewareId);
    for (const QVariant &value : lessonRows(classId, lessonId, userId))
        query.addBindValue(value);
    // Any step that fails makes the whole expression true before the count is read.
    return !query.exec() || !query.next() || query.value(0).toInt() > 0;
}

// Sets state and position only when it returns true; otherwise the caller's values stay untouched.
bool DownloadStorage::getStudyState(int classId, int lessonId, int userId, StudyState &state,
                                    qint64 &position)
{
    // The file is checked before open, which would create it.
    if (!fileExists() || !open())
        return false;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    const bool ran = query.prepare(QStringLiteral("select studyState, playPosition from downloads")
                                   + QLatin1String(kLessonRows));
    if (ran) {
        for (const QVariant &value : lessonRows(classId, lessonId, userId))
            query.addBindValue(value);
    }
    // A lesson without a record ends here too, and is logged although the query itself did not
    // fail.
    if (!ran || !query.exec() || !query.next()) {
        logFailure("corvane: failed to get study state.", query.lastError());
        return false;
    }
    state = StudyState(readStudyState(query.value(0).toInt()));
    position = query.value(1).toLongLong();
    return true;
}

// Changes an existing record and adds none; without a file it returns false and creates nothing.
bool DownloadStorage::updateStudyState(int classId, int lessonId, int userId, StudyState state,
                                       qint64 position)
{
    if (!fileExists() || !open())
        return false;
    return run(QStringLiteral("update downloads set studyState = ?, playPosition = ?")
                   + QLatin1String(kLessonRows),
               QVariantList { int(state), position } + lessonRows(classId, lessonId, userId),
               "corvane: failed to update study state.");
}

} // namespace qcorvane
