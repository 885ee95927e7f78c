// Random commands over four streams: no crash, no deadlock, no stale event after a seek.
#include "mediafiles.h"
#include "mediasource.h"
#include "playbackengine.h"
#include "recordinglistener.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <random>
#include <thread>

using localschool::MediaFiles;

namespace {

constexpr int kOperations = 10000;
constexpr int kStreams = 4;
constexpr int64_t kSlackMs = 250;

// A stream's listener that checks what arrives against the last seek it was told about.
class SeekChecker : public MediaStreamListener
{
public:
    void seeked(int64_t targetMs, int64_t toleranceMs)
    {
        m_checking = true;
        m_target = targetMs;
        m_tolerance = toleranceMs;
        m_since.start();
    }
    void otherCommand() { m_checking = false; }

    void streamEvent(const StreamEvent &event) override
    {
        ++events;
        if (!m_checking || event.kind != StreamEvent::Position)
            return;
        const int64_t latest = m_target + m_tolerance + 2 * m_since.elapsed() + kSlackMs;
        if (event.ms < m_target - m_tolerance || event.ms > latest) {
            stale = QStringLiteral("position %1 after a seek to %2").arg(event.ms).arg(m_target);
        }
    }
    void streamPicture(const QByteArray &rgba, int width, int height, int64_t ptsMs) override
    {
        ++events;
        if (rgba.size() != width * height * 4)
            stale = QStringLiteral("a picture of the wrong size");
        if (m_checking && ptsMs + kSlackMs < m_target - m_tolerance)
            stale = QStringLiteral("picture at %1 after a seek to %2").arg(ptsMs).arg(m_target);
    }

    QString stale;
    int events = 0;

private:
    bool m_checking = false;
    int64_t m_target = 0;
    int64_t m_tolerance = 0;
    QElapsedTimer m_since;
};

} // namespace

class EngineStressTest : public QObject
{
    Q_OBJECT

private slots:
    void randomCommands();
};

void EngineStressTest::randomCommands()
{
    QTemporaryDir media;
    QString error;
    QVERIFY2(MediaFiles::tone(media.filePath("a.wav"), 440, 1.5, &error), qPrintable(error));
    QVERIFY2(MediaFiles::colours(media.filePath("v.mp4"), 96, 64, 1.5, true, &error),
             qPrintable(error));
    const QStringList files { media.filePath("a.wav"), media.filePath("v.mp4") };

    std::atomic<int> progress { 0 };
    std::atomic<bool> finished { false };
    // Ends the watchdog on every way out, a failed check included.
    struct Stop
    {
        std::atomic<bool> &finished;
        std::thread &watchdog;
        ~Stop()
        {
            finished.store(true);
            watchdog.join();
        }
    };
    std::thread watchdog([&] {
        int seen = -1;
        int still = 0;
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int now = progress.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still > 150)
                qFatal("deadlock: no command returned for 15 s (at command %d)", now);
        }
    });
    const Stop stop { finished, watchdog };

    PlaybackEngine engine;
    QVERIFY2(engine.start(&error), qPrintable(error));
    SeekChecker checkers[kStreams];
    int ids[kStreams];
    for (int &id : ids)
        id = -1;

    std::mt19937 random(20261227);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    int events = 0;
    for (int i = 0; i < kOperations; ++i) {
        const int s = pick(kStreams);
        SeekChecker &checker = checkers[s];
        int &id = ids[s];
        const int operation = id < 0 ? 0 : pick(7);
        switch (operation) {
        case 0: // open anew
            if (id >= 0) {
                events += checker.events;
                engine.destroyStream(id);
            }
            checker.events = 0;
            checker.otherCommand();
            id = engine.createStream(&checker);
            {
                MediaSource source;
                source.url = files[pick(files.size())];
                source.startMs = pick(3) == 0 ? pick(1000) : 0;
                QVERIFY2(engine.open(id, source, &error), qPrintable(error));
            }
            break;
        case 1: {
            // Now and then the stream's news piles up unread before the seek: none of it
            // may arrive after it.
            if (pick(10) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(45));
            const int64_t target = pick(1400);
            const int tolerance = pick(3) * 50;
            // A seek within the tolerance keeps the stream where it is, and what it said
            // before may still arrive: only a seek that must move it is checked.
            const int64_t before = engine.position(id);
            const bool moves = engine.status(id) == MediaStream::Loading
                || (engine.state(id) == MediaStream::Playing
                        ? target + tolerance < before
                        : std::abs(before - target) > tolerance);
            engine.seek(id, target, tolerance);
            if (moves)
                checker.seeked(target, tolerance);
            else
                checker.otherCommand();
            break;
        }
        case 2:
            engine.play(id);
            checker.otherCommand();
            break;
        case 3:
            engine.pause(id);
            checker.otherCommand();
            break;
        case 4:
            engine.resume(id);
            checker.otherCommand();
            break;
        case 5: // stop: the stream goes
            events += checker.events;
            checker.events = 0;
            engine.destroyStream(id);
            id = -1;
            break;
        case 6:
            engine.setSpeed(id, 0.5 + 0.5 * pick(4));
            checker.otherCommand();
            break;
        }
        progress.store(i);
        QCoreApplication::processEvents();
        if (i % 50 == 0)
            QTest::qWait(5);
        QVERIFY2(checker.stale.isEmpty(), qPrintable(checker.stale));
    }
    QTest::qWait(200);
    for (const SeekChecker &checker : checkers) {
        QVERIFY2(checker.stale.isEmpty(), qPrintable(checker.stale));
        events += checker.events;
    }
    engine.shutdown();
    QCOMPARE(engine.streamCount(), 0);
    QVERIFY(events > 1000); // the streams did deliver while being pushed around
}

QTEST_GUILESS_MAIN(EngineStressTest)
#include "tst_enginestress.moc"
