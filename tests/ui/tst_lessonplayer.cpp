// The lesson player over the real courseware player, its engine and store, against the sample
// school's class on the local school service: where a lesson opens, the renewed user sign, and
// which study time reaches the service when.
#include "lessondownloadlist.h"
#include "lessonplayer.h"
#include "lessonschool.h"
#include "logstream.h"

#include "player.h"
#include "playersettings.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::LessonInfo;
using qcorvane::LessonPlayer;

namespace {

// Plays the sample lesson through a LessonPlayer whose window is rebuilt for each case, while a
// local server records the requests and answers them. A case changes one thing, such as the stored
// position, the status or delay of the progress reply or the network state, and then compares what
// the server received with the durations the player counts. Time not yet reported is
// totalPlayDuration() minus reportPlayDuration(). The school, the download list and the saved
// player settings outlive a case, so init() resets what it can and the cases set the rest
// themselves.
const QByteArray kProgressPath = "/v1/lessonplay/progress";
const QByteArray kResultPath = "/learningRecords/submitStudyInfo";
const QByteArray kLessonInfoPath = "/v1/lessonplay/play";
const QByteArray kContentPath = "/courseware_contents/";
// The summary page: the last page of the sample lesson's second story.
constexpr int kSummaryStoryId = 2;
constexpr int kSummaryPageId = 2003;

} // namespace

class LessonPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWhereLeft_data();
    void opensWhereLeft();
    void finishedLessonOpensFromItsStart_data();
    void finishedLessonOpensFromItsStart();
    void renewsRefusedSign();
    void progressCarriesUnconfirmedTime_data();
    void progressCarriesUnconfirmedTime();
    void summaryPage_data();
    void summaryPage();
    void networkReturn();
    void resultInFlight();
    void evaluationCheck_data();
    void evaluationCheck();
    void closingSubmissionKeptUntilConfirmed();
    void lateReplyOfClosedLesson();
    void closeSavesPlayerSettings();
    void closeRecordsStudyState_data();
    void closeRecordsStudyState();

private:
    kivqplayer::Player *player() const { return m_window->findChild<kivqplayer::Player *>(); }
    bool open(const LessonInfo &info, bool offline = false);
    // Waits until at least ms of play are not yet reported.
    bool played(qint64 ms);
    int requestsTo(const QByteArray &path) const;
    void goOfflineAndBack(int flaps = 1);
    // Opens the first lesson where its record says it was left: seconds online, milliseconds
    // in the download record offline. The position the open ended at, -1 when it did not open.
    qint64 openStored(bool offline, int stored);
    // The first lesson's first story, once learnt.
    qint64 storyDurationMs();

    // Members are destroyed in reverse order, so the window and its player go before the download
    // list and the school whose addresses the player was given.
    LessonSchool m_school;
    std::unique_ptr<qcorvane::LessonDownloadList> m_downloads;
    std::unique_ptr<QWidget> m_window;
    // Built for m_window in init(); cleanup() deletes only the window, so don't use this pointer
    // between cleanup() and the next init().
    LessonPlayer *m_lessonPlayer = nullptr;
    // 0 means not measured yet. It is kept across cases, as the story is the same for all of them.
    qint64 m_storyDurationMs = 0;
    // The progress route reads this and the delay when a request arrives, so a case can change
    // them while a lesson is open.
    int m_progressStatus = 200;
    int m_progressDelayMs = 0;
    QStringList m_log;
};

void LessonPlayerTest::initTestCase()
{
    QString error;
    QVERIFY2(m_school.start(&error), qPrintable(error));
    QVERIFY2(m_school.download(m_school.lessonInfo(m_school.firstLessonId).coursewareId, &error),
             qPrintable(error));
    // Taken before the route is set, so that the route can still pass a request on to the
    // service's usual answer.
    const auto honest = m_school.server.fallback();
    m_school.server.route(kProgressPath, [this, honest](const RecordedRequest &request) {
        // A refusal returns before the usual handler runs, so that submission has to be looked up
        // in the server's request list rather than in the service's progress().
        if (m_progressStatus != 200)
            return ScriptedReply::json(R"({"message":"The service is down."})", m_progressStatus);
        ScriptedReply reply = honest(request);
        reply.delayMs = m_progressDelayMs;
        return reply;
    });
    qcorvane::installLogHandler({ [this](int, const QString &text) { m_log << text; }, this });
    // The lesson was downloaded before: its record is in "corvane.dat".
    m_downloads = std::make_unique<qcorvane::LessonDownloadList>();
    m_downloads->reload(m_school.user.tokenCookie.userId);
    qcorvane::LessonDownload download;
    // The cast assigns only the LessonInfo part; the fields that LessonDownload adds keep their
    // defaults until they are set below.
    static_cast<LessonInfo &>(download) = m_school.lessonInfo(m_school.firstLessonId);
    download.downloadStatus = qcorvane::LessonDownload::Finished;
    m_downloads->addDownloads({ download });
}

