// Many players opened and closed over and over, in every phase of their life: the sanitizer
// builds look for leaks and races, and the stream count for what was left behind.
#include "enginemediaplayer.h"
#include "mediaengine.h"
#include "mediafiles.h"
#include "mediavideosurface.h"
#include "playbackengine.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using kiv::EngineMediaPlayer;
using localschool::MediaFiles;

namespace {
// The cycles take turns in three phases: 200 of them give 67 each of phases 0 and 1, and 66 of
// phase 2.
constexpr int kCycles = 200;
// With the one video player added, nine players are open at a time.
constexpr int kSoundPlayers = 8;
constexpr int kWaitMs = 10000;
} // namespace

// One engine serves the whole run, from initTestCase() to cleanupTestCase(), so whatever a cycle
// leaves behind is still there when the streams are counted at the end.
class MediaSoakTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void openAndCloseOverAndOver();

private:
    QTemporaryDir m_media;
};

void MediaSoakTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QString error;
    QVERIFY2(MediaFiles::tone(m_media.filePath("a.wav"), 440, 0.4, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(m_media.filePath("b.mp3"), 660, 0.4, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(m_media.filePath("c.m4a"), 880, 0.4, &error), qPrintable(error));
    QVERIFY2(MediaFiles::colours(m_media.filePath("v.mp4"), 96, 64, 1.0, true, &error),
             qPrintable(error));
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void MediaSoakTest::cleanupTestCase()
{
    kiv::MediaEngine::uninit();
}

void MediaSoakTest::openAndCloseOverAndOver()
{
    const QStringList sounds { m_media.filePath("a.wav"), m_media.filePath("b.mp3"),
                               m_media.filePath("c.m4a") };
    int began = 0;
    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // The counter runs on over all cycles, so its value here tells a picture of this cycle
        // from an earlier one.
        const int framesBefore = frames;
        std::vector<std::unique_ptr<EngineMediaPlayer>> players;
        for (int i = 0; i < kSoundPlayers; ++i) {
            players.push_back(std::make_unique<EngineMediaPlayer>());
            // The choice of file shifts with the cycle: cycle 0 opens a, b, c, a, b, c, a, b and
            // cycle 1 begins with b. With eight players on three files, each file is open at least
            // twice at once.
            QVERIFY(players.back()->open(sounds.at((cycle + i) % sounds.size()), QString(),
                                         QByteArray(), 0, -1, 5));
        }
        auto video = std::make_unique<EngineMediaPlayer>();
        auto *surface = new kiv::MediaVideoSurface(video.get());
        surface->setResolution(QSize(48, 32));
        video->setVideoOutput(surface);
        connect(surface, &kiv::MediaVideoSurface::frameProduced, this, [&] { ++frames; });
        // The start moves on by a millisecond each cycle, and the remainder keeps it below 500,
        // inside the one-second video, even if kCycles grows.
        QVERIFY(
            video->open(m_media.filePath("v.mp4"), QString(), QByteArray(), cycle % 500, -1, 5));
        // Moving the pointer leaves the player itself in place, so the surface and its connection
        // stay valid. From here on the loops treat it as the ninth player.
        players.push_back(std::move(video));
        for (const auto &player : players) {
            connect(player.get(), &EngineMediaPlayer::beginToPlay, this, [&] { ++began; });
            player->play();
        }

        // Closed while loading, once loaded and stopped, or while playing and showing.
        const int phase = cycle % 3;
        if (phase > 0) {
            // Looks at all nine players together: phase 1 needs status 2 in each, phase 2 needs
            // all of them playing at the same moment and a new picture from the video. Waiting
            // this way also runs the event loop.
            const bool loaded = QTest::qWaitFor(
                [&] {
                    return std::all_of(players.begin(), players.end(),
                                       [&](const auto &player) {
                                           return phase == 1 ? player->mediaStatus() == 2
                                                             : player->isPlaying();
                                       })
                        && (phase == 1 || frames > framesBefore);
                },
                kWaitMs);
            QVERIFY2(loaded, qPrintable(QStringLiteral("cycle %1").arg(cycle)));
        }
        if (phase == 1) {
            for (const auto &player : players)
                player->stop();
        }
        // The close under test: all nine players are destroyed here, in phase 0 with no wait at
        // all since play().
        players.clear();
        QCoreApplication::processEvents();
    }
    // What the engine still had to say about the closed streams is delivered now, to nobody.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(kiv::MediaEngine::engine()->streamCount(), 0);
    // These two keep the test from passing on a run in which nothing played or showed.
    QVERIFY(began > 0);
    QVERIFY(frames > 0);
    qInfo("%d cycles of %d players in %lld ms", kCycles, kSoundPlayers + 1,
          qlonglong(clock.elapsed()));
}

QTEST_GUILESS_MAIN(MediaSoakTest)
#include "tst_mediasoak.moc"
