/*
 * Drives a StoryMediaPlayer against a scripted line player that records opens and commands, with a
 * Timeline as the clock. Before a test, init() wires the player, clock and media together; the
 * test then calls load() to build a lesson and hand its story to the media. From there it moves
 * the media with setPosition() and tick(), or emits the line player's finished(), and reads the
 * outcome from the recorded calls and the playlist's changed signal.
 */
#include "coursewarefixture.h"
#include "frozentime.h"
#include "scriptedlineplayer.h"

#include "runtime/story.h"
#include "runtime/storymediaplayer.h"
#include "runtime/storymediaplaylist.h"
#include "runtime/timeline.h"

#include "videoframe.h"

#include "model/mediaresource.h"
#include "model/mediaresourcemanager.h"
#include "model/story.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivqplayer;

namespace {

// Pages [0, 60 s) and [60 s, 90 s) over one slice per page, or one medium for both.
QString mediaStory(bool twoSlices)
{
    // The first slice has a mediaStartTime of 5 s, yet story time 1000 is expected at position
    // 1000 in the playlist, so the offset does not show there. The single medium has no times and
    // is expected to run to the story's end, 90000.
    const QString primary = twoSlices
        ? "<primary><res id=\"a-1\" extension=\"m4a\" url=\"a1.m3u8\" startTime=\"00:00.000\" "
          "endTime=\"01:00.000\" mediaStartTime=\"00:05.000\"/><res id=\"a-2\" extension=\"m4a\" "
          "url=\"a2.m3u8\" startTime=\"01:00.000\" endTime=\"01:30.000\"/></primary>"
        : "<primary><res id=\"a-1\" extension=\"m4a\" url=\"a1.m3u8\"/></primary>";
    return coursewareXml(
        "<chapters><chapter><pages>"
        "<normalPage id=\"1\" startTime=\"00:00.000\" endTime=\"01:00.000\" number=\"1\"/>"
        "<normalPage id=\"2\" startTime=\"01:00.000\" endTime=\"01:30.000\" number=\"2\"/>"
        "</pages></chapter></chapters>"
        + primary
        + "<stories><story id=\"1\" res=\"a-1\"><page ref=\"1\" startTime=\"00:00.000\" "
          "endTime=\"01:00.000\"/><page ref=\"2\" startTime=\"01:00.000\" endTime=\"01:30.000\"/>"
          "</story></stories>");
}

// Flattens the recorded signals to "page media position" triples, so that one comparison checks
// their count, order and values, as in "1 1 0, -1 -1 -1".
QString changes(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &signal : spy)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(signal.at(0).toInt())
                     .arg(signal.at(1).toInt())
                     .arg(signal.at(2).toLongLong());
    return lines.join(", ");
}

} // namespace

// The playlist maps story time to slices; the story media player opens, plays, preloads and
// moves on through them.
class StoryMediaTest : public QObject
{
    Q_OBJECT

private slots:
    // The line player comes first because the clock and the media player take a pointer to it, and
    // the media player also takes the clock.
    void init()
    {
        m_player.reset(new ScriptedLinePlayer);
        m_clock.reset(new Timeline(m_player.get()));
        m_time.reset(new FrozenTime(*m_clock));
        m_media.reset(new StoryMediaPlayer(m_player.get(), m_clock.get()));
    }

    // Tears down in reverse of use: the media player goes before the clock and line player it
    // points to, and the lesson goes last because the media player was given its story.
    void cleanup()
    {
        m_media.reset();
        m_clock.reset();
        m_player.reset();
        m_lesson.reset();
    }