void LessonPlayerTest::init()
{
    m_progressStatus = 200;
    m_progressDelayMs = 0;
    // The offline row of summaryPage() leaves the network off. It comes back before the new player
    // exists, so that player doesn't see it as a network return.
    m_school.user.notifyNetworkState(true);
    m_school.lessons.setEvaluated(true);
    m_school.lessons.setLessonState(m_school.firstLessonId, 0, 0);
    m_window = std::make_unique<QWidget>();
    m_window->resize(1024, 700);
    m_lessonPlayer
        = new LessonPlayer(&m_school.user, &m_school.client, m_downloads.get(), m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(m_lessonPlayer->view());
    m_window->show();
    // Cleared last, so that requests and log lines from building the player, or from closing the
    // lesson before, are not counted in this case.
    m_school.server.clearRequests();
    m_log.clear();
}

void LessonPlayerTest::cleanup()
{
    m_lessonPlayer->closeLesson();
    m_window.reset();
}

// True only when openFinished carried 0 and the lesson then started to play within kWaitMs.
bool LessonPlayerTest::open(const LessonInfo &info, bool offline)
{
    QSignalSpy opened(m_lessonPlayer, &LessonPlayer::openFinished);
    m_lessonPlayer->openLesson(info, offline);
    // The signal may already have come during openLesson(). wait() looks only for a further
    // emission, so without the isEmpty() check it would run into its time limit.
    if ((opened.isEmpty() && !opened.wait(3 * kWaitMs)) || opened.first().at(0).toInt() != 0) {
        qWarning() << "the lesson did not open:" << opened;
        return false;
    }
    return QTest::qWaitFor([this] { return m_lessonPlayer->isPlaying(); }, kWaitMs);
}

bool LessonPlayerTest::played(qint64 ms)
{
    // That much play has to pass before the condition can hold, so the limit grows with ms and
    // kWaitMs is the slack on top.
    return QTest::qWaitFor(
        [&] { return player()->totalPlayDuration() - player()->reportPlayDuration() >= ms; },
        ms + kWaitMs);
}

// Matches the path anywhere in the request's path, so kContentPath counts every file below it.
// kLessonInfoPath does not match the progress path, as they part after "/v1/lessonplay/p".
int LessonPlayerTest::requestsTo(const QByteArray &path) const
{
    int count = 0;
    for (const RecordedRequest &request : m_school.server.requests())
        count += request.path.contains(path) ? 1 : 0;
    return count;
}

// The changes follow each other without a return to the event loop, so delayed work started by one
// return is still pending at the next. The network ends up on.
void LessonPlayerTest::goOfflineAndBack(int flaps)
{
    for (int i = 0; i < flaps; ++i) {
        m_school.user.notifyNetworkState(false);
        m_school.user.notifyNetworkState(true);
    }
}

void LessonPlayerTest::opensWhereLeft_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("stored");
    QTest::addColumn<qint64>("startMs");

    // The unit depends on the source: 12 online and 12000 offline both start at 12000 ms. The row
    // with 125 would start at 0 if the download record were taken for whole seconds.
    QTest::newRow("online, seconds") << false << 12 << qint64(12000);
    QTest::newRow("online, negative") << false << -4 << qint64(0);
    QTest::newRow("offline, milliseconds") << true << 12000 << qint64(12000);
    QTest::newRow("offline, a few milliseconds") << true << 125 << qint64(125);
}

