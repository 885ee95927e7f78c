/*
 * Checks how a page player fires page timers when it is told the playback offset. A lesson with
 * two timers, a clock and a player are built for each test. The tests then feed offsets to tick()
 * by hand and watch two results: the countdownStarted signal and the state of the clock, which a
 * firing timer pauses.
 */
#include "coursewarefixture.h"
#include "frozentime.h"

#include "runtime/page.h"
#include "runtime/pageplayer.h"
#include "runtime/timeline.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivqplayer;

// Allows the lists of offsets and countdowns to travel as columns of the test data.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

// One page with a countdown of 40 ms at 5000 ms and a stop without countdown at 5100 ms:
// their windows are 4950 to 5199 and 5050 to 5299.
QString timedPage()
{
    // A window opens 50 ms before the start and closes 199 ms after it, so the two overlap from
    // 5050 to 5199. The second timer announces no countdown in spite of its duration of 3000,
    // because autoPlaying is 0.
    return coursewareXml(
        onePageStory(layerWith(QString())
                     + "<timers><timer start=\"00:05.000\" duration=\"40\" autoPlaying=\"1\"/>"
                       "<timer start=\"00:05.100\" duration=\"3000\" autoPlaying=\"0\"/>"
                       "</timers>"));
}

} // namespace

// Page timers fire once per visit inside their window and pause the clock.
class PageTimersTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_lesson.reset(new LoadedCourseware(timedPage()));
        m_clock.reset(new Timeline(nullptr));
        m_time.reset(new FrozenTime(*m_clock));
        // Longer than the largest offset used here, 6000.
        m_clock->setDuration(10000);
        m_player.reset(new PagePlayer(m_clock.get()));
        m_player->setPage(m_lesson->courseware.pageById(1));
        // Started last, with the page already set, so each test begins on a running clock that a
        // timer can pause.
        m_clock->start();
    }

    void windows_data()
    {
        // A negative seekTo means no seek. The state is 0 when the clock still runs after the last
        // tick and 1 when that tick paused it.
        QTest::addColumn<qint64>("seekTo");
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::addColumn<QList<qint64>>("countdowns");
        QTest::addColumn<int>("state");
        QTest::newRow("early edge")
            << qint64(-1) << QList<qint64> { 4950 } << QList<qint64> { 40 } << 1;
        QTest::newRow("too early") << qint64(-1) << QList<qint64> { 4949 } << QList<qint64> {} << 0;
        // At 5050 both timers are due and the one that starts later wins. It has no countdown, so
        // the clock pauses and nothing is announced.
        QTest::newRow("both in their windows: the later")
            << qint64(-1) << QList<qint64> { 5050 } << QList<qint64> {} << 1;
        // The later timer has been used up at 5050, so the earlier one, still in its window at
        // 5060, gets its turn.
        QTest::newRow("the earlier on a later tick")
            << qint64(-1) << QList<qint64> { 5050, 5060 } << QList<qint64> { 40 } << 1;
        QTest::newRow("late edge") << qint64(-1) << QList<qint64> { 5299 } << QList<qint64> {} << 1;
        QTest::newRow("past the late edge")
            << qint64(-1) << QList<qint64> { 5300 } << QList<qint64> {} << 0;
        // Seeking to exactly 5000 counts that timer as passed. From 4990, inside the window but
        // before the start, it still fires.
        QTest::newRow("seek onto the start")
            << qint64(5000) << QList<qint64> { 5010 } << QList<qint64> {} << 0;
        QTest::newRow("seek before the start")
            << qint64(4990) << QList<qint64> { 4995 } << QList<qint64> { 40 } << 1;
        QTest::newRow("once per visit")
            << qint64(-1) << QList<qint64> { 4960, 4970 } << QList<qint64> { 40 } << 0;
    }

    // Each tick comes on a running clock; the state is the last tick's doing.
    void windows()
    {
        QFETCH(qint64, seekTo);
        QFETCH(QList<qint64>, ticks);
        QFETCH(QList<qint64>, countdowns);
        QFETCH(int, state);
        QSignalSpy started(m_player.get(), &PagePlayer::countdownStarted);
        if (seekTo >= 0)
            m_player->seek(seekTo);
        for (qint64 offset : ticks) {
            // A previous tick may have paused the clock. Without resuming, the final state could
            // show that pause instead of what the last tick did.
            m_clock->resume();
            m_player->tick(offset);
        }
        QList<qint64> seen;
        for (const QList<QVariant> &signal : started)
            seen << signal.at(0).toLongLong();
        QCOMPARE(seen, countdowns);
        QCOMPARE(m_clock->state(), state);
    }

    void countdownResumesTheClock()
    {
        QSignalSpy state(m_clock.get(), &Timeline::stateChanged);
        m_player->tick(5000);
        QCOMPARE(m_clock->state(), int(Timeline::Paused));
        // The countdown of 40 ms needs a running event loop, which wait() provides. The signal
        // carries the new state first and the old one second.
        QVERIFY(state.wait(2000));
        QCOMPARE(state.last().at(0).toInt(), int(Timeline::Running));
        QCOMPARE(state.last().at(1).toInt(), int(Timeline::Paused));
    }

    void stopWithoutCountdownWaits()
    {
        QSignalSpy started(m_player.get(), &PagePlayer::countdownStarted);
        // Puts the timer at 5000 behind the playback position, so the tick at 5100 can meet only
        // the stop.
        m_player->seek(5050);
        m_player->tick(5100);
        QCOMPARE(started.count(), 0);
        QCOMPARE(m_clock->state(), int(Timeline::Paused));
    }

    void leavingTheWindowStopsTheCountdown()
    {
        QSignalSpy state(m_clock.get(), &Timeline::stateChanged);
        m_player->tick(5000);
        // 6000 lies past both windows. Waiting 200 ms, five times the countdown, would reveal one
        // that was still running; the clock is left paused.
        m_player->tick(6000);
        QVERIFY(!state.wait(200));
        QCOMPARE(m_clock->state(), int(Timeline::Paused));
    }

    void aNewVisitFiresAgain()
    {
        QSignalSpy started(m_player.get(), &PagePlayer::countdownStarted);
        m_player->tick(5000);
        // Without a page a tick does nothing, so the count stays at 1. Setting the page again
        // starts a new visit, in which the same timer may fire once more.
        m_player->setPage(nullptr);
        m_player->tick(5000);
        QCOMPARE(started.count(), 1);
        m_player->setPage(m_lesson->courseware.pageById(1));
        m_clock->resume();
        m_player->tick(5000);
        QCOMPARE(started.count(), 2);
    }

private:
    // Members are destroyed in reverse order, so the player goes before the clock it points to,
    // and the lesson with its pages goes last.
    std::unique_ptr<LoadedCourseware> m_lesson;
    std::unique_ptr<Timeline> m_clock;
    std::unique_ptr<FrozenTime> m_time;
    std::unique_ptr<PagePlayer> m_player;
};

QTEST_GUILESS_MAIN(PageTimersTest)
#include "tst_pagetimers.moc"
