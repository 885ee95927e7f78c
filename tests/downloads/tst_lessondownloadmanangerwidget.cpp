// The download page against the local school service, as a student meets it: the real model,
// queue and downloader over real files, widgets offscreen.
#include "checkdownloadlessonstask.h"
#include "classdownloadlistdialog.h"
#include "downloadpage.h"
#include "downloadsschool.h"
#include "downloadstorage.h"
#include "globalsettings.h"
#include "lessondownloadedlistviewclassitem.h"
#include "lessondownloadfinishtoast.h"
#include "lessondownloadmanangerwidget.h"
#include "lessonlist.h"
#include "serviceanswer.h"
#include "statuspictures.h"

#include "initialize.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::LessonDownload;
using qcorvane::LessonDownloadManangerWidget;

namespace {

const int kClass = DownloadsSchool::kClassId;
const QByteArray kExpiryPath = "/v1/class/userBatchClass/expiredInfo";

// Looks at the disk and not at the records: a downloaded courseware is a folder named by its id
// under the data root, shared by the lessons that name it.
bool coursewareStored(const QString &id)
{
    return QFileInfo(qcorvane::GlobalSettings::rootDir().filePath(id)).isDir();
}

} // namespace

// The school service lives for the whole run, while model, window and page are made anew for each
// test. Records live in a file that outlasts them, so a test has to leave the signed-in user
// current for cleanup() to remove what was added.
class LessonDownloadManangerWidgetTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DownloadsSchool> m_school;
    std::unique_ptr<qcorvane::LessonDownloadList> m_model;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so the pointer is valid only from init() until m_window is
    // reset.
    LessonDownloadManangerWidget *m_widget = nullptr;
    // Kept between tests: only the first init() signs in, and the later ones reuse the token.
    QString m_token;
    const QDateTime m_changed = DownloadsSchool::changedAt();

    qcorvane::LessonDownloadListView *downloading() const { return m_widget->downloadingList(); }
    qcorvane::LessonDownloadedListView *downloaded() const { return m_widget->downloadedList(); }
    // Returns a copy, so a record taken earlier does not follow later changes. For a lesson
    // without a record indexOf() is negative and value() gives a default LessonDownload instead of
    // failing.
    LessonDownload record(int lessonId) const
    {
        return m_model->downloads().value(m_model->indexOf(kClass, lessonId));
    }
    QLabel *badge() const { return m_widget->findChild<QLabel *>("downloading_num"); }
    // With the lesson information left unanswered, a started lesson stays in Downloading. Tests
    // use this to look at or pause a running download without racing against its end. The tamper
    // stays until another replaces it or cleanup() clears it.
    void silenceLessonInfo()
    {
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            return request.path == kLessonInfoPath ? ScriptedReply::silence() : honest;
        });
    }
    // Downloads the lessons to their end.
    bool download(const QList<int> &lessonIds)
    {
        // The page reacts to the added records by queuing them, and they are already waiting or
        // downloading when this call returns, so the wait cannot end before it has begun. A true
        // result says that nothing runs any more, not that each lesson succeeded.
        m_model->addDownloads(addedLessons(lessonIds));
        return QTest::qWaitFor([this] { return m_model->isFinished(); }, 4 * kWaitMs);
    }