qint64 LessonPlayerTest::openStored(bool offline, int stored)
{
    const int classId = m_school.lessons.schoolClass().classId;
    LessonInfo info;
    if (offline) {
        // The download record, where closing a lesson leaves its position.
        m_downloads->updateStudyState(classId, m_school.firstLessonId, qcorvane::Learning, stored);
        info = m_downloads->downloads().at(m_downloads->indexOf(classId, m_school.firstLessonId));
    } else {
        m_school.lessons.setLessonState(m_school.firstLessonId, stored, 1);
        info = m_school.lessonInfo(m_school.firstLessonId);
    }
    // Setting up the record may have made requests; the caller counts only those of the open
    // itself.
    m_school.server.clearRequests();
    qint64 openedAt = -1;
    // The position is read inside the signal, because the lesson plays on at once and a later
    // reading would be past the start.
    const QMetaObject::Connection seen
        = connect(m_lessonPlayer, &LessonPlayer::openFinished, this,
                  [&] { openedAt = m_lessonPlayer->currentPosition(); });
    const bool playing = open(info, offline);
    // The lambda writes to a local variable, so the connection must not outlive this call.
    disconnect(seen);
    return playing ? openedAt : -1;
}

// Opens the lesson online at 0, reads the length and closes it again so that the caller can open
// it afresh. If that open fails the result stays 0, and the next call tries again.
qint64 LessonPlayerTest::storyDurationMs()
{
    if (m_storyDurationMs == 0 && openStored(false, 0) == 0) {
        m_storyDurationMs = player()->duration();
        m_lessonPlayer->closeLesson();
    }
    return m_storyDurationMs;
}

void LessonPlayerTest::opensWhereLeft()
{
    QFETCH(bool, offline);
    QFETCH(int, stored);
    QFETCH(qint64, startMs);

    QCOMPARE(openStored(offline, stored), startMs);
    // Offline no content may be requested at all; online there has to be at least one request.
    QCOMPARE(requestsTo(kContentPath) == 0, offline);
    // It plays by itself.
    QTRY_VERIFY_WITH_TIMEOUT(m_lessonPlayer->currentPosition() > startMs, kWaitMs);
}

void LessonPlayerTest::finishedLessonOpensFromItsStart_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<qint64>("beforeEndMs");
    QTest::addColumn<bool>("fromStart");

    QTest::newRow("online, at its end") << false << qint64(0) << true;
    QTest::newRow("online, a second before its end") << false << qint64(1000) << false;
    QTest::newRow("offline, at its end") << true << qint64(0) << true;
    QTest::newRow("offline, past its end") << true << qint64(-5000) << true;
    QTest::newRow("offline, a second before its end") << true << qint64(1000) << false;
}

// A lesson left at its end opens from its start and plays; one left before it stays there.
void LessonPlayerTest::finishedLessonOpensFromItsStart()
{
    QFETCH(bool, offline);
    QFETCH(qint64, beforeEndMs);
    QFETCH(bool, fromStart);

    const qint64 endMs = storyDurationMs();
    // Keeps the rows a second before the end apart from a start at 0: with 2001 ms, the online one
    // still stores 1 and opens at 1000 ms.
    QVERIFY(endMs > 2000);
    // The lesson services keep whole seconds.
    const int stored = int(offline ? endMs - beforeEndMs : (endMs - beforeEndMs) / 1000);
    // With a story of 60500 ms, the online end is stored as 60 and has to open at 0 although 60 s
    // is 500 ms short of it. A second earlier is stored as 59 and opens at 59000 ms. Offline,
    // 65500 is past the end and opens at 0 too.
    const qint64 startMs = fromStart ? 0 : (offline ? stored : stored * 1000);
    QCOMPARE(openStored(offline, stored), startMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_lessonPlayer->currentPosition() > startMs, kWaitMs);
    QVERIFY(m_lessonPlayer->isPlaying());
}

void LessonPlayerTest::renewsRefusedSign()
{
    LessonInfo info = m_school.lessonInfo(m_school.firstLessonId);
    // Cleared after the lesson's info was made, so that the single request counted below is the
    // one that renews the sign.
    m_school.server.clearRequests();
    info.userSign = QStringLiteral("a-sign-long-expired");
    QVERIFY(open(info));
    QCOMPARE(requestsTo(kLessonInfoPath), 1);
    QVERIFY(m_log.contains(QStringLiteral("corvane: reset authentication")));
}

void LessonPlayerTest::progressCarriesUnconfirmedTime_data()
{
    QTest::addColumn<int>("firstStatus");
    QTest::newRow("first confirmed") << 200;
    QTest::newRow("first refused") << 500;
}

