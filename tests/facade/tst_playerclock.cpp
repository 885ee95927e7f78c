// The player over a driven story clock: the learned rule, evaluation requests and their pace,
// speed, the story history, the order of the stop reports, restudy, the summary page, when
// the learning records are saved, the exercise summary and the network state.
#include "librarytest.h"
#include "schoolfixture.h"

#include "frozentime.h"

#include "bidata.h"
#include "coursewarestorage.h"
#include "playersettings.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/storyplayer.h"
#include "runtime/widgetelement.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::BIData;
using kivqplayer::Player;
using kivqplayer::PlayerPrivate;

namespace {

// The user id is part of the key of the learning records: those of courseware c1 are stored under
// "c1_u7".
const QString kUser = QStringLiteral("u7");
const QString kWidget
    = QStringLiteral("<widget id=\"201\" key=\"quiz\" canSkip=\"false\"><style/></widget>");
// Placed on the third page by learnedByAnswers, this control is what makes that page the summary
// page there.
const QString kSummary = QStringLiteral(
    "<summaryControl id=\"301\"><style/><group id=\"1\"><style/><elements><text id=\"302\">"
    "<style/></text></elements></group><group id=\"2\"><style/><elements><text id=\"303\">"
    "<style/></text></elements></group></summaryControl>");

// Only fcorrect varies in the learned rule's test, where it takes the number of answers right at
// the first try.
kivqplayer::WidgetScore score(int total, int correct, int fcorrect)
{
    kivqplayer::WidgetScore score;
    score.total = total;
    score.correct = correct;
    score.fcorrect = fcorrect;
    return score;
}

} // namespace

// Two clocks are driven by hand and must not be confused. advance() moves the story timeline, from
// which position and study time grow, while m_now is the time the player reads to space its
// evaluation requests. Each test starts with init(), usually calls open() to load XML and begin
// playing, then steps the clocks and checks getters, signals or the stored records.
class PlayerClockTest : public LibraryTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void beforeAnyOpen();
    void learnedByStudyTime_data();
    void learnedByStudyTime();
    void learnedByAnswers_data();
    void learnedByAnswers();
    void evaluationRequests();
    void speed_data();
    void speed();
    void storyHistory();
    void stopReports_data();
    void stopReports();
    void restudy_data();
    void restudy();
    void saveMoments();
    void questionInfo();
    void networkState();

private:
    // Opens the XML with the learner's stored study time; the clock is frozen and playing.
    bool open(const QString &xml, qint64 storedStudyMs = 0, int story = 0);
    kivqplayer::Courseware *courseware() const { return PlayerPrivate::get(m_player)->courseware; }
    // Steps the frozen clock by ms in steps under the clock's one-second gap.
    void advance(qint64 ms);
    QString stored() const;

    SchoolFixture *m_school = nullptr;
    Player *m_player = nullptr;
    FrozenTime *m_time = nullptr;
    qint64 m_now = 0;
};

void PlayerClockTest::init()
{
    m_school = new SchoolFixture;
    m_player = new Player(m_school->root.path(), QString(), nullptr);
    m_player->settings()->setUserId(kUser);
    PlayerPrivate *d = PlayerPrivate::get(m_player);
    // The frozen time takes hold of the timeline inside the player, so the player has to exist
    // first.
    m_time = new FrozenTime(*d->coursewarePlayer->storyPlayer()->timeline());
    m_now = 0;
    // The function reads m_now at each call, so a test changes the player's time by assigning the
    // member. The reset above keeps one test's time out of the next.
    d->now = [this] { return m_now; };
}

void PlayerClockTest::cleanup()
{
    // The player goes before the fixture because its destruction still saves learning records into
    // the fixture's folder. After saveMoments the pointer is null, and deleting null does nothing.
    delete m_player;
    delete m_time;
    delete m_school;
}

bool PlayerClockTest::open(const QString &xml, qint64 storedStudyMs, int story)
{
    // The record has to be in the store before the opening reads it. With 0 nothing is written, so
    // the courseware opens as one not studied before.
    if (storedStudyMs > 0) {
        kivqplayer::CoursewareStorage store;
        if (!store.open(QDir(m_school->root.path()).filePath("kivplayer.dat")))
            return false;
        store.insertLearningRecords("c1_" + kUser,
                                    QStringLiteral("{\"remainDuration\":%1}").arg(storedStudyMs));
    }
    QSignalSpy loaded(m_player, &Player::loadFinished);
    // XML loads within the call, so the result must already be in the spy when openContent
    // returns. The count is tested before first(), which needs an entry.
    if (!m_player->openContent("c1", "Lesson", xml, story, 0) || loaded.count() != 1
        || loaded.first().at(0).toInt() != 0) {
        return false;
    }
    m_player->play();
    return m_player->isPlaying();
}

