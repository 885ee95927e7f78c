// The downloads database against bare QSqlQuery running the same statements on a copy of the
// same file (5,000 rows of 25 users), opened with the same journal settings: reading one
// user's downloads, one status update, and an insert of 200 lessons. Limit: 1.3 times bare.
#include "downloadstorage.h"
#include "globalsettings.h"
#include "loadingbenchkit.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

using qcorvane::DownloadStorage;
using qcorvane::LessonDownload;

namespace {

// Fills a database through DownloadStorage, closes it, copies the file and opens the two side by
// side, so both sides start from equal rows. Each measurement then hands loadingbench::compare a
// pair of callbacks, the store's first and Bare's second, which do the same work on their own
// files. The callbacks return whether the work succeeded, and the ratio that comes back is held
// against kLimit. The order matters: the read expects exactly the seeded row count, so it runs
// before the inserts add rows.
constexpr int kUsers = 25;
constexpr int kLessonsPerUser = 200;
constexpr double kLimit = 1.3;

// Lesson ids run on from firstId while units count from zero in groups of 20: lessons(200, 1)
// gives ids 1 to 200 in units 0 to 9, and index 39 falls in unit 1. The same arguments give the
// same lessons, so users seeded alike differ only by the user id passed beside the list.
QList<LessonDownload> lessons(int count, int firstId)
{
    QList<LessonDownload> downloads;
    for (int i = 0; i < count; ++i) {
        LessonDownload download;
        download.classId = 3101;
        download.className = QStringLiteral("Colours class");
        download.unitId = i / 20;
        download.unitName = QStringLiteral("Unit %1").arg(i / 20);
        download.lessonId = firstId + i;
        download.lessonName = QStringLiteral("Lesson %1").arg(firstId + i);
        downloads << download;
    }
    return downloads;
}

// The same statements on bare Qt SQL.
struct Bare
{
    QSqlDatabase db;