// Plays, pauses and plays again, with the first submission confirmed or refused. Refused time has
// to be carried by the next submission that succeeds; confirmed time must not be sent twice.
void LessonPlayerTest::progressCarriesUnconfirmedTime()
{
    QFETCH(int, firstStatus);

    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    const qint64 reportedBefore = player()->reportPlayDuration();
    QSignalSpy submitted(m_lessonPlayer, &LessonPlayer::studyProgressSubmitted);
    m_progressStatus = firstStatus;
    QVERIFY(played(1000));
    // Pausing submits the progress by itself; the case calls submitStudyProgress() only further
    // down.
    m_lessonPlayer->pause();
    QVERIFY(submitted.wait(kWaitMs));
    QCOMPARE(submitted.first().at(0).toInt() == 0, firstStatus == 200);
    const qint64 firstTotal = player()->totalPlayDuration();
    // Paused and confirmed: under a second more to report, nothing is sent.
    QCOMPARE(m_lessonPlayer->submitStudyProgress(), firstStatus != 200);
    // The status is still 500 here, so this repeat is refused as well. That is why the refused row
    // expects three submissions below and the other two.
    if (firstStatus != 200)
        QVERIFY(submitted.wait(kWaitMs));

    m_progressStatus = 200;
    m_lessonPlayer->play();
    // After a refusal the first stretch still counts as unreported. If it was 1100 ms, the wait is
    // for 3100 ms, so both rows play two new seconds.
    QVERIFY(played(firstStatus == 200 ? 2000 : firstTotal - reportedBefore + 2000));
    m_lessonPlayer->pause();
    QTRY_COMPARE_WITH_TIMEOUT(submitted.count(), firstStatus == 200 ? 2 : 3, kWaitMs);
    QCOMPARE(submitted.last().at(0).toInt(), 0);
    const QJsonObject second = m_school.lessons.progress().constLast();
    // Where the second body starts counting: after the first stretch if that was confirmed, else
    // from before it.
    const qint64 since = firstStatus == 200 ? firstTotal : reportedBefore;
    // What the player now counts as reported is what the second body carried.
    QCOMPARE(qint64(second.value("realStudyTime").toInt()),
             (player()->reportPlayDuration() - since) / 1000);
    QVERIFY(second.value("realStudyTime").toInt() >= (firstStatus == 200 ? 2 : 3));
    // The player is paused, so its position still is the one that was sent.
    QCOMPARE(second.value("playPosition").toInt(), int(m_lessonPlayer->currentPosition() / 1000));
}

void LessonPlayerTest::summaryPage_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("online") << true;
    QTest::newRow("offline") << false;
}

void LessonPlayerTest::summaryPage()
{
    QFETCH(bool, online);

    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    QVERIFY(played(1000));
    // This only tells the user object about the network. The local server stays reachable, which
    // is how the result can arrive in the offline row while the progress is held back.
    m_school.user.notifyNetworkState(online);
    const int resultsBefore = m_school.lessons.results().size();
    player()->gotoStory(kSummaryStoryId, kSummaryPageId);
    QTRY_COMPARE_WITH_TIMEOUT(m_school.lessons.results().size(), resultsBefore + 1, kWaitMs);
    const QJsonObject result = m_school.lessons.results().constLast();
    QCOMPARE(result.value("arriveResultsPage").toBool(), true);
    // Exercise widgets not done: no exercise figures.
    QVERIFY(!result.contains("questionCount"));
    // indexOf() wants the whole line to match, hence the trailing ".*", and gives -1 for none. The
    // log shows the order in which the two submissions were started.
    const int submittedResult
        = m_log.indexOf(QRegularExpression("corvane: submit study result [0-9].*"));
    const int submittedProgress
        = m_log.indexOf(QRegularExpression("corvane: submit study progress .*"));
    QVERIFY(submittedResult >= 0);
    if (online) {
        QVERIFY(submittedProgress > submittedResult);
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(kProgressPath), 1, kWaitMs);
    } else {
        QCOMPARE(submittedProgress, -1);
        QCOMPARE(requestsTo(kProgressPath), 0);
    }
}

