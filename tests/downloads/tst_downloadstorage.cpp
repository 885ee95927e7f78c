// The downloads database: its reading rules, old files, other users' rows and what a crash
// must not lose.
#include "downloadsroot.h"
#include "downloadstorage.h"
#include "logstream.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QtTest>

using qcorvane::DownloadStorage;
using qcorvane::LessonDownload;

// Each test works on a database of its own. DownloadStorage is called as the program would call
// it, while RawFile reaches the same file directly to plant old or foreign contents and to see
// what was really stored.
class DownloadStorageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DownloadsRoot> m_root;
    // Filled by the handler that init() installs, so it holds the log lines of the running test
    // only.
    QStringList m_log;

    // Reads one stored field as text, past the reading rules of DownloadStorage. A column name
    // cannot be bound as a value, so it is put into the statement text, while the two ids are
    // bound. The default lesson 1 is the one that addedLesson(3, 1) makes.
    QString column(const QString &name, int userId, int lessonId = 1) const
    {
        RawFile raw(DownloadsRoot::database());
        return raw
            .value(QStringLiteral("select %1 from downloads where lessonId = ? and userId = ?")
                       .arg(name),
                   { lessonId, userId })
            .toString();
    }

private slots:
    void init()
    {
        m_root = std::make_unique<DownloadsRoot>();
        m_log.clear();
        qcorvane::installLogHandler({ [this](int, const QString &text) { m_log.append(text); } });
    }
    void cleanup()
    {
        // The storage is closed while the root its database lies under still exists; the next
        // init() then starts from a fresh one.
        DownloadStorage::close();
        m_root.reset();
    }

    // Before open(), reads come back empty or false, a write returns false, and neither creates
    // the file nor logs a line. After open(), an empty list is still refused and must not create
    // the table.
    void aMissingFileIsNotMade()
    {
        QVERIFY(DownloadStorage::getDownloads(7).isEmpty());
        qcorvane::StudyState state;
        qint64 position = 0;
        QVERIFY(!DownloadStorage::getStudyState(1, 1, 7, state, position));
        QVERIFY(!DownloadStorage::updateStudyState(1, 1, 7, qcorvane::Learning, 5));
        QVERIFY(!QFile::exists(DownloadsRoot::database()));
        QVERIFY(m_log.isEmpty());
        QVERIFY(DownloadStorage::open());
        QVERIFY(!DownloadStorage::insertDownloads({}, 7));
        RawFile raw(DownloadsRoot::database());
        // sqlite_master lists the tables of a file, so a count of 0 means the table was not
        // created.
        QVERIFY(!raw.value("select count(*) from sqlite_master where name = 'downloads'").toInt());
    }

    // Rows written by a process that dies stay whole only with a write-ahead log; the table
    // of an older file is not changed by opening it.
    void opensWithAWriteAheadLog()
    {
        const char oldTable[] = "CREATE TABLE downloads(classId int,className varchar(128),"
                                "unitId int,unitName varchar(128),lessonId int,lessonName "
                                "varchar(128),downloadStatus int default 0)";
        {
            // The inner block ends this connection before the storage opens the file.
            RawFile raw(DownloadsRoot::database(), "old");
            QVERIFY(raw.exec(oldTable));
            QVERIFY(raw.exec("insert into downloads values(3,'c',1,'u',4,'l',5)"));
        }
        QVERIFY(DownloadStorage::open());
        RawFile raw(DownloadsRoot::database());
        // SQLite keeps the write-ahead mode in the file itself, so a second connection can see
        // what open() set.
        QCOMPARE(raw.value("PRAGMA journal_mode").toString(), QString("wal"));
        // SQLite stores the text of the create statement and rewrites it when a column is added.
        // An equal text therefore shows that open() left the columns alone.
        QCOMPARE(raw.value("select sql from sqlite_master where name = 'downloads'").toString(),
                 QString(oldTable));
    }

    // An older file's rows go to the first user who reads them; the next read only logs.
    void anOlderFileGivesItsRowsToTheReader()
    {
        {
            // This table has the other columns but no userId, so its rows belong to nobody yet.
            RawFile raw(DownloadsRoot::database(), "old");
            QVERIFY(raw.exec("create table downloads(classId int,className varchar(128),unitId "
                             "int,unitName varchar(128),lessonId int,lessonName "
                             "varchar(128),language varchar(40) default '',kivId varchar(40) "
                             "default '',review int default 0,playPosition int default "
                             "0,studyState int default 0,watermarkBreathing int default "
                             "0,watermarkTwill int default 0,watermarkMarquee int default "
                             "0,downloadStatus int default 0,bytesReceived int default "
                             "0,bytesTotal int default 0,lastModifiedDate varchar(40) default "
                             "'',contentStatus int default 0)"));
            QVERIFY(raw.exec("insert into downloads(classId,lessonId,downloadStatus) "
                             "values(3,4,5),(3,5,3)"));
        }
        QVERIFY(DownloadStorage::open());
        // The first read adds the missing column and gives both rows to user 7, without logging a
        // failure.
        QCOMPARE(DownloadStorage::getDownloads(7).size(), 2);
        QVERIFY(!m_log.join('\n').contains("failed to add userId field"));
        // The second read tries to add the column again. That fails because it exists by now, and
        // the failure is only logged: the same two rows must still come back.
        const QList<LessonDownload> again = DownloadStorage::getDownloads(7);
        QCOMPARE(again.size(), 2);
        QCOMPARE(again.at(0).downloadStatus, LessonDownload::Finished);
        QCOMPARE(again.at(1).downloadStatus, LessonDownload::Paused);
        QVERIFY(m_log.join('\n').contains("corvane: failed to add userId field."));
        // Both rows already belong to user 7, so a later reader gets none of them.
        QVERIFY(DownloadStorage::getDownloads(8).isEmpty());
    }

    // Foreign or interrupted values read as the rules say: what was under way comes back
    // paused, what the services said last is asked again.
    void storedValuesRead_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        // Each pair is the stored number and the number read back. Only 5 and 6 keep their
        // meaning; the rest, including the unknown 7, become 4, which is Paused.
        const QList<QPair<int, int>> statuses
            = { { 0, 4 }, { 1, 4 }, { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 4 } };
        for (const auto &status : statuses) {
            QTest::addRow("downloadStatus %d", status.first)
                << "downloadStatus" << status.first << status.second;
        }
        // Only 3 and 4 outlive a restart; 1, 2 and the unknown 9 read as 0.
        const QList<QPair<int, int>> contents
            = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 3 }, { 4, 4 }, { 9, 0 } };
        for (const auto &content : contents) {
            QTest::addRow("contentStatus %d", content.first)
                << "contentStatus" << content.first << content.second;
        }
        QTest::newRow("studyState 3") << "studyState" << 3 << 3;
        // The values just outside the range on either side, 4 and -1, fall back to 0, while 3 is
        // still kept.
        QTest::newRow("studyState 4") << "studyState" << 4 << 0;
        QTest::newRow("studyState -1") << "studyState" << -1 << 0;
    }
    // The row is made by the storage itself and then one column is overwritten from outside, so
    // that a value the storage might not write can be tested on reading.
    void storedValuesRead()
    {
        QFETCH(QString, column);
        QFETCH(int, stored);
        QFETCH(int, read);
        QVERIFY(DownloadStorage::open());
        QVERIFY(DownloadStorage::insertDownloads({ addedLesson(3, 1) }, 7));
        {
            RawFile raw(DownloadsRoot::database());
            // The update has no where clause; it changes the one row inserted above and nothing
            // else.
            QVERIFY(raw.exec(QString("update downloads set %1 = ?").arg(column), { stored }));
        }
        // With an empty list, value(0) gives a default record instead of failing on the index.
        const LessonDownload back = DownloadStorage::getDownloads(7).value(0);
        const int value = column == "downloadStatus" ? int(back.downloadStatus)
            : column == "contentStatus"              ? int(back.contentStatus)
                                                     : back.studyStatus;
        QCOMPARE(value, read);
    }

    // Whatever a record holds comes back as it went in: texts that look like SQL, byte counts
    // past 32 bits, no time as ''. ClassExpired and LessonInvalid are never written.
    void aRecordRoundTrips()
    {
        QVERIFY(DownloadStorage::open());
        // Pasted into a statement, the quote would end the text, the semicolons would start a
        // second statement and the dashes would hide the rest. It comes back unchanged only if it
        // is passed as a value.
        const QString hostile = QStringLiteral("it's 100% '; drop table downloads; --");
        LessonDownload download = addedLesson(3, 1);
        download.className = hostile;
        download.lessonName = hostile;
        QVERIFY(DownloadStorage::insertDownloads({ download }, 7));
        download.coursewareId = QStringLiteral("kiv-1");
        download.coursewareLang = QStringLiteral("en");
        download.isReview = true;
        download.playPosition = 123000;
        download.studyStatus = qcorvane::Completed;
        download.marqueeWatermark = true;
        download.contentStatus = LessonDownload::ClassExpired;
        QVERIFY(DownloadStorage::updateDownload(download, 7));
        // The column is read raw because getDownloads() turns several stored numbers into 0 as
        // well, and could hide a value that was written after all.
        QCOMPARE(column("contentStatus", 7), QString("0"));
        QCOMPARE(column("lastModifiedDate", 7), QString(""));
        download.downloadStatus = LessonDownload::Finished;
        // 5LL << 30 is 5368709120, above the 4294967295 that 32 bits can hold. The LL is needed,
        // as shifting a plain int that far would overflow.
        download.bytesReceived = download.bytesTotal = 5LL << 30;
        QVERIFY(DownloadStorage::updateDownloadStatus(download, 7));
        download.contentStatus = LessonDownload::LessonInvalid;
        // The time is set only after the two earlier updates, so the value compared below must
        // have been written by updateDownloadContentStatus().
        download.lastModified = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
        QVERIFY(DownloadStorage::updateDownloadContentStatus(download, 7));
        QCOMPARE(column("contentStatus", 7), QString("0"));

        const QList<LessonDownload> back = DownloadStorage::getDownloads(7);
        QCOMPARE(back.size(), 1);
        const LessonDownload &row = back.first();
        // The names were stored first and three updates followed, so these comparisons also show
        // that a narrower update does not blank the other columns.
        QCOMPARE(row.className, hostile);
        QCOMPARE(row.lessonName, hostile);
        QCOMPARE(row.coursewareId, download.coursewareId);
        QCOMPARE(row.coursewareLang, download.coursewareLang);
        QVERIFY(row.isReview && row.marqueeWatermark && !row.twillWatermark);
        QCOMPARE(row.playPosition, 123000);
        QCOMPARE(row.studyStatus, int(qcorvane::Completed));
        QCOMPARE(row.downloadStatus, LessonDownload::Finished);
        QCOMPARE(row.bytesReceived, 5LL << 30);
        QCOMPARE(row.bytesTotal, 5LL << 30);
        QCOMPARE(row.lastModified, download.lastModified);
        QCOMPARE(row.contentStatus, LessonDownload::Valid);
        QCOMPARE(row.coursewareKind, 5);

        // Both variables start with values other than the expected ones, so a call that returned
        // true without filling them would be noticed.
        qcorvane::StudyState state = qcorvane::Unlearned;
        qint64 position = 0;
        // 3000000000 is more than a signed 32-bit number can hold, so the position has to stay 64
        // bits wide on the way in and out.
        QVERIFY(DownloadStorage::updateStudyState(3, 1, 7, qcorvane::Learning, 3000000000LL));
        QVERIFY(DownloadStorage::getStudyState(3, 1, 7, state, position));
        QCOMPARE(state, qcorvane::Learning);
        QCOMPARE(position, 3000000000LL);
    }

    // Two users of one computer with the same lesson: each change reaches only its user.
    void otherUsersRowsStay_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("updateDownload") << 0;
        QTest::newRow("updateDownloadStatus") << 1;
        QTest::newRow("updateDownloadContentStatus") << 2;
        QTest::newRow("updateDownloadingStatus") << 3;
        QTest::newRow("deleteDownload") << 4;
        QTest::newRow("updateStudyState") << 5;
    }
    void otherUsersRowsStay()
    {
        QFETCH(int, operation);
        QVERIFY(DownloadStorage::open());
        QVERIFY(DownloadStorage::insertDownloads({ addedLesson(3, 1) }, 7));
        QVERIFY(DownloadStorage::insertDownloads({ addedLesson(3, 1) }, 8));
        // Returns a user's whole row as texts, so that a change in any column shows, not only in
        // those an operation is meant to write. RawFile opens the connection named "raw" that the
        // query uses; it is declared first and so outlives the query.
        const auto row = [](int userId) {
            RawFile raw(DownloadsRoot::database());
            QSqlQuery query(QSqlDatabase::database("raw"));
            query.prepare("select * from downloads where userId = ?");
            query.addBindValue(userId);
            QStringList values;
            // A user without a row gives an empty list. That is how the deleted row of user 7
            // differs from its earlier copy.
            if (query.exec() && query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
            }
            return values;
        };
        const QStringList mine = row(7);
        const QStringList others = row(8);
        LessonDownload changed = addedLesson(3, 1);
        // The new values are spread over the fields of the different updates, so that each
        // operation has something to change in the row of user 7.
        changed.lessonName = "renamed";
        changed.coursewareId = "kiv-2";
        changed.downloadStatus = LessonDownload::Downloading;
        changed.bytesReceived = 10;
        changed.contentStatus = LessonDownload::CoursewareModified;
        bool done = false;
        switch (operation) {
        case 0:
            done = DownloadStorage::updateDownload(changed, 7);
            break;
        case 1:
            done = DownloadStorage::updateDownloadStatus(changed, 7);
            break;
        case 2:
            done = DownloadStorage::updateDownloadContentStatus(changed, 7);
            break;
        case 3:
            done = DownloadStorage::updateDownloadingStatus({ changed }, 7);
            break;
        case 4:
            done = DownloadStorage::deleteDownload(3, 1, 7);
            break;
        default:
            done = DownloadStorage::updateStudyState(3, 1, 7, qcorvane::Completed, 99);
        }
        QVERIFY(done);
        // Without this check an operation that did nothing would pass, since the row of user 8
        // would be unchanged then too.
        QVERIFY(row(7) != mine);
        QCOMPARE(row(8), others);
    }
};

QTEST_GUILESS_MAIN(DownloadStorageTest)
#include "tst_downloadstorage.moc"