void PlayerClockTest::advance(qint64 ms)
{
    // The last step takes what is left: 999 ms become steps of 500 and 499. Zero steps nothing.
    for (; ms > 0; ms -= 500)
        m_time->step(qMin<qint64>(ms, 500));
}

QString PlayerClockTest::stored() const
{
    // A store object of its own reads what has reached the file, not what the player holds in
    // memory. The text is empty when nothing has been saved for the user.
    kivqplayer::CoursewareStorage store;
    store.open(QDir(m_school->root.path()).filePath("kivplayer.dat"));
    return store.getLearningRecords("c1_" + kUser);
}

void PlayerClockTest::beforeAnyOpen()
{
    // Without a courseware a seek and a play leave no trace: the position stays 0 and does not
    // carry over to the opening below, which brings its own.
    m_player->setPosition(90000);
    m_player->play();
    QVERIFY(!m_player->isPlaying());
    QCOMPARE(m_player->position(), qint64(0));
    QCOMPARE(m_player->currentStoryIndex(), -1);
    QCOMPARE(m_player->storyCount(), 0);
    QVERIFY(m_player->openContent("c1", "Lesson", coursewareXml({ 2 }, 60000), 0, 90000));
    QCOMPARE(m_player->position(), qint64(90000));
}

void PlayerClockTest::learnedByStudyTime_data()
{
    QTest::addColumn<qint64>("storedMs");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<bool>("learned");

    // Three pages of 200 s: half the story is 300 s of study.
    QTest::newRow("exactly half") << qint64(299000) << qint64(1000) << true;
    // 299000 ms stored and 999 ms played give 299999 ms, one short of half of the 600000 ms story.
    QTest::newRow("a millisecond short") << qint64(299000) << qint64(999) << false;
    QTest::newRow("from this opening alone") << qint64(0) << qint64(300000) << true;
}

void PlayerClockTest::learnedByStudyTime()
{
    QFETCH(qint64, storedMs);
    QFETCH(qint64, stepMs);
    QFETCH(bool, learned);

    QVERIFY(open(coursewareXml({ 3 }, 200000), storedMs));
    // The stored time counts from the moment of opening, before the clock has moved.
    QCOMPARE(m_player->totalStudyDuration(), storedMs);
    advance(stepMs);
    QCOMPARE(m_player->totalStudyDuration(), storedMs + stepMs);
    QCOMPARE(m_player->isLearned(), learned);
    QCOMPARE(m_player->checkLearnedCondition(), learned);
    // Once learned it stays, until the next opening.
    m_player->restudy();
    QCOMPARE(m_player->isLearned(), learned);
    m_player->close();
    QVERIFY(!m_player->isLearned());
}

void PlayerClockTest::learnedByAnswers_data()
{
    QTest::addColumn<int>("firstTry");
    QTest::addColumn<bool>("summaryReached");
    QTest::addColumn<bool>("learned");

    // Four of five is 80 percent and passes, three of five is 60 percent and does not. The last
    // row has all five right, so only the missing visit to the summary page can hold it back.
    QTest::newRow("four of five at the first try") << 4 << true << true;
    QTest::newRow("three of five") << 3 << true << false;
    QTest::newRow("summary page not reached") << 5 << false << false;
}

void PlayerClockTest::learnedByAnswers()
{
    QFETCH(int, firstTry);
    QFETCH(bool, summaryReached);
    QFETCH(bool, learned);

    QSignalSpy finished(m_player, &Player::studyFinished);
    QVERIFY(open(coursewareXml({ 3 }, 200000, { kWidget, QString(), kSummary })));
    // Page ids of the first story start at 10, so 10 is its first page and 201 the quiz on it. The
    // cast gives null for an element of another kind.
    auto *widget
        = dynamic_cast<kivqplayer::WidgetElement *>(courseware()->elementById(10, 201, true));
    QVERIFY(widget);
    // The result is handed to the widget directly, as if the quiz had been answered. Total and
    // correct are 5 in each row, so the rows differ in first-try answers alone.
    widget->done(score(5, 5, firstTry));
    m_player->nextPage();
    QCOMPARE(m_player->currentPageIndex(), 1);
    QVERIFY(!m_player->isLearned());
    if (summaryReached)
        m_player->nextPage();
    QCOMPARE(finished.count(), summaryReached ? 1 : 0);
    QCOMPARE(m_player->hasArrivedSummaryPage(), summaryReached);
    QCOMPARE(m_player->isLearned(), learned);
    // The clock was not stepped here, so the study time condition fails even in the row that is
    // learned by answers. The two getters therefore need not agree.
    QVERIFY(!m_player->checkLearnedCondition());
}

