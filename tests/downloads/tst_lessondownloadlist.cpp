// The per-user download model: what each change stores and signals, and what a restart gives
// back.
#include "downloadsroot.h"
#include "downloadstorage.h"
#include "lessondownloadlist.h"

#include <QSignalSpy>
#include <QtTest>

using qcorvane::LessonDownload;
using qcorvane::LessonDownloadList;

namespace {

// A lesson with its courseware downloaded: how the queue leaves it.
void finish(LessonDownloadList &list, int index, const QString &coursewareId)
{
    // The courseware id is the caller's choice, while tenant and time are fixed.
    // coursewareChanges_data() repeats this exact time as the downloaded one, so the two have to
    // be changed together.
    qcorvane::LessonInfo info;
    info.coursewareId = coursewareId;
    info.tenantId = QStringLiteral("tenant");
    info.lastModified = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // The row has to pass through Downloading before it ends, and the lesson information has to be
    // in place before Finished. Tests that need a row with a known courseware time start from this
    // sequence.
    list.setDownloadStatus(index, LessonDownload::Downloading);
    list.setDownloadLessonInfo(index, info);
    list.setDownloadStatus(index, LessonDownload::Finished);
}

} // namespace

class LessonDownloadListTest : public QObject
{
    Q_OBJECT

private:
    // QtTest runs init() and cleanup() around each data row as well as each plain test, so rows of
    // one data set cannot see what an earlier one stored.
    std::unique_ptr<DownloadsRoot> m_root;

    // Reads the database file past the model, so a value kept only in memory cannot pass for a
    // stored one. The column is pasted into the SQL because names cannot be bound, which also lets
    // queries() pass an expression such as count(*). The default user matches the reload(7) the
    // tests begin with.
    static QVariant stored(const QString &column, int lessonId, int userId = 7)
    {
        RawFile raw(DownloadsRoot::database());
        return raw.value(
            QStringLiteral("select %1 from downloads where lessonId = ? and userId = ?")
                .arg(column),
            { lessonId, userId });
    }

private slots:
    void init() { m_root = std::make_unique<DownloadsRoot>(); }
    void cleanup() { m_root.reset(); }

