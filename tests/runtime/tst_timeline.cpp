/*
 * Checks the story clock step by step on frozen time: how far it moves, what it counts as play and
 * study time, and which signals it sends in which order. FrozenTime takes hold of a Timeline and
 * replaces waiting, while Recorder turns the clock's signals into text lines that a test compares
 * as a list. The later tests attach a scripted line player, whose position then drives the clock
 * until the medium ends, fails or is deleted.
 */
#include "frozentime.h"
#include "scriptedlineplayer.h"

#include "runtime/timeline.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace kivqplayer;

// Needed for the column of step lengths, which QTest hands over as a metatype.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

// Every signal of the clock as one line, in order.
class Recorder : public QObject
{
public:
    // Create it after the setup whose signals do not matter, since it records from here on. Time
    // lines end with 0 for running time and 1 for a seek; state lines give the new state and then
    // the previous one, with 0 running, 1 paused and 2 stopped.
    explicit Recorder(Timeline &timeline)
    {
        connect(&timeline, &Timeline::currentTimeChanged, this, [this](qlonglong time, int reason) {
            lines << QStringLiteral("time %1 %2").arg(time).arg(reason);
        });
        connect(&timeline, &Timeline::stateChanged, this, [this](int state, int previous) {
            lines << QStringLiteral("state %1 %2").arg(state).arg(previous);
        });
        connect(&timeline, &Timeline::bufferChanged, this,
                [this](qlonglong buffer) { lines << QStringLiteral("buffer %1").arg(buffer); });
    }

    QStringList lines;
};

} // namespace