void LessonPlayerTest::networkReturn()
{
    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    // A result is submitted only for a learned lesson, and this case counts on one result and one
    // progress request.
    player()->setLearned(true);
    QVERIFY(played(1000));
    const qint64 reportedBefore = player()->reportPlayDuration();
    QElapsedTimer sinceReturn;
    sinceReturn.start();
    // A network that flaps again before the first delay is over leaves one submission of
    // each.
    goOfflineAndBack(2);
    // Falls in the middle of the delay started by the flaps above, so a delay that did not absorb
    // it would lead to a second pair of requests.
    QTimer::singleShot(kNetworkReturnMs / 2, this, [this] { goOfflineAndBack(1); });
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(kProgressPath), 1, kWaitMs);
    // The request is recorded before its reply is handled; the reported time moves only with the
    // reply, so the comparison has to wait for it.
    QTRY_VERIFY_WITH_TIMEOUT(player()->reportPlayDuration() > reportedBefore, kWaitMs);
    QCOMPARE(qint64(m_school.lessons.progress().constLast().value("realStudyTime").toInt()),
             (player()->reportPlayDuration() - reportedBefore) / 1000);
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(kResultPath), 1, kWaitMs);
    QVERIFY(sinceReturn.elapsed() >= kNetworkReturnMs);
    // One request of each kind is expected. Three further delays pass to show that no third
    // request follows.
    QVERIFY(
        !QTest::qWaitFor([this] { return requestsTo(kProgressPath) + requestsTo(kResultPath) > 2; },
                         3 * kNetworkReturnMs));
}

void LessonPlayerTest::resultInFlight()
{
    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    // The cases before this one played the lesson, and a slow run may have studied half of it.
    player()->setLearned(false);
    QVERIFY2(!m_lessonPlayer->submitStudyResult(), "not learned yet");
    player()->setLearned(true);
    QSignalSpy submitted(m_lessonPlayer, &LessonPlayer::studyResultSubmitted);
    QVERIFY(m_lessonPlayer->submitStudyResult());
    // No event loop runs between the two calls, so the first reply can't have been handled yet and
    // the second call has to be turned down.
    QVERIFY(!m_lessonPlayer->submitStudyResult());
    QVERIFY(submitted.wait(kWaitMs));
    QVERIFY(m_lessonPlayer->submitStudyResult());
}

void LessonPlayerTest::evaluationCheck_data()
{
    QTest::addColumn<bool>("evaluated");
    QTest::newRow("still to evaluate") << false;
    QTest::newRow("evaluated") << true;
}