    void slicesAtTimes_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("slice");
        QTest::addColumn<qint64>("position");
        QTest::newRow("first slice") << qint64(1000) << 0 << 0 << qint64(1000);
        // The second slice starts at 60000, so 70000 lies 70000 - 60000 = 10000 into it.
        QTest::newRow("second slice") << qint64(70000) << 1 << 1 << qint64(10000);
        // A slice's end is exclusive: 90000 is in no slice, giving -1 and position 0, while the
        // page stays at the last one.
        QTest::newRow("past every slice") << qint64(90000) << 1 << -1 << qint64(0);
    }

    void slicesAtTimes()
    {
        QFETCH(qint64, time);
        QFETCH(int, page);
        QFETCH(int, slice);
        QFETCH(qint64, position);
        load(true);
        StoryMediaPlaylist *playlist = m_media->playlist();
        QSignalSpy changed(playlist, &StoryMediaPlaylist::changed);
        playlist->seek(time, true, false);
        QCOMPARE(changes(changed), QStringLiteral("%1 %2 %3").arg(page).arg(slice).arg(position));
        // Repeating the same seek adds no signal, but with the two flags swapped the same time is
        // announced again.
        playlist->seek(time, true, false);
        QCOMPARE(changed.count(), 1);
        playlist->seek(time, false, true);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(playlist->primaryMediaStartTime(1), 60000);
    }

    void oneMedium()
    {
        load(false);
        m_clock->seek(0, true);
        // With the clock not started, a second setPosition() inside the same medium opens it anew
        // instead of being dropped.
        m_media->setPosition(3000);
        m_media->setPosition(4000);
        QCOMPARE(m_player->opens.size(), 2);
        QCOMPARE(m_player->opens.at(1).start, 4000);
        QCOMPARE(m_player->opens.at(1).end, 90000);
        // The playlist text set in load() is what reaches the line player as the url, together
        // with its key and the course id.
        QCOMPARE(m_player->opens.at(1).url, QString("#EXTM3U one"));
        QCOMPARE(m_player->opens.at(1).key, QByteArray("k1"));
        QCOMPARE(m_player->opens.at(1).courseId, QString("c-9"));
        QCOMPARE(m_player->opens.at(1).tolerance, 20u);
        QVERIFY(!m_clock->isAutoTimerAfterPlayMedia());
        // Not running: opened, not played.
        QVERIFY(!m_player->commands.contains("play"));
    }

    void ticksLeaveAPlayingMedium()
    {
        load(true);
        m_clock->start();
        m_media->setPosition(1000);
        QCOMPARE(m_player->opens.size(), 1);
        QVERIFY(m_player->isPlaying());
        // 61000 already belongs to the second slice, but a tick does not cut off a medium that is
        // still playing.
        m_media->tick(61000);
        QCOMPARE(m_player->opens.size(), 1);
        // Pausing only the line player leaves the clock running, so the next tick may open the
        // slice for its time, at 61000 - 60000 = 1000.
        m_player->pause();
        m_media->tick(61000);
        QCOMPARE(m_player->opens.size(), 2);
        QCOMPARE(m_player->opens.at(1).start, 1000);
    }

    void theNextSliceFollows()
    {
        load(true);
        m_clock->start();
        m_media->setPosition(59000);
        // Created after setPosition(), so the spy holds only the changes that the end of a medium
        // causes.
        QSignalSpy changed(m_media->playlist(), &StoryMediaPlaylist::changed);
        emit m_player->finished();
        QCOMPARE(changes(changed), QString("1 1 0"));
        QCOMPARE(m_player->opens.last().url, QString("#EXTM3U two"));
        QCOMPARE(m_player->opens.last().start, 0);
        QCOMPARE(m_player->opens.last().tolerance, 100u);
        QCOMPARE(m_media->seekTolerance(), 30);
        // The clock follows the next medium once it plays.
        QVERIFY(!m_clock->isAutoTimerAfterPlayMedia());
        QVERIFY(m_player->isPlaying());
        // The surface is attached before the last medium ends, to catch the single empty frame
        // sent when the playlist runs out.
        kiv::MediaVideoSurface surface;
        m_player->setVideoOutput(&surface);
        QSignalSpy frames(&surface, &kiv::MediaVideoSurface::frameProduced);
        emit m_player->finished();
        QCOMPARE(changes(changed), QString("1 1 0, -1 -1 -1"));
        QCOMPARE(m_player->commands.last(), QString("stop"));
        QCOMPARE(frames.count(), 1);
        QVERIFY(frames.at(0).at(0).value<kiv::VideoFrame>().isEmpty());
    }

    // The clock may still stand inside a slice whose medium has ended: ticks leave it closed,
    // a seek opens it again.
    void anEndedSliceStaysClosed()
    {
        load(true);
        m_clock->start();
        m_media->setPosition(65000);
        emit m_player->finished();
        QVERIFY(m_player->isStopped());
        const int opened = m_player->opens.size();
        // 89900 is still inside the second slice, [60000, 90000), so only the remembered end keeps
        // this tick from opening it.
        m_media->tick(89900);
        QCOMPARE(m_player->opens.size(), opened);
        m_media->setPosition(89000);
        QCOMPARE(m_player->opens.size(), opened + 1);
    }

    void missingSlicePlaysOnTheClock()
    {
        load(true);
        // Only the first slice has a playlist; the second has no file either.
        m_lesson->courseware.storyAt(0)->value()->GetPrimaryMedia().GetAt(1)->content.clear();
        m_clock->setDuration(90000);
        m_clock->start();
        m_media->setPosition(70000);
        QCOMPARE(m_player->opens.size(), 0);
        QVERIFY(m_clock->isAutoTimerAfterPlayMedia());
        // Moving the media to 70000 did not move the clock, which still stands at 0, so a 25 ms
        // step brings it to 25.
        m_time->step(25);
        QCOMPARE(m_clock->position(), 25);
    }

    // The next slice is prepared once, from 2000 ms until 500 ms before its start.
    void preloadsOnce_data()
    {
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::addColumn<int>("preloads");
        // The next slice starts at 60000, which puts the window at 58000 up to but not including
        // 59500. Three ticks inside it must still give one preload.
        QTest::newRow("in the window") << QList<qint64> { 58000, 58500, 59400 } << 1;
        QTest::newRow("too early") << QList<qint64> { 57999 } << 0;
        QTest::newRow("too late") << QList<qint64> { 59500, 59900 } << 0;
    }

    void preloadsOnce()
    {
        QFETCH(QList<qint64>, ticks);
        QFETCH(int, preloads);
        load(true);
        m_clock->start();
        // Opens and plays the first slice, so the ticks that follow can only prepare the second
        // one.
        m_media->setPosition(50000);
        for (qint64 tick : ticks)
            m_media->tick(tick);
        const QStringList done = m_player->commands.filter("preload");
        QCOMPARE(done.size(), preloads);
        if (preloads)
            QCOMPARE(done.first(), QString("preload #EXTM3U two at 0"));
    }

private:
    // Needs the clock and media player from init(). Contents and keys are set before the story is
    // handed over, and the clock takes the story's duration. Call it once per test: a second call
    // would destroy the lesson whose story the media player still holds.
    void load(bool twoSlices)
    {
        m_lesson.reset(new LoadedCourseware(mediaStory(twoSlices)));
        Courseware &courseware = m_lesson->courseware;
        courseware.setId("c-9");
        courseware.setPrimaryResourceContent("a-1", "#EXTM3U one", "k1");
        courseware.setPrimaryResourceContent("a-2", "#EXTM3U two", "k2");
        Story *story = courseware.storyAt(0);
        QVERIFY(story);
        m_clock->setDuration(story->duration());
        m_media->setStory(story);
    }

    // Declared first and so destroyed last, as the media player is given a raw pointer to a story
    // inside it.
    std::unique_ptr<LoadedCourseware> m_lesson;
    std::unique_ptr<ScriptedLinePlayer> m_player;
    std::unique_ptr<Timeline> m_clock;
    std::unique_ptr<FrozenTime> m_time;
    std::unique_ptr<StoryMediaPlayer> m_media;
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(StoryMediaTest)
#include "tst_storymedia.moc"