void PlayerClockTest::evaluationRequests()
{
    // With 179000 ms stored, 999 ms more give 179999 and no request; the next millisecond reaches
    // 180000, where the courseware becomes evaluable and the first request goes out.
    QVERIFY(open(coursewareXml({ 3 }, 200000), 179000));
    QSignalSpy requests(m_player, &Player::checkEvaluatedRequested);
    m_player->setEvaluated(false);
    advance(999);
    QVERIFY(!m_player->checkEvaluable());
    QCOMPARE(requests.count(), 0);
    advance(1);
    QVERIFY(m_player->checkEvaluable());
    QCOMPARE(requests.count(), 1);
    // At most once a minute.
    m_now += 60000;
    advance(100);
    QCOMPARE(requests.count(), 1);
    // Exactly 60000 ms after the last request is still too early; 60001 is enough. The short
    // advance after each change gives the player a tick on which to look at the time.
    m_now += 1;
    advance(100);
    QCOMPARE(requests.count(), 2);
    m_player->setEvaluated(true);
    // Two minutes more rule out the pace as the reason for silence, leaving the evaluated flag.
    m_now += 120000;
    advance(100);
    QCOMPARE(requests.count(), 2);
    // A close counts as evaluated again.
    m_player->setEvaluated(false);
    m_player->close();
    QVERIFY(m_player->hasEvaluated());
}

void PlayerClockTest::speed_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("taken");

    QTest::newRow("2.0") << 2.0 << true;
    QTest::newRow("0.5") << 0.5 << true;
    // The values on either side show that 2.0 is still taken and anything slightly above is
    // refused, not clamped.
    QTest::newRow("2.0001") << 2.0001 << false;
    QTest::newRow("0") << 0.0 << false;
    QTest::newRow("negative") << -1.0 << false;
    QTest::newRow("the speed it has") << 1.0 << false;
    // 1e-13 lies below the relative difference of about 1e-12 that qFuzzyCompare ignores for
    // doubles, so this counts as the speed already set.
    QTest::newRow("within the fuzzy compare") << 1.0 + 1e-13 << false;
}

void PlayerClockTest::speed()
{
    QFETCH(double, speed);
    QFETCH(bool, taken);

    QVERIFY(open(coursewareXml({ 3 }, 200000)));
    advance(4000);
    QSignalSpy reports(m_player, &Player::reportRequested);
    m_player->setSpeed(speed);
    QCOMPARE(m_player->speed(), taken ? speed : 1.0);
    QCOMPARE(m_player->settings()->speed(), taken ? speed : 1.0);
    // QCOMPARE on doubles is fuzzy too, so for a speed almost equal to 1.0 it is the missing
    // report, not the value above, that shows the refusal.
    QCOMPARE(reports.count(), taken ? 1 : 0);
    if (!taken)
        return;
    QCOMPARE(reports.first().at(1).toString(), BIData::kOnclickSpeed);
    QCOMPARE(reports.first().at(2).toString(), BIData::getValueSpeed("c1", speed, 4000));
    // The clock runs at the new speed: play time is story time over the speed.
    const qint64 before = m_player->position();
    // One step of 400 ms moves the story by 800 ms at speed 2.0 and by 200 ms at 0.5.
    advance(400);
    QCOMPARE(m_player->position() - before, qint64(400 * speed));
    QCOMPARE(m_player->settings()->serialize().contains(QString::number(speed)), true);
}