void LessonPlayerTest::evaluationCheck()
{
    QFETCH(bool, evaluated);

    m_school.lessons.setEvaluated(evaluated);
    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    QTRY_COMPARE_WITH_TIMEOUT(player()->hasEvaluated(), evaluated, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(requestsTo("/webapi/v1/satisfaction/check/menteeEvaluate") >= 1,
                             kWaitMs);
    // In the row still to evaluate, the first check can pass before the service was asked at all.
    // Repeating it after the request was seen makes it count.
    QCOMPARE(player()->hasEvaluated(), evaluated);
}

void LessonPlayerTest::closingSubmissionKeptUntilConfirmed()
{
    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    QVERIFY(played(1000));
    // Read while the lesson still plays. With 1400 ms here, the closing body may say 1 or, if play
    // went on past 2000 ms, 2.
    const qint64 unreported = player()->totalPlayDuration() - player()->reportPlayDuration();
    QSignalSpy submitted(m_lessonPlayer, &LessonPlayer::studyProgressSubmitted);
    m_progressStatus = 500;
    m_lessonPlayer->closeLesson();
    QVERIFY(submitted.wait(kWaitMs));
    QVERIFY(submitted.first().at(0).toInt() != 0);
    const QList<RecordedRequest> refused = m_school.server.requests();
    const auto failed = std::find_if(refused.begin(), refused.end(), [](const RecordedRequest &r) {
        return r.path == kProgressPath;
    });
    QVERIFY(failed != refused.end());
    const QByteArray body = failed->body;
    // All the time not yet reported, up to what played while the lesson closed.
    const int closing = QJsonDocument::fromJson(body).object().value("realStudyTime").toInt();
    QVERIFY(closing >= unreported / 1000 && closing <= unreported / 1000 + 1);

    m_progressStatus = 200;
    const int before = m_school.lessons.progress().size();
    // The network's return is what sends the kept submission again, and its body has to equal the
    // refused one field by field.
    goOfflineAndBack();
    QTRY_COMPARE_WITH_TIMEOUT(m_school.lessons.progress().size(), before + 1, kWaitMs);
    QCOMPARE(m_school.lessons.progress().constLast(), QJsonDocument::fromJson(body).object());
    // Confirmed, so dropped: the network's next return sends nothing again.
    goOfflineAndBack();
    // Two progress requests are already recorded, the refused one and its repeat; a third would
    // mean the submission was kept after it was confirmed.
    QVERIFY(
        !QTest::qWaitFor([this] { return requestsTo(kProgressPath) > 2; }, 3 * kNetworkReturnMs));
}

// A reply that belongs to a closed lesson must neither count as reported time of the lesson open
// now nor release that lesson's own submission.
void LessonPlayerTest::lateReplyOfClosedLesson()
{
    const LessonInfo info = m_school.lessonInfo(m_school.firstLessonId);
    QVERIFY(open(info));
    QVERIFY(played(1000));
    // Each reply comes long after the next lesson has started to play.
    m_progressDelayMs = 4000;
    QVERIFY(m_lessonPlayer->submitStudyProgress());
    m_lessonPlayer->closeLesson();
    QVERIFY(open(info));
    QVERIFY(played(1000));
    const qint64 reported = player()->reportPlayDuration();
    // The closed lesson's submission is still unanswered, yet it does not block the open lesson
    // from sending its own.
    QVERIFY(m_lessonPlayer->submitStudyProgress());
    QSignalSpy submitted(m_lessonPlayer, &LessonPlayer::studyProgressSubmitted);
    QVERIFY(submitted.wait(2 * m_progressDelayMs));
    QCOMPARE(submitted.first().at(0).toInt(), 0);
    // That was the closed lesson's: the open one's submission is still in flight.
    QVERIFY(!m_lessonPlayer->submitStudyProgress());
    QCOMPARE(player()->reportPlayDuration(), reported);
    QTRY_COMPARE_WITH_TIMEOUT(submitted.count(), 2, 2 * m_progressDelayMs);
    QVERIFY(player()->reportPlayDuration() > reported);
}

void LessonPlayerTest::closeSavesPlayerSettings()
{
    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    player()->setSpeed(1.5);
    m_lessonPlayer->closeLesson();
    // Looks for the text of the saved settings, so it depends on their being written without
    // spaces.
    QVERIFY(qcorvane::UserSettings::loadKIVPlayerSettings().contains("\"speed\":1.5"));
    QWidget next;
    // A second player in a window of its own reads the settings as it is built. They are not reset
    // afterwards, so players of later cases start at 1.5 as well.
    LessonPlayer reader(&m_school.user, &m_school.client, nullptr, &next);
    QCOMPARE(next.findChild<kivqplayer::Player *>()->settings()->speed(), 1.5);
}

void LessonPlayerTest::closeRecordsStudyState_data()
{
    QTest::addColumn<bool>("learned");
    QTest::newRow("studying") << false;
    QTest::newRow("learned") << true;
}

void LessonPlayerTest::closeRecordsStudyState()
{
    QFETCH(bool, learned);

    QVERIFY(open(m_school.lessonInfo(m_school.firstLessonId)));
    QVERIFY(played(1000));
    // Set after the playing, because play itself can turn the lesson to learned on a slow run.
    player()->setLearned(learned);
    const qint64 position = m_lessonPlayer->currentPosition();
    m_lessonPlayer->closeLesson();
    // Read back from the file by a model of its own.
    qcorvane::LessonDownloadList stored;
    stored.reload(m_school.user.tokenCookie.userId);
    const int index
        = stored.indexOf(m_school.lessons.schoolClass().classId, m_school.firstLessonId);
    QVERIFY(index >= 0);
    const qcorvane::LessonDownload &download = stored.downloads().at(index);
    QCOMPARE(download.studyStatus, learned ? qcorvane::Completed : qcorvane::Learning);
    // The position was read just before closing and the lesson was still playing, so the record
    // may be slightly ahead of it.
    QVERIFY(qAbs(download.playPosition - position) < 1000);
    QVERIFY(download.playPosition >= 1000);
}

QTEST_MAIN(LessonPlayerTest)
#include "tst_lessonplayer.moc"