    // Only leaving Downloading, finishing and failing reach the file; an unchanged status
    // signals nothing.
    void statusChangesStore_data()
    {
        // Statuses travel as plain ints and are cast back in the test: 2 is waiting, 3
        // downloading, 4 paused, 5 finished and 6 failure. A storedStatus of 0 is the None the
        // test writes itself, so it means the change left the file alone.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("storedStatus");
        QTest::addColumn<int>("signalCount");
        // This row signals without storing: listeners hear of Waiting while the file keeps its 0.
        QTest::newRow("paused to waiting") << 4 << 2 << 0 << 1;
        QTest::newRow("downloading to paused") << 3 << 4 << 4 << 1;
        QTest::newRow("downloading to finished") << 3 << 5 << 5 << 1;
        QTest::newRow("waiting to failure") << 2 << 6 << 6 << 1;
        QTest::newRow("unchanged") << 3 << 3 << 0 << 0;
    }
    void statusChangesStore()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, storedStatus);
        QFETCH(int, signalCount);
        LessonDownloadList list;
        list.reload(7);
        list.addDownloads({ addedLesson(3, 1) });
        // Into the first status without storing: a freshly inserted row.
        list.setDownloadStatus(0, LessonDownload::Status(from));
        // The step into the first status may itself have written to the file. Writing None
        // straight through DownloadStorage wipes that out, while the model still holds the first
        // status in memory, so a stored status other than 0 can only come from the change under
        // test.
        LessonDownload fresh = addedLesson(3, 1);
        fresh.downloadStatus = LessonDownload::None;
        qcorvane::DownloadStorage::updateDownloadStatus(fresh, 7);
        // The byte count stays in memory until a status change carries it into the file. That is
        // why the last check expects 500 for the rows that store and 0 for the others.
        list.setDownloadPercent(0, 50, 500, 1000);
        // Created after the preparation, so the earlier step into the first status is not counted.
        QSignalSpy changed(&list, &LessonDownloadList::statusChanged);
        list.setDownloadStatus(0, LessonDownload::Status(to));
        QCOMPARE(changed.count(), signalCount);
        // The guard is needed because first() must not be called on an empty spy. The second
        // signal argument is the status the lesson had before the change.
        if (signalCount)
            QCOMPARE(changed.first().at(1).toInt(), from);
        QCOMPARE(stored("downloadStatus", 1).toInt(), storedStatus);
        QCOMPARE(stored("bytesReceived", 1).toLongLong(), storedStatus ? 500 : 0);
    }

    void addingNothingSignalsNothing()
    {
        LessonDownloadList list;
        QSignalSpy added(&list, &LessonDownloadList::added);
        list.addDownloads({});
        QCOMPARE(added.count(), 0);
        // The order of the two conditions matters: RawFile is opened only when the database
        // exists. A file without the downloads table is accepted too, since adding nothing need
        // not create it.
        QVERIFY(!QFile::exists(DownloadsRoot::database())
                || !RawFile(DownloadsRoot::database())
                        .value("select count(*) from sqlite_master where name = 'downloads'")
                        .toInt());
    }

    // A changed courseware queued again is valid in memory and in the file before anyone
    // hears of the new status.
    void queuingAgainClearsTheContentStatus()
    {
        LessonDownloadList list;
        list.reload(7);
        list.addDownloads({ addedLesson(3, 1) });
        finish(list, 0, "kiv-1");
        // The new date is later than the January one finish() gave the row, so the finished lesson
        // becomes CoursewareModified, stored as 4.
        list.setLessonLastModifiedDate(0, QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(list.downloads().first().contentStatus, LessonDownload::CoursewareModified);
        QCOMPARE(stored("contentStatus", 1).toInt(), 4);
        // No pair of statuses gives -1, so the final check also fails when the signal never comes.
        int seen = -1;
        // The slot runs inside setDownloadStatus(), so it sees the file as it is at the moment of
        // the signal and not after the call has returned.
        connect(&list, &LessonDownloadList::statusChanged, this,
                [&](const LessonDownload &download) {
                    // Packs both statuses into one number: 40 would mean only the file was
                    // cleared, 4 only the memory, and 0 needs both to be valid.
                    seen = download.contentStatus * 10 + stored("contentStatus", 1).toInt();
                });
        list.setDownloadStatus(0, LessonDownload::Waiting);
        QCOMPARE(seen, 0);
    }

    // Class expiry marks once, a date in the future or none never.
    void classExpiry_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("marked");
        // The count is 2 because two of the three lessons added below belong to class 3, and each
        // gets its own signal.
        QTest::newRow("a second ago") << QDateTime::currentDateTime().addSecs(-1) << 2;
        QTest::newRow("tomorrow") << QDateTime::currentDateTime().addDays(1) << 0;
        QTest::newRow("never") << QDateTime() << 0;
    }
    void classExpiry()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, marked);
        LessonDownloadList list;
        list.reload(7);
        list.addDownloads({ addedLesson(3, 1), addedLesson(3, 2), addedLesson(4, 3) });
        // Row 0 is marked and made valid again before the spy exists, so it starts valid and the
        // class date has to mark it anew.
        list.setDownloadContentStatus(0, LessonDownload::ClassExpired);
        list.setDownloadContentStatus(0, LessonDownload::Valid);
        QSignalSpy changed(&list, &LessonDownloadList::lessonChanged);
        // The second call with the same date must add nothing: a past date gives 2 signals in
        // total, not 4.
        list.setClassExpireDate(3, date);
        list.setClassExpireDate(3, date);
        QCOMPARE(changed.count(), marked);
        // The date itself is kept for the class even when it marks nothing, including the null
        // date.
        QCOMPARE(list.downloads().at(0).classExpireDate, date);
        QCOMPARE(list.downloads().at(2).contentStatus, LessonDownload::Valid);
        // Never stored: the services are asked again.
        QCOMPARE(stored("contentStatus", 1).toInt(), 0);
    }

    // Fresh lesson information: names always; courseware, language and watermarks only for
    // a lesson whose download ended, and a courseware only once one was downloaded.
    void freshLessonInformation_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("newId");
        QTest::addColumn<QString>("coursewareAfter");
        QTest::addColumn<int>("contentStatus");
        QTest::newRow("paused") << false << "kiv-1"
                                << "kiv-2"
                                << "kiv-1" << 0;
        // Content status 3 is a courseware replaced by another id. It differs from the 4 that a
        // newer date on the same courseware gives in coursewareChanges().
        QTest::newRow("finished, replaced") << true << "kiv-1"
                                            << "kiv-2"
                                            << "kiv-2" << 3;
        QTest::newRow("finished, same") << true << "kiv-1"
                                        << "kiv-1"
                                        << "kiv-1" << 0;
        QTest::newRow("finished, none stored") << true << ""
                                               << "kiv-2"
                                               << "" << 0;
    }
    void freshLessonInformation()
    {
        QFETCH(bool, finished);
        QFETCH(QString, storedId);
        QFETCH(QString, newId);
        QFETCH(QString, coursewareAfter);
        QFETCH(int, contentStatus);
        LessonDownloadList list;
        list.reload(7);
        list.addDownloads({ addedLesson(3, 1) });
        if (finished) {
            finish(list, 0, storedId);
        } else {
            // The unfinished row also gets a courseware id, so it differs from the finished one by
            // its status and not by lacking an id.
            qcorvane::LessonInfo info;
            info.coursewareId = storedId;
            list.setDownloadLessonInfo(0, info);
            list.setDownloadStatus(0, LessonDownload::Paused);
        }
        qcorvane::LessonInfo info;
        // updateDownloadLessonInfo() takes no index, so these two ids have to match the added
        // lesson for the row to be found.
        info.classId = 3;
        info.lessonId = 1;
        info.lessonName = QStringLiteral("renamed");
        info.coursewareId = newId;
        info.coursewareLang = QStringLiteral("fr");
        info.twillWatermark = true;
        QSignalSpy changed(&list, &LessonDownloadList::lessonChanged);
        list.updateDownloadLessonInfo(info);
        const LessonDownload &download = list.downloads().first();
        // Name, courseware, language and watermark may all change in one call, yet listeners get a
        // single signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(download.lessonName, QString("renamed"));
        QCOMPARE(download.coursewareId, coursewareAfter);
        QCOMPARE(int(download.contentStatus), contentStatus);
        QCOMPARE(download.coursewareLang, QString(finished ? "fr" : ""));
        QCOMPARE(download.twillWatermark, finished);
        QCOMPARE(stored("lessonName", 1).toString(), QString("renamed"));
        QCOMPARE(stored("contentStatus", 1).toInt(), contentStatus);
    }

    // A courseware changed on the service marks only what was downloaded.
    void coursewareChanges_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("contentStatus");
        // Has to equal the time finish() stores, or the "same" row would count as changed.
        const QDateTime downloaded(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("finished, newer") << true << downloaded.addSecs(60) << 4;
        QTest::newRow("finished, same") << true << downloaded << 0;
        // An invalid date counts as a change, because nothing shows that the downloaded copy is
        // still current.
        QTest::newRow("finished, no time") << true << QDateTime() << 4;
        QTest::newRow("paused, newer") << false << downloaded.addSecs(60) << 0;
    }
    void coursewareChanges()
    {
        QFETCH(bool, finished);
        QFETCH(QDateTime, date);
        QFETCH(int, contentStatus);
        LessonDownloadList list;
        list.reload(7);
        list.addDownloads({ addedLesson(3, 1) });
        finish(list, 0, "kiv-1");
        // The row is finished first and paused afterwards, so it keeps its courseware and time.
        // Only the status is left to explain why a newer date does not mark it.
        if (!finished)
            list.setDownloadStatus(0, LessonDownload::Paused);
        list.setLessonLastModifiedDate(0, date);
        QCOMPARE(int(list.downloads().first().contentStatus), contentStatus);
        QCOMPARE(stored("contentStatus", 1).toInt(), contentStatus);
        // The mark and the new time are stored together. For the newer row the text is
        // 2026-01-02T03:05:05.000Z; an invalid date reads back as an empty string.
        if (contentStatus)
            QCOMPARE(stored("lastModifiedDate", 1).toString(),
                     date.isValid() ? date.toString(Qt::ISODateWithMs) : QString());
    }

    // The service's seconds become milliseconds when a download ends; a closed lesson's
    // position is stored whole.
    void playPositionsAreMilliseconds()
    {
        LessonDownloadList list;
        list.reload(7);
        list.addDownloads({ addedLesson(3, 1) });
        qcorvane::LessonInfo info;
        info.playPosition = 95;
        // 95 seconds become 95 * 1000 = 95000 here, and the value reaches the file without any
        // status change.
        list.setDownloadLessonInfo(0, info);
        QCOMPARE(list.downloads().first().playPosition, 95000);
        QCOMPARE(stored("playPosition", 1).toInt(), 95000);
        // This position is already in milliseconds and is not multiplied again. 4000000000 is
        // above 2147483647, the largest signed 32-bit value, so a narrower type on the way to the
        // file would show.
        list.updateStudyState(3, 1, qcorvane::Completed, 4000000000LL);
        QCOMPARE(stored("playPosition", 1).toLongLong(), 4000000000LL);
        QCOMPARE(stored("studyState", 1).toInt(), 2);
    }

    // A restart gives each user exactly their rows: finished ones finished, interrupted ones
    // paused; asking for the same user again changes nothing.
    void aRestartGivesEachUserTheirRows()
    {
        {
            // The inner scope destroys this list before the second one is made, so what the second
            // one knows can only come from the file.
            LessonDownloadList list;
            list.reload(7);
            list.addDownloads({ addedLesson(3, 1), addedLesson(3, 2), addedLesson(3, 3) });
            finish(list, 0, "kiv-1");
            list.setDownloadStatus(1, LessonDownload::Downloading);
            list.setDownloadPercent(1, 40, 400, 1000);
            // Going to Downloading is not stored by itself, so this call is what brings the 400
            // bytes into the file while the lesson is still running.
            list.saveDownloadingStatus();
            list.setDownloadStatus(2, LessonDownload::Waiting);
            list.reload(8);
            // The same class and lesson ids under another user must give a separate row: user 7
            // finds the lesson finished, user 8 finds it paused.
            list.addDownloads({ addedLesson(3, 1) });
        }
        LessonDownloadList list;
        QSignalSpy reset(&list, &LessonDownloadList::modelReset);
        list.reload(7);
        QCOMPARE(reset.count(), 1);
        list.reload(7);
        // Still 1, because a second reload for the same user returns without resetting the model.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(list.downloads().size(), 3);
        QCOMPARE(list.downloadStatus(3, 1), LessonDownload::Finished);
        QCOMPARE(list.downloads().at(0).coursewareId, QString("kiv-1"));
        QCOMPARE(list.downloadStatus(3, 2), LessonDownload::Paused);
        QCOMPARE(list.downloads().at(1).bytesReceived, 400);
        QCOMPARE(list.downloadStatus(3, 3), LessonDownload::Paused);
        // isFinished() means that nothing waits or downloads, so the two paused rows do not make
        // it false.
        QVERIFY(list.isFinished());
        list.reload(8);
        QCOMPARE(list.downloads().size(), 1);
        QCOMPARE(list.downloadStatus(3, 1), LessonDownload::Paused);
    }

    void queries()
    {
        LessonDownloadList list;
        list.reload(7);
        // The third argument is the unit: class 4 has lessons 1 and 3 in unit 1 and lesson 4 in
        // unit 2. Finishing index 2 below therefore finishes lesson 3.
        list.addDownloads({ addedLesson(4, 1, 1), addedLesson(3, 2, 1), addedLesson(4, 3, 1),
                            addedLesson(4, 4, 2) });
        finish(list, 2, "kiv-1");
        // Passing true restricts the answer to finished lessons, false takes them all. The classes
        // come in the order they first appear in the list, hence 4 before 3.
        QCOMPARE(list.classes(false), (QList<int> { 4, 3 }));
        QCOMPARE(list.classes(true), QList<int> { 4 });
        QList<int> units = list.units(4, false);
        std::sort(units.begin(), units.end());
        QCOMPARE(units, (QList<int> { 1, 2 }));
        QCOMPARE(list.downloads(4, 1, false).size(), 2);
        QCOMPARE(list.downloads(4, 1, true).first().lessonId, 3);
        // An index of -1 and an unknown lesson both answer None, so callers may pass on a failed
        // lookup unchecked.
        QCOMPARE(list.downloadStatus(-1), LessonDownload::None);
        QCOMPARE(list.downloadStatus(9, 9), LessonDownload::None);
        list.setDownloadStatus(0, LessonDownload::Downloading);
        QVERIFY(!list.isFinished());
        QSignalSpy removed(&list, &LessonDownloadList::removed);
        // Removes the lesson that is downloading, which is what makes isFinished() true again
        // below. The call with -1 must neither remove nor signal, so the spy stays at 1.
        list.removeDownload(4, 1);
        list.removeDownload(-1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(stored("count(*)", 1).toInt(), 0);
        QVERIFY(list.isFinished());
    }
};

// The model needs no widgets, so a core application is enough. The moc include is required because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(LessonDownloadListTest)
#include "tst_lessondownloadlist.moc"