void PlayerClockTest::storyHistory()
{
    // Story 0 has four pages and lasts 40 s; stories 1 and 2 have one page of 10 s.
    const QString xml = coursewareXml({ 4, 1, 1 }, 10000);
    QVERIFY(open(xml, 0, 2));
    // Nothing to go back to.
    m_player->prevPage();
    QCOMPARE(m_player->currentStoryIndex(), 2);

    // A jump to another story records the place it leaves. This one records story 2, the next
    // story 0 at page 3, and the one after it story 1.
    m_player->setPosition(0, 30000);
    QCOMPARE(m_player->currentPageIndex(), 3);
    m_player->setPosition(1, 0);
    // gotoStory takes ids, not indexes: story id 3 is index 2, and 30 is its page.
    m_player->gotoStory(3, 30);
    QCOMPARE(m_player->currentStoryIndex(), 2);
    // Story 2 has one page: back along the jumps, most recent first.
    m_player->prevPage();
    QCOMPARE(m_player->currentStoryIndex(), 1);
    QCOMPARE(m_player->currentPageIndex(), 0);
    m_player->prevPage();
    QCOMPARE(m_player->currentStoryIndex(), 0);
    QCOMPARE(m_player->currentPageIndex(), 3);
    // Page 3 starts at 30000; going back lands one millisecond inside it.
    QCOMPARE(m_player->position(), qint64(30001));
    // Within a story prevPage goes by pages and keeps the history.
    m_player->prevPage();
    QCOMPARE(m_player->currentPageIndex(), 2);
    m_player->setPosition(1, 0);

    // A jump to a story's end or to a story that is not there leaves no entry.
    const QVector<QPair<int, int>> &history = PlayerPrivate::get(m_player)->storyHistory;
    // Two of the three entries were used up by going back. What remains is story 2 from the first
    // jump, plus story 0 at page 2 from the jump just made.
    QCOMPARE(history.size(), 2);
    // Story 1 lasts 10000 ms, so this position is its end.
    m_player->setPosition(1, 10000);
    m_player->gotoStory(9, 99);
    QCOMPARE(history.size(), 2);

    // The history outlives the courseware: an entry whose page is gone goes to its story's
    // start, one whose story is gone does nothing.
    m_player->close();
    // Now there are two stories of one page each. The first step back finds story 0 without its
    // page 2, and the second finds no story 2, yet both entries are removed.
    QVERIFY(open(coursewareXml({ 1, 1 }, 10000), 0, 1));
    m_player->prevPage();
    QCOMPARE(m_player->currentStoryIndex(), 0);
    QCOMPARE(m_player->position(), qint64(0));
    m_player->prevPage();
    QCOMPARE(m_player->currentStoryIndex(), 0);
    QVERIFY(history.isEmpty());
}

void PlayerClockTest::stopReports_data()
{
    QTest::addColumn<bool>("atTheEnd");

    QTest::newRow("running to the end") << true;
    QTest::newRow("stopped before the end") << false;
}

void PlayerClockTest::stopReports()
{
    QFETCH(bool, atTheEnd);

    QVERIFY(open(coursewareXml({ 1 }, 3000)));
    // One list takes the three signals together, so their order across signals can be checked. The
    // listening object is declared after it and goes first, which cuts the connections while the
    // list still exists.
    QStringList events;
    QObject listening;
    connect(m_player, &Player::stateChanged, &listening, [&](int state, int previous) {
        events << QStringLiteral("state %1 %2").arg(state).arg(previous);
    });
    connect(m_player, &Player::reportRequested, &listening,
            [&](int, const QString &key) { events << key; });
    connect(m_player, &Player::playFinished, &listening, [&] { events << "finished"; });
    advance(atTheEnd ? 3000 : 1500);
    if (!atTheEnd)
        m_player->stop();
    // The play-end report comes in both cases. Only a stop ahead of the end adds the close report,
    // and only reaching the end gives playFinished.
    const QStringList expected = atTheEnd
        ? QStringList { "state 2 0", BIData::kEventPlayEnd, "finished" }
        : QStringList { "state 2 0", BIData::kEventPlayEnd, BIData::kEventClose };
    QCOMPARE(events, expected);
    // Stopped: a second stop does nothing.
    events.clear();
    m_player->stop();
    QVERIFY(events.isEmpty());
}

void PlayerClockTest::restudy_data()
{
    QTest::addColumn<bool>("learned");

    QTest::newRow("not learned: answers go, times go on") << false;
    QTest::newRow("learned: answers stay") << true;
}