// The story clock on frozen time: own-timer steps, speed, gaps, seeks, the end, and following
// the media.
class TimelineTest : public QObject
{
    Q_OBJECT

private slots:
    // Position and study time count story time, play time counts real time. The two differ as soon
    // as the speed is not 1.
    void steps_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<QList<qint64>>("steps");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("play");
        QTest::addColumn<qint64>("study");
        QTest::newRow("25 ms steps")
            << 1.0 << true << QList<qint64> { 25, 25 } << qint64(50) << qint64(50) << qint64(50);
        QTest::newRow("double speed")
            << 2.0 << true << QList<qint64> { 25 } << qint64(50) << qint64(25) << qint64(50);
        // 25 ms at half speed make 12.5, cut to 12. Play time is worked out from that whole step,
        // 12 / 0.5 = 24, and so is one less than the time that passed.
        QTest::newRow("half speed")
            << 0.5 << true << QList<qint64> { 25 } << qint64(12) << qint64(24) << qint64(12);
        // A single step of 1200 ms is taken for an interruption and dropped, while 999 in the next
        // row still counts in full. The 25 ms after the gap count as usual.
        QTest::newRow("a gap adds nothing")
            << 1.0 << true << QList<qint64> { 1200, 25 } << qint64(25) << qint64(25) << qint64(25);
        QTest::newRow("just under the gap")
            << 1.0 << true << QList<qint64> { 999 } << qint64(999) << qint64(999) << qint64(999);
        QTest::newRow("no counting")
            << 1.0 << false << QList<qint64> { 25 } << qint64(25) << qint64(0) << qint64(0);
        // A speed that is not a positive finite number leaves the former speed of 1 in force, so
        // the 25 ms count unchanged in this and the next three rows.
        QTest::newRow("zero speed ignored")
            << 0.0 << true << QList<qint64> { 25 } << qint64(25) << qint64(25) << qint64(25);
        QTest::newRow("negative speed ignored")
            << -2.0 << true << QList<qint64> { 25 } << qint64(25) << qint64(25) << qint64(25);
        QTest::newRow("infinite speed ignored")
            << std::numeric_limits<double>::infinity() << true << QList<qint64> { 25 } << qint64(25)
            << qint64(25) << qint64(25);
        QTest::newRow("no number ignored")
            << std::numeric_limits<double>::quiet_NaN() << true << QList<qint64> { 25 }
            << qint64(25) << qint64(25) << qint64(25);
    }

    void steps()
    {
        QFETCH(double, speed);
        QFETCH(bool, counting);
        QFETCH(QList<qint64>, steps);
        QFETCH(qint64, position);
        QFETCH(qint64, play);
        QFETCH(qint64, study);
        Timeline clock(nullptr);
        FrozenTime time(clock);
        clock.setDuration(10000);
        clock.setSpeed(speed);
        clock.setDurationCounting(counting);
        clock.start();
        for (qint64 step : steps)
            time.step(step);
        QCOMPARE(clock.position(), position);
        QCOMPARE(clock.playDuration(), play);
        QCOMPARE(clock.studyDuration(), study);
    }

    // 90 + 20 would be 110 and is cut to the duration of 100. The last time is reported before the
    // change to stopped, so a listener sees the final position first.
    void signalOrderAtTheEnd()
    {
        Timeline clock(nullptr);
        FrozenTime time(clock);
        Recorder recorder(clock);
        clock.setDuration(100);
        clock.start();
        time.step(90);
        time.step(20);
        QCOMPARE(recorder.lines,
                 (QStringList { "state 0 2", "time 90 0", "time 100 0", "state 2 0" }));
        QCOMPARE(clock.position(), 100);
        recorder.lines.clear();
        // At the end there is nothing left to play, so starting is silent, and stopping a stopped
        // clock is too.
        clock.start();
        clock.stop();
        QVERIFY(recorder.lines.isEmpty());
    }

    // The last partial step of a pause counts like any step.
    void pause_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("state");
        QTest::newRow("short") << qint64(10) << 1.0 << QStringList { "time 60 0", "state 1 0" }
                               << 1;
        QTest::newRow("with the speed")
            << qint64(10) << 2.0 << QStringList { "time 70 0", "state 1 0" } << 1;
        // The partial step follows the same rule for gaps as a full one: 5000 ms are dropped and
        // the clock pauses at 50 without a time line.
        QTest::newRow("after a suspend") << qint64(5000) << 1.0 << QStringList { "state 1 0" } << 1;
        // 50 + 60 runs over the end at 100, so the pause turns into a stop. The paused state is
        // not reported by itself but shows up as the previous state, 1.
        QTest::newRow("onto the end")
            << qint64(60) << 1.0 << QStringList { "time 100 0", "state 2 1" } << 2;
    }

    void pause()
    {
        QFETCH(qint64, elapsed);
        QFETCH(double, speed);
        QFETCH(QStringList, lines);
        QFETCH(int, state);
        Timeline clock(nullptr);
        FrozenTime time(clock);
        clock.setDuration(100);
        clock.setSpeed(speed);
        clock.start();
        clock.seek(50, false);
        Recorder recorder(clock);
        // Time goes by without a timer step, so pause() has to account for the part not yet
        // counted.
        time.pass(elapsed);
        clock.pause();
        QCOMPARE(recorder.lines.join(", "), lines.join(", "));
        QCOMPARE(clock.state(), state);
        // A stopped clock takes no further steps.
        time.step(25);
        QCOMPARE(recorder.lines.join(", "), lines.join(", "));
    }

    // Resuming or pausing a stopped clock and starting a running one leave no line. The 25 ms
    // spent in the pause are not made up for: after resuming, the clock goes from 0 to 25.
    void startAndResume()
    {
        Timeline clock(nullptr);
        FrozenTime time(clock);
        Recorder recorder(clock);
        clock.setDuration(1000);
        clock.resume();
        clock.pause();
        clock.start();
        clock.start();
        clock.pause();
        time.step(25);
        clock.resume();
        time.step(25);
        QCOMPARE(recorder.lines.join(", "), QString("state 0 2, state 1 0, state 0 1, time 25 0"));
    }

    // A seek reports the time, then the buffer, and only then a stop at the end. The target is
    // held between 0 and the duration. A seek to the present place is silent unless forced.
    void seek_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("before the start")
            << true << qint64(-5) << false << QStringList { "time 0 1", "buffer 0" };
        QTest::newRow("same place") << true << qint64(300) << false << QStringList {};
        QTest::newRow("same place, forced")
            << true << qint64(300) << true << QStringList { "time 300 1", "buffer 300" };
        QTest::newRow("past the end, running")
            << true << qint64(5000) << false
            << QStringList { "time 1000 1", "buffer 1000", "state 2 0" };
        // Reaching the end sends no state line here, because the clock was not running.
        QTest::newRow("past the end, stopped")
            << false << qint64(5000) << false << QStringList { "time 1000 1", "buffer 1000" };
    }

    void seek()
    {
        QFETCH(bool, running);
        QFETCH(qint64, target);
        QFETCH(bool, force);
        QFETCH(QStringList, lines);
        Timeline clock(nullptr);
        FrozenTime time(clock);
        clock.setDuration(1000);
        clock.seek(300, false);
        if (running)
            clock.start();
        Recorder recorder(clock);
        clock.seek(target, force);
        QCOMPARE(recorder.lines.join(", "), lines.join(", "));
        QCOMPARE(clock.position(), qBound<qint64>(0, target, 1000));
        // Rows that end at 1000 are left out, since the clock has stopped there. From -5 the clock
        // goes on at 25, from 300 at 325.
        if (running && target < 1000) {
            // The own timer goes on from the new place.
            time.step(25);
            QCOMPARE(clock.position(), qMax<qint64>(0, target) + 25);
        }
    }

    void followsTheMedia()
    {
        ScriptedLinePlayer player;
        Timeline clock(&player);
        FrozenTime time(clock);
        Recorder recorder(clock);
        clock.setDuration(10000);
        clock.setAutoTimerAfterPlayMedia(false, false);
        // The medium stands at 2000 when the clock, at 0, begins to follow it. Only the distance
        // from there counts, so media time 2100 means story time 100.
        player.setPositionQuietly(2000);
        clock.start();
        emit player.beginToPlay();
        // The own timer no longer counts; the media's position does, backwards moves aside.
        time.step(25);
        // Neither 1900 nor 2050 may move the clock or become a new point of reference. If the
        // clock counted on from 1900, the step to 2300 would bring it to 500 and not to 300.
        player.reach(2100);
        player.reach(1900);
        player.reach(2050);
        player.reach(2300);
        QCOMPARE(clock.position(), 300);
        player.setBuffer(2000);
        emit player.bufferChanged(2500);
        // The buffer position is held to the duration of 10000.
        emit player.bufferChanged(99999);
        QCOMPARE(clock.bufferPosition(), 10000);
        // At the end of the medium the own timer takes over.
        clock.setAutoTimerAfterPlayMedia(true, false);
        emit player.endPlay();
        time.step(25);
        QCOMPARE(clock.position(), 325);
        QCOMPARE(recorder.lines.filter("time"),
                 (QStringList { "time 100 0", "time 300 0", "time 325 0" }));
        // A media error stops the clock where it is, at 325, and does not rewind it.
        emit player.error(8);
        QCOMPARE(clock.state(), int(Timeline::Stopped));
        QCOMPARE(clock.position(), 325);
        // A stopped clock listens to the player no more.
        player.reach(5000);
        QCOMPARE(clock.position(), 325);
    }

    // The clock does not own the line player and has to notice its deletion. With no player left
    // its own timer runs, although it was set not to take over after the medium.
    void deletedPlayerLeavesTheOwnTimer()
    {
        auto *player = new ScriptedLinePlayer;
        Timeline clock(player);
        FrozenTime time(clock);
        clock.setDuration(1000);
        clock.setAutoTimerAfterPlayMedia(false, false);
        delete player;
        clock.start();
        time.step(25);
        QCOMPARE(clock.position(), 25);
    }

    // Discarding clears both durations and also ends the counting: the next step moves the
    // position to 50 and adds no study time. The clock itself keeps running.
    void discardClearsTheDurations()
    {
        Timeline clock(nullptr);
        FrozenTime time(clock);
        clock.setDuration(1000);
        clock.start();
        time.step(25);
        clock.discard();
        QCOMPARE(clock.playDuration(), 0);
        QCOMPARE(clock.studyDuration(), 0);
        time.step(25);
        QCOMPARE(clock.studyDuration(), 0);
        QCOMPARE(clock.position(), 50);
    }
};

QTEST_GUILESS_MAIN(TimelineTest)
#include "tst_timeline.moc"