    bool open(const QString &path)
    {
        // The connection has a name of its own because addDatabase without one would take the
        // default connection, replacing any already there.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return false;
        QSqlQuery query(db);
        // WAL mode is stored in the database file, but synchronous belongs to the connection and
        // has to be set on each opening.
        return query.exec("PRAGMA journal_mode = WAL") && query.exec("PRAGMA synchronous = NORMAL");
    }
    // Gives the number of rows read, or -1 when the query fails, which can't equal an expected
    // count. Whole LessonDownload objects are built so that converting the values is timed too.
    int read(int userId)
    {
        QSqlQuery alter(db);
        // The result is ignored: once the column exists SQLite refuses to add it again, and the
        // select works all the same. The attempt is part of each timed read.
        alter.exec("ALTER TABLE downloads ADD userId int;");
        QSqlQuery query(db);
        // Forward-only has to be set before the query runs; it spares Qt from caching rows that
        // are passed once.
        query.setForwardOnly(true);
        query.prepare(
            "select classId, className, unitId, unitName, lessonId, lessonName, "
            "language, kivId, review, playPosition, studyState, watermarkBreathing, "
            "watermarkTwill, watermarkMarquee, downloadStatus, bytesReceived, "
            "bytesTotal, lastModifiedDate, contentStatus from downloads where userId = ?");
        query.addBindValue(userId);
        if (!query.exec())
            return -1;
        QList<LessonDownload> rows;
        while (query.next()) {
            LessonDownload row;
            // The indexes follow the column order of the select, so a column added or moved there
            // shifts the numbers here.
            row.classId = query.value(0).toInt();
            row.className = query.value(1).toString();
            row.unitId = query.value(2).toInt();
            row.unitName = query.value(3).toString();
            row.lessonId = query.value(4).toInt();
            row.lessonName = query.value(5).toString();
            row.coursewareLang = query.value(6).toString();
            row.coursewareId = query.value(7).toString();
            row.isReview = query.value(8).toInt() != 0;
            row.playPosition = query.value(9).toInt();
            row.studyStatus = query.value(10).toInt();
            row.breathingWatermark = query.value(11).toInt() != 0;
            row.twillWatermark = query.value(12).toInt() != 0;
            row.marqueeWatermark = query.value(13).toInt() != 0;
            row.downloadStatus = LessonDownload::Status(query.value(14).toInt());
            row.bytesReceived = query.value(15).toLongLong();
            row.bytesTotal = query.value(16).toLongLong();
            row.lastModified = QDateTime::fromString(query.value(17).toString(), Qt::ISODate);
            row.contentStatus = LessonDownload::ContentStatus(query.value(18).toInt());
            rows << row;
        }
        return rows.size();
    }
    // True means the statement ran, even if no row matched the class, lesson and user.
    bool updateStatus(const LessonDownload &download, int userId)
    {
        QSqlQuery query(db);
        query.prepare("update downloads set downloadStatus = ?, bytesReceived = ?, bytesTotal = ? "
                      "where classId = ? and lessonId = ? and userId = ?");
        // Values are bound by position, so this list must keep the order of the question marks:
        // three to set, then three to match.
        for (const QVariant &value :
             QVariantList { int(download.downloadStatus), download.bytesReceived,
                            download.bytesTotal, download.classId, download.lessonId, userId })
            query.addBindValue(value);
        return query.exec();
    }
    bool insert(const QList<LessonDownload> &downloads, int userId)
    {
        // One list per placeholder, in the order of the insert's columns. execBatch takes row n
        // from entry n of every list, so they must be equally long; 200 lessons make seven lists
        // of 200, with the user id repeated in each row.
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
        // Without a surrounding transaction SQLite would commit each row by itself, and the cost
        // of those commits would swamp the insert.
        db.transaction();
        QSqlQuery query(db);
        query.prepare("insert into downloads(classId,className,unitId,unitName,lessonId,"
                      "lessonName,userId) values(?,?,?,?,?,?,?)");
        for (const QVariantList &column : columns)
            query.addBindValue(column);
        return query.execBatch() && db.commit();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // The home folder and test mode are set before the database path is first asked for, so a path
    // derived from either leads away from the user's real data.
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    const QString file = qcorvane::GlobalSettings::localDatabaseFileName();
    if (!DownloadStorage::open())
        return 1;
    for (int user = 1; user <= kUsers; ++user) {
        if (!DownloadStorage::insertDownloads(lessons(kLessonsPerUser, 1), user))
            return 1;
    }
    // The copy is taken of the whole file, its log folded in.
    DownloadStorage::close();
    const QString copy = home.filePath("bare.dat");
    if (!QFile::copy(file, copy) || !DownloadStorage::open())
        return 1;
    Bare bare;
    if (!bare.open(copy))
        return 1;
    std::printf("downloads store, %d rows of %d users\n", kUsers * kLessonsPerUser, kUsers);

    bool within = true;
    // A ratio of zero or less misses the limit too, and so does NaN, since its comparisons are
    // false.
    const auto fits = [](double ratio) { return ratio > 0 && ratio <= kLimit; };
    // The &= doesn't short-circuit, so a miss here still lets the later measurements run and
    // print.
    within &= fits(loadingbench::compare(
        "one user's downloads", 30,
        [] { return DownloadStorage::getDownloads(7).size() == kLessonsPerUser; },
        [&bare] { return bare.read(7) == kLessonsPerUser; }, kLimit));
    // Lesson 17 lies within the seeded ids 1 to 200 and has the same class id, so the update finds
    // a row of user 7.
    LessonDownload download = lessons(1, 17).first();
    download.downloadStatus = LessonDownload::Paused;
    // Both callbacks advance this one counter, so every update writes a byte count that its file
    // doesn't hold yet.
    int step = 0;
    within &= fits(loadingbench::compare(
        "a status update", 30,
        [&] {
            download.bytesReceived = ++step;
            return DownloadStorage::updateDownloadStatus(download, 7);
        },
        [&] {
            download.bytesReceived = ++step;
            return bare.updateStatus(download, 7);
        },
        kLimit));
    // Starts well clear of the seeded users 1 to 25. Only the bare callback moves it on, after
    // using it, so when the two run in turn both insert for 1000, then both for 1001.
    int nextUser = 1000;
    const QList<LessonDownload> added = lessons(200, 5000);
    within &= fits(loadingbench::compare(
        "a 200-lesson insert", 20,
        [&] { return DownloadStorage::insertDownloads(added, nextUser); },
        [&] { return bare.insert(added, nextUser++); }, kLimit));
    DownloadStorage::close();
    return within ? 0 : 1;
}