void PlayerClockTest::restudy()
{
    QFETCH(bool, learned);

    QVERIFY(open(coursewareXml({ 2 }, 200000, { kWidget }), 1000));
    auto *widget
        = dynamic_cast<kivqplayer::WidgetElement *>(courseware()->elementById(10, 201, true));
    widget->done(score(2, 2, 2));
    m_player->nextPage();
    advance(3000);
    // The flag is set by hand because the 4 s studied are far from half of the 400 s story.
    m_player->setLearned(learned);
    // Paused beforehand, so that playing afterwards proves that restudy started it.
    m_player->pause();
    const qint64 study = m_player->totalStudyDuration();
    const qint64 play = m_player->totalPlayDuration();
    m_player->restudy();
    QCOMPARE(m_player->position(), qint64(0));
    QVERIFY(m_player->isPlaying());
    QCOMPARE(widget->isDone, learned);
    QCOMPARE(m_player->totalStudyDuration(), study);
    QCOMPARE(m_player->totalPlayDuration(), play);
    advance(500);
    QCOMPARE(m_player->totalStudyDuration(), study + 500);
}

void PlayerClockTest::saveMoments()
{
    QVERIFY(open(coursewareXml({ 3 }, 10000, { kWidget })));
    // Showing the first page saves nothing.
    QVERIFY(stored().isEmpty());
    auto *widget
        = dynamic_cast<kivqplayer::WidgetElement *>(courseware()->elementById(10, 201, true));
    widget->done(score(3, 2, 1));
    // Leaving the page is what saves the answers given on it.
    m_player->nextPage();
    QVERIFY(stored().contains("\"fcorrect\":1"));

    // Setting the reported durations saves on the same page.
    m_player->setReportDurations(1234, 5678);
    QVERIFY(stored().contains("\"reportStudyDuration\":5678"));
    QCOMPARE(m_player->reportPlayDuration(), qint64(1234));

    // So does closing, with the time studied since.
    advance(2000);
    // Read before the close, so the stored value is compared with what the player had studied up
    // to then.
    const qint64 study = m_player->totalStudyDuration();
    m_player->close();
    QVERIFY(stored().contains(QStringLiteral("\"remainDuration\":%1").arg(study)));

    // And destroying the player without a close.
    QVERIFY(open(coursewareXml({ 3 }, 10000, { kWidget })));
    // The second opening reads back what the first one saved, study time included, and goes on
    // counting from there.
    QCOMPARE(m_player->reportStudyDuration(), qint64(5678));
    QCOMPARE(m_player->totalStudyDuration(), study);
    advance(1000);
    delete m_player;
    // Keeps cleanup() from deleting the player a second time.
    m_player = nullptr;
    QVERIFY(stored().contains(QStringLiteral("\"remainDuration\":%1").arg(study + 1000)));
}

void PlayerClockTest::questionInfo()
{
    QVERIFY(open(coursewareXml({ 1 }, 10000)));
    kivqplayer::QuestionInfo none = m_player->questionInfo();
    // Without exercises the rate is 0, not the result of dividing zero by zero.
    QCOMPARE(QList<double>({ double(none.count), double(none.correct), none.rate }),
             QList<double>({ 0, 0, 0 }));
    m_player->close();
    // Widget keys are the element ids: the two need ids of their own.
    QString other = kWidget;
    // replace() changes the copy in place and returns it, which gives the second page a quiz with
    // id 202.
    QVERIFY(open(coursewareXml({ 2 }, 10000, { kWidget, other.replace("201", "202") })));
    dynamic_cast<kivqplayer::WidgetElement *>(courseware()->elementById(10, 201, true))
        ->done(score(4, 3, 1));
    dynamic_cast<kivqplayer::WidgetElement *>(courseware()->elementById(11, 202, true))
        ->done(score(4, 0, 0));
    const kivqplayer::QuestionInfo info = m_player->questionInfo();
    // Counts add up over the pages: 4 + 4 questions and 3 + 0 correct give 3 / 8 = 0.375. The
    // first-try number plays no part in the rate.
    QCOMPARE(info.count, 8);
    QCOMPARE(info.correct, 3);
    QCOMPARE(info.rate, 3.0 / 8);
    // Done means answered, not right: the second quiz has no correct answer and still counts.
    QVERIFY(m_player->haveAllExerciseWidgetsDone());
}

void PlayerClockTest::networkState()
{
    QSignalSpy changes(m_player, &Player::networkStateChanged);
    // The player takes the network as online from the start, so this is no change. Of the two
    // equal notices below only the first is signalled, and a close does not reset the state.
    m_player->notifyNetworkState(true);
    QCOMPARE(changes.count(), 0);
    m_player->notifyNetworkState(false);
    m_player->notifyNetworkState(false);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toBool(), false);
    QVERIFY(!m_player->isNetworkOnline());
    m_player->close();
    QVERIFY(!m_player->isNetworkOnline());
}

QTEST_MAIN(PlayerClockTest)
#include "tst_playerclock.moc"