private slots:
    void initTestCase()
    {
        m_school = std::make_unique<DownloadsSchool>();
        // Lesson 6002 alone in this loop gets a play position of 7 seconds, which playAndTabs()
        // expects back as 7000 milliseconds. Lesson 6005, added below, shares its courseware with
        // 6001.
        for (int id = 6001; id <= 6004; ++id)
            m_school->addLesson(id, sharedCoursewareOf(id), m_changed, id == 6002 ? 7 : 0);
        m_school->addLesson(6005, sharedCoursewareOf(6005), m_changed);
        QVERIFY(kivqplayer::Initialize(QString()));
    }
    void init()
    {
        // The settings are one global object, and the removal test changes confirmOnDelete in
        // them, so they go back to their defaults before each test.
        qcorvane::GlobalSettings::instance()->downloadSettings = {};
        // The page gets a plain pointer to the model, so the model has to be made first and
        // destroyed last.
        m_model = std::make_unique<qcorvane::LessonDownloadList>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        auto *layout = new QVBoxLayout(m_window.get());
        m_widget = new LessonDownloadManangerWidget(m_model.get(), m_window.get());
        layout->addWidget(m_widget);
        // isVisible() is true only inside a window that is shown, and many checks below rely on
        // it.
        m_window->show();
        if (m_token.isEmpty())
            m_token = m_school->signIn(m_widget->manager()->transport());
        QVERIFY(!m_token.isEmpty());
        // Loads the records of this user into the model and hands the token to the queue. Without
        // it the page would have neither.
        m_widget->setToken(m_school->userId(), m_token);
        m_school->server.clearRequests();
    }
    void cleanup()
    {
        m_school->lessons.setTamper(nullptr);
        m_school->content.setTamper(nullptr);
        // The page and its queue go before the records do, so the removals below reach no widget.
        // The model is still needed for them and is reset last.
        m_window.reset();
        // Runs from the end so that a removal does not shift the rows still to come. Removing also
        // deletes the stored rows, which keeps the next test from loading them.
        for (int i = m_model->downloads().size() - 1; i >= 0; --i)
            m_model->removeDownload(i);
        m_model.reset();
    }
    void cleanupTestCase()
    {
        kivqplayer::UnInitialize();
        m_school.reset();
    }

    // Waiting, downloading with bytes and ring, then finished under the class and unit, with
    // one toast once nothing waits or downloads; the badge follows every change.
    void theDownloadTabFollowsTheDownloader()
    {
        QSignalSpy counts(m_widget, &LessonDownloadManangerWidget::downloadingCountChanged);
        // How many progress steps arrive, and at which percentages, depends on timing. The test
        // therefore asks that the row looked right at least once, not at each step.
        bool sawDownloading = false;
        connect(m_widget->manager(), &qcorvane::LessonDownloadManager::progress, this,
                [&](int, int lessonId, int percent) {
                    auto *row = downloadingRow(downloading(), lessonId);
                    const LessonDownload download = record(lessonId);
                    // Steps at 0 or 100 percent, or after the row has gone, do not show a running
                    // download. The total must be above zero because it is the divisor below.
                    if (!row || percent <= 0 || percent >= 100 || download.bytesTotal <= 0)
                        return;
                    // Recomputed from the recorded bytes and cut to a whole percent. It also picks
                    // the place where the ring is probed: a share of 50 probes at 50 * 1.8 = 90,
                    // and shares below 2 skip the probe.
                    const int share = int(download.bytesReceived * 100.0 / download.bytesTotal);
                    auto *bytes = row->findChild<QLabel *>("bytes");
                    const StatusPicture picture(row->findChild<QPushButton *>("status"));
                    // Text, byte counts, colour, icon and ring have to be right in the same step;
                    // a byte text looks like "1.2MB/3.4MB". The icon is "paused" during a download
                    // because it shows what a click would do.
                    const bool shown = labelText(row, "status").startsWith("Downloading")
                        && labelText(row, "status").endsWith('%')
                        && QRegularExpression("^\\d+\\.\\dMB/\\d+\\.\\dMB$")
                               .match(bytes->text())
                               .hasMatch()
                        && bytes->styleSheet() == "color:#49B849;" && picture.icon() == "paused"
                        && (share < 2 || picture.ringAt(share * 1.8));
                    sawDownloading = sawDownloading || shown;
                });
        // The queue has four slots, so 6001 to 6004 start at once and 6005 is the one left
        // waiting.
        m_model->addDownloads(addedLessons({ 6001, 6002, 6003, 6004, 6005 }));
        QCOMPARE(downloading()->items().size(), 5);
        QCOMPARE(labelText(downloadingRow(downloading(), 6005), "status"), QString("Waiting"));
        QCOMPARE(
            StatusPicture(downloadingRow(downloading(), 6005)->findChild<QPushButton *>("status"))
                .icon(),
            QString("waiting"));
        // Still 0.0% because the event loop has not run since the lessons were added, so no reply
        // can have been handled yet.
        QCOMPARE(labelText(downloadingRow(downloading(), 6001), "status"),
                 QString("Downloading0.0%"));
        QVERIFY(badge()->isVisible());
        // The badge counts waiting and downloading lessons together: four running and one waiting
        // make 5.
        QCOMPARE(badge()->text(), QString("5"));
        QCOMPARE(counts.last().first().toInt(), 5);

        QTRY_VERIFY_WITH_TIMEOUT(m_model->isFinished(), 4 * kWaitMs);
        QVERIFY(sawDownloading);
        QVERIFY(downloading()->items().isEmpty());
        // isVisibleTo() asks whether the prompt would show if its list did, so the answer does not
        // depend on which tab is open.
        QVERIFY(downloading()->prompt()->isVisibleTo(downloading()));
        QCOMPARE(downloading()->prompt()->findChild<QLabel *>("prompt_label")->text(),
                 QString("No downloading"));
        QCOMPARE(downloaded()->classItems().size(), 1);
        QCOMPARE(downloaded()->classItems().first()->units().size(), 1);
        // In the order they finished.
        QList<int> shown;
        for (auto *row : downloaded()->lessonItems())
            shown << row->lessonId();
        // Which of the parallel downloads ends first is not fixed, so the ids are sorted and only
        // their presence is compared.
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, (QList<int> { 6001, 6002, 6003, 6004, 6005 }));
        const auto toasts = m_window->findChildren<qcorvane::LessonDownloadFinishToast *>();
        QCOMPARE(toasts.size(), 1);
        // 198 x 64 at the least, wide enough for its whole text, centred (35 px right).
        const QWidget *toast = toasts.first();
        const auto *text = toast->findChild<QLabel *>("text");
        QCOMPARE(toast->height(), 64);
        QVERIFY(toast->width() >= 198);
        QVERIFY2(text->width() >= text->fontMetrics().horizontalAdvance(text->text()),
                 qPrintable(QString("%1 px for the text").arg(text->width())));
        // The offset of 35 moves the toast right of the centre: at the least width of 198 in the
        // 900 px window, x is 351 + 35 = 386. The 318 is (700 - 64) / 2, so it holds only for the
        // window height set in init().
        QCOMPARE(toast->pos(), QPoint((m_window->width() - toast->width()) / 2 + 35, 318));
        QVERIFY(!badge()->isVisible());
        QCOMPARE(counts.last().first().toInt(), 0);
    }

    // The lessons ticked in the class download dialog become records the page queues and
    // downloads; a lesson with a record is ticked and fixed there.
    void theDialogsLessonsAreDownloaded()
    {
        // Gives 6001 a record before the dialog opens, which is what makes its box ticked and
        // fixed.
        QVERIFY(download({ 6001 }));
        qcorvane::LessonList lessons;
        for (const int id : { 6001, 6003, 6004 }) {
            qcorvane::LessonDisplayInfo lesson;
            lesson.classId = kClass;
            lesson.className = "class";
            lesson.unitId = 1;
            lesson.unitName = "unit";
            lesson.lessonId = id;
            lesson.lessonName = QStringLiteral("Lesson %1").arg(id);
            lesson.publishStat = 1;
            lessons << lesson;
        }
        // The lesson id passed here is ticked from the start: the count reads 1 before any click,
        // and 6003 is among the chosen lessons although the test never clicks it.
        qcorvane::ClassDownloadListDialog dialog(m_model.get(), &lessons, "class", 6003,
                                                 m_window.get());
        // exec() blocks in its own event loop, so the clicks have to come from a timer that fires
        // inside that loop.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            // The timer keeps firing until the dialog is the active modal window and has counted
            // its first tick. Clicking earlier could reach a dialog that is not ready.
            if (QApplication::activeModalWidget() != &dialog
                || dialog.findChild<QLabel *>("count")->text() != "1")
                return;
            // Stopped before the clicks, so that the answer is given once and a further timeout
            // cannot toggle the box back.
            answer.stop();
            for (QCheckBox *box : dialog.findChildren<QCheckBox *>("lesson")) {
                if (box->text() == "Lesson 6001")
                    QVERIFY(box->isChecked() && !box->isEnabled());
                // Clicks 6 px from the left edge, on the tick mark itself. A check box reacts only
                // over its mark and label, so the middle of a wide one may be dead space.
                if (box->text() == "Lesson 6004")
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            }
            QTest::mouseClick(dialog.findChild<QPushButton *>("download"), Qt::LeftButton);
        });
        answer.start(0);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QList<LessonDownload> chosen;
        for (const qcorvane::LessonDisplayInfo &lesson : dialog.checkedLessons())
            chosen << addedLesson(lesson.classId, lesson.lessonId, lesson.unitId);
        // 6003 and 6004. The ticked but fixed 6001 is left out, so a lesson that already has a
        // record is not added twice.
        QCOMPARE(chosen.size(), 2);
        m_model->addDownloads(chosen);
        QVERIFY(m_widget->manager()->isDownloading(kClass, 6003));
        QVERIFY(m_widget->manager()->isDownloading(kClass, 6004));
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isFinished(), 4 * kWaitMs);
        // The two new lessons join 6001, which was downloaded before the dialog opened.
        QCOMPARE(downloaded()->lessonItems().size(), 3);
        QCOMPARE(record(6004).coursewareId, sharedCoursewareOf(6004));
    }

    // Paused by a click on the row and by "pause", started again by a click and by "start".
    void pausedAndResumed()
    {
        // Without an answer from the lesson service both lessons stay in Downloading until the
        // test pauses them.
        silenceLessonInfo();
        QSignalSpy counts(m_widget, &LessonDownloadManangerWidget::downloadingCountChanged);
        m_model->addDownloads(addedLessons({ 6001, 6002 }));
        // The row and its button are used across several status changes: a paused or resumed
        // lesson keeps its row, which is updated in place.
        auto *first = downloadingRow(downloading(), 6001);
        auto *button = first->findChild<QPushButton *>("status");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(labelText(first, "status"), QString("Paused"));
        // The icon names the action a click would take, so a paused row shows "downloading" and a
        // running one "paused".
        QCOMPARE(StatusPicture(button).icon(), QString("downloading"));
        // Pausing has to reach the queue as well as the record, or the lesson would go on holding
        // its slot.
        QVERIFY(!m_widget->manager()->isDownloading(kClass, 6001));
        QCOMPARE(counts.last().first().toInt(), 1);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(record(6001).downloadStatus, LessonDownload::Downloading);
        QCOMPARE(StatusPicture(button).icon(), QString("paused"));
        QCOMPARE(badge()->text(), QString("2"));

        click(downloading(), "pause");
        QCOMPARE(record(6001).downloadStatus, LessonDownload::Paused);
        QCOMPARE(record(6002).downloadStatus, LessonDownload::Paused);
        QVERIFY(!badge()->isVisible());
        QCOMPARE(counts.last().first().toInt(), 0);
        // Starts both paused lessons again, and the count goes from 0 back to 2 as both find a
        // free slot.
        click(downloading(), "start");
        QVERIFY(m_widget->manager()->isDownloading(kClass, 6001));
        QCOMPARE(labelText(downloadingRow(downloading(), 6002), "status"),
                 QString("Downloading0.0%"));
        QCOMPARE(counts.last().first().toInt(), 2);
        // Leaves no download running when the page is destroyed.
        click(downloading(), "pause");
    }

    // After a check, each list shows what the services said; a changed lesson is downloaded
    // again and comes back finished and playable.
    void theCheckMarksTheLists_data()
    {
        // The finding selects which replies the test alters. The next three columns describe
        // lesson 6002 in the downloaded list, the last one the paused 6004 in the downloading
        // list.
        QTest::addColumn<QString>("finding");
        QTest::addColumn<QString>("downloadedText");
        QTest::addColumn<bool>("playEnabled");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("downloadingText");
        QTest::newRow("expired class") << "expired"
                                       << "expired class" << false << false << "Invalid class";
        QTest::newRow("invalid lesson") << "invalid"
                                        << "invalid lesson" << false << false << "Invalid lesson";
        // 6004 still reads "Paused" here: it was never downloaded, so there is no stored
        // courseware that could be out of date. An expired class or an invalid lesson marks it all
        // the same.
        QTest::newRow("changed courseware") << "changed"
                                            << "content changed" << false << true << "Paused";
    }
    void theCheckMarksTheLists()
    {
        QFETCH(QString, finding);
        QFETCH(QString, downloadedText);
        QFETCH(bool, playEnabled);
        QFETCH(bool, changed);
        QFETCH(QString, downloadingText);
        QVERIFY(download({ 6001, 6002 }));
        // Set only after the first two lessons are complete, so that 6004 starts but cannot finish
        // before the click below pauses it.
        silenceLessonInfo();
        m_model->addDownloads(addedLessons({ 6004 }));
        click(downloadingRow(downloading(), 6004), "status");
        QCOMPARE(record(6004).downloadStatus, LessonDownload::Paused);

        const QByteArray expired = QString(R"({"status":0,"data":[{"classId":%1,)"
                                           R"("courseWareNeverExpire":false,)"
                                           R"("expiredDate":"2020-01-01T00:00:00Z"}]})")
                                       .arg(kClass)
                                       .toUtf8();
        // Replaces the silence set above, so lesson information is answered again. It captures by
        // value because it can stay installed until cleanup(), when the locals of this test are
        // already gone.
        m_school->lessons.setTamper([=](const RecordedRequest &request, ScriptedReply honest) {
            if (finding == "expired" && request.path == kExpiryPath)
                return ScriptedReply::json(expired);
            const QString lesson = request.query.queryItemValue("lessonId");
            // Only 6002 and 6004 are refused, one for each list; 6001 gets its honest answer.
            if (finding == "invalid" && request.path == kLessonInfoPath
                && (lesson == "6002" || lesson == "6004"))
                return localschool::serviceRefusal(40001, "gone");
            return honest;
        });
        if (finding == "changed") {
            m_school->content.setTamper(
                [this](const RecordedRequest &request, int, ScriptedReply honest) {
                    // Only the HEAD request for the courseware of 6002 is altered; other content
                    // requests get the honest reply.
                    if (request.method != "HEAD" || !request.path.endsWith("cw-2"))
                        return honest;
                    ScriptedReply later = honest;
                    // The headers are rebuilt without Last-Modified, compared without regard to
                    // case, so that the reply does not carry both the old and the new time.
                    later.headers.clear();
                    for (const auto &header : honest.headers) {
                        if (header.first.compare("Last-Modified", Qt::CaseInsensitive) != 0)
                            later.headers << header;
                    }
                    // HTTP dates need English day and month names, which the C locale gives
                    // whatever the locale of the machine. One day after m_changed is newer than
                    // the downloaded copy.
                    return later.withHeader(
                        "Last-Modified",
                        QLocale::c()
                            .toString(m_changed.addDays(1), "ddd, dd MMM yyyy hh:mm:ss 'GMT'")
                            .toUtf8());
                });
        }
        QSignalSpy changes(m_model.get(), &qcorvane::LessonDownloadList::lessonChanged);
        // Asks for a second check right behind the first. The wait then lasts until the page has
        // no check task left among its children, so the findings are in when the rows are read.
        m_widget->checkLessons();
        m_widget->checkLessons();
        QTRY_VERIFY_WITH_TIMEOUT(!m_widget->findChild<qcorvane::CheckDownloadLessonsTask *>(),
                                 kWaitMs);
        auto *row = downloadedRow(downloaded(), 6002);
        QCOMPARE(labelText(row, "status"), downloadedText);
        QCOMPARE(row->findChild<QPushButton *>("play")->isEnabled(), playEnabled);
        // isHidden() reads the button's own state, so it works even when the downloaded list is
        // not the open tab. For a changed courseware the "failure" button takes the place of
        // "play".
        QCOMPARE(row->findChild<QPushButton *>("play")->isHidden(), changed);
        QCOMPARE(row->findChild<QPushButton *>("failure")->isHidden(), !changed);
        QCOMPARE(labelText(downloadingRow(downloading(), 6004), "status"), downloadingText);
        if (!changed)
            return;
        // The new download needs honest answers again, or it would meet the altered replies.
        m_school->lessons.setTamper(nullptr);
        m_school->content.setTamper(nullptr);
        // The click moves 6002 from the downloaded list to the downloading list. The old row
        // pointer must not be used after this, which is why the row is looked up anew once the
        // download has finished.
        click(row, "failure");
        QVERIFY(!downloadedRow(downloaded(), 6002));
        QVERIFY(downloadingRow(downloading(), 6002));
        QTRY_VERIFY_WITH_TIMEOUT(record(6002).downloadStatus == LessonDownload::Finished, kWaitMs);
        row = downloadedRow(downloaded(), 6002);
        QVERIFY(row);
        // Queuing the lesson again clears the mark, and the finished download leaves it cleared.
        QCOMPARE(record(6002).contentStatus, LessonDownload::Valid);
        QVERIFY(row->findChild<QPushButton *>("play")->isEnabled());
        QVERIFY(!row->findChild<QPushButton *>("play")->isHidden());
        QVERIFY(!downloadingRow(downloading(), 6002));
    }

    // Downloading a changed lesson again while the lesson service fails leaves the record
    // failed with what its last download gave it, in memory and on file.
    void aFailedDownloadKeepsTheRecord()
    {
        QVERIFY(download({ 6001 }));
        // A later date marks the finished lesson as changed, which brings up the "failure" button
        // clicked below.
        m_model->setLessonLastModifiedDate(m_model->indexOf(kClass, 6001), m_changed.addDays(1));
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            return request.path == kLessonInfoPath ? localschool::serviceRefusal(50010, "down")
                                                   : honest;
        });
        // Taken after the mark, because setting the date also changes lastModified. The comparison
        // then covers only what the failed download did.
        const LessonDownload before = record(6001);
        click(downloadedRow(downloaded(), 6001), "failure");
        QTRY_VERIFY_WITH_TIMEOUT(record(6001).downloadStatus == LessonDownload::Failure, kWaitMs);
        QCOMPARE(labelText(downloadingRow(downloading(), 6001), "status"), QString("Failure"));
        // Runs the same checks on the record in memory and on the one read back from the file. If
        // the stored row were missing, value(0) would give a default record and the courseware
        // check would fail.
        for (const LessonDownload &kept :
             { record(6001),
               qcorvane::DownloadStorage::getDownloads(m_school->userId()).value(0) }) {
            QCOMPARE(kept.coursewareId, QString("cw-1"));
            QCOMPARE(kept.coursewareLang, QString("en"));
            QCOMPARE(kept.lastModified, before.lastModified);
        }
    }

    // One lesson at a time, asked or not: the files go only when the box said so and no other
    // record names them; all at once, the list ends on its prompt.
    void removingLeavesTheFilesAsTheBoxSaid_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("lessonId");
        QTest::addColumn<bool>("recordGone");
        QTest::addColumn<bool>("filesKept");
        // Declining keeps both record and files, "keep" drops only the record, and "delete" drops
        // both. With the question switched off, removal acts like "delete".
        QTest::newRow("declined") << true << "cancel" << 6002 << false << true;
        QTest::newRow("records only") << true << "keep" << 6002 << true << true;
        QTest::newRow("with the files") << true << "delete" << 6002 << true << false;
        // The answer allows deleting the files, yet they stay, because 6005 still names the same
        // courseware as 6001.
        QTest::newRow("shared courseware") << true << "delete" << 6001 << true << true;
        QTest::newRow("not asked") << false << "" << 6002 << true << false;
    }
    void removingLeavesTheFilesAsTheBoxSaid()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, answer);
        QFETCH(int, lessonId);
        QFETCH(bool, recordGone);
        QFETCH(bool, filesKept);
        QVERIFY(download({ 6001, 6002, 6005 }));
        qcorvane::GlobalSettings::instance()->downloadSettings.confirmOnDelete = confirm;
        QString question;
        // Has to exist before the click, because the question is answered while the click is still
        // being handled. With confirmOnDelete off no question is caught and the text stays empty.
        ConfirmAnswer answering(answer, &question);
        click(downloadedRow(downloaded(), lessonId), "remove");
        QCOMPARE(question, confirm ? QString("Are you sure to delete this download?") : QString());
        QCOMPARE(m_model->indexOf(kClass, lessonId) < 0, recordGone);
        QCOMPARE(!downloadedRow(downloaded(), lessonId), recordGone);
        QCOMPARE(coursewareStored(sharedCoursewareOf(lessonId)), filesKept);

        ConfirmAnswer all("delete", &question);
        click(downloaded(), "delete");
        // Three lessons were downloaded, so the question names 2 when the first removal went
        // through and 3 when it was declined.
        QCOMPARE(question,
                 confirm ? QString("Are you sure to delete %1 downloads?").arg(recordGone ? 2 : 3)
                         : QString());
        QVERIFY(m_model->downloads().isEmpty());
        // With 6001 and 6005 both gone, no record names cw-1 any more. The folder of 6002 is not
        // checked, since the "records only" row has kept it on purpose.
        QVERIFY(!coursewareStored("cw-1"));
        QVERIFY(downloaded()->prompt()->isVisibleTo(downloaded()));
        QCOMPARE(downloaded()->prompt()->findChild<QLabel *>("prompt_label")->text(),
                 QString("no download"));
    }

    // The rows are the user's own: a new user's token shows that user's records only, the
    // same user's new token reloads nothing but reaches the queue.
    void aNewUserSeesOnlyTheirOwn()
    {
        QVERIFY(download({ 6003 }));
        const int other = m_school->userId() + 1;
        // Written straight to the storage, so the model knows nothing of these rows until it loads
        // the other user.
        QVERIFY(qcorvane::DownloadStorage::insertDownloads(
            { addedLesson(kClass, 6101), addedLesson(kClass, 6102) }, other));
        QSignalSpy counts(m_widget, &LessonDownloadManangerWidget::downloadingCountChanged);
        QSignalSpy resets(m_model.get(), &qcorvane::LessonDownloadList::modelReset);
        // The token is the same as before, so it is the new user id alone that reloads the list.
        m_widget->setToken(other, m_token);
        QCOMPARE(downloading()->items().size(), 2);
        QVERIFY(downloaded()->lessonItems().isEmpty());
        // Rows that were never finished come back paused, and paused lessons are listed but not
        // counted.
        QCOMPARE(counts.last().first().toInt(), 0);
        m_widget->setToken(other, "new-token");
        // The one reset is from the change of user; the new token went to the transport's headers
        // without another.
        QCOMPARE(resets.count(), 1);
        QVERIFY(m_widget->manager()->transport()->headers.values().contains("new-token"));
        // cleanup() removes only the rows of the user then loaded, so the other user's rows have
        // to go here.
        for (int i = m_model->downloads().size() - 1; i >= 0; --i)
            m_model->removeDownload(i);

        // Going back shows that 6003 survived in the file, and lets cleanup() find it.
        m_widget->setToken(m_school->userId(), m_token);
        QVERIFY(downloading()->items().isEmpty());
        QCOMPARE(downloaded()->lessonItems().size(), 1);
        QCOMPARE(downloaded()->lessonItems().first()->lessonId(), 6003);
    }

    // Above 99 the badge reads "99+"; it sits on the tab's right edge and goes at 0.
    void theBadgeCounts()
    {
        silenceLessonInfo();
        QSignalSpy counts(m_widget, &LessonDownloadManangerWidget::downloadingCountChanged);
        QList<int> ids;
        // 8001 to 8100 are 100 lessons, one more than the badge can show as a plain number. Four
        // run and 96 wait, and all of them count.
        for (int id = 8001; id <= 8100; ++id)
            ids << id;
        m_model->addDownloads(addedLessons(ids));
        QCOMPARE(badge()->text(), QString("99+"));
        // Only the badge text is capped; the signal carries the true number.
        QCOMPARE(counts.last().first().toInt(), 100);
        m_model->removeDownload(kClass, 8100);
        QCOMPARE(badge()->text(), QString("99"));
        QCOMPARE(counts.last().first().toInt(), 99);
        auto *tab = m_widget->findChild<QPushButton *>("tab");
        // Half the badge lies beyond the tab's right edge, so its position depends on its width
        // and has to follow when the text changes.
        QCOMPARE(badge()->pos(), QPoint(tab->geometry().right() - badge()->width() / 2, 6));
        QVERIFY(badge()->width() >= 16);
        click(downloading(), "pause");
        QVERIFY(!badge()->isVisible());
        QCOMPARE(counts.last().first().toInt(), 0);
    }

    // The badge's placement after a resize and the finish toast go with the page.
    void timersGoWithTheWidget()
    {
        m_window->resize(600, 500);
        m_model->addDownloads(addedLessons({ 6003 }));
        // Stops the real download, after which the record is set to Failure by hand. Nothing waits
        // or downloads then, which is the condition for the toast.
        m_widget->manager()->cancelAll();
        m_model->setDownloadStatus(0, LessonDownload::Failure);
        // Called directly with an error code, as the queue would report a failed job. The toast
        // appears at once, for a failure as well as a success.
        m_widget->onDownloadFinished(record(6003), 1, "stopped");
        QCOMPARE(m_window->findChildren<qcorvane::LessonDownloadFinishToast *>().size(), 1);
        // Destroys the page while its timers may still be pending. cleanup() resets the window
        // again, which does nothing on an empty pointer.
        m_window.reset();
        // Keeps the event loop running for at least 20 ms after the page is gone. A timer still
        // aimed at it would fire in that time and bring the test down.
        QTimer after;
        after.setSingleShot(true);
        QSignalSpy fired(&after, &QTimer::timeout);
        after.start(20);
        QVERIFY(fired.wait(1000));
    }

    // Play hands the host the record with its position in milliseconds; the tabs switch lists.
    void playAndTabs()
    {
        // 6002 is the lesson with a play position other than zero, so a lost or unconverted
        // position would show below.
        QVERIFY(download({ 6002 }));
        QSignalSpy plays(m_widget, &LessonDownloadManangerWidget::playRequested);
        m_widget->setCurrentView(qcorvane::DownloadedView);
        QVERIFY(downloaded()->isVisible());
        QVERIFY(!downloading()->isVisible());
        click(downloadedRow(downloaded(), 6002), "play");
        QCOMPARE(plays.count(), 1);
        const auto lesson = plays.first().first().value<qcorvane::LessonInfo>();
        QCOMPARE(lesson.lessonId, 6002);
        QCOMPARE(lesson.coursewareId, QString("cw-2"));
        // The 7 seconds from the service were turned into milliseconds when the lesson was
        // downloaded. A LessonInfo from this signal is therefore in milliseconds, while one from
        // the service is in seconds.
        QCOMPARE(lesson.playPosition, 7000);
        m_widget->setCurrentView(qcorvane::DownloadingView);
        QVERIFY(downloading()->isVisible());
        QVERIFY(!downloaded()->isVisible());
    }
};

// Widgets need a full QApplication, unlike the list test, which runs without a GUI.
QTEST_MAIN(LessonDownloadManangerWidgetTest)
#include "tst_lessondownloadmanangerwidget.moc"
