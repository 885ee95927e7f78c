// Video frames: the surface that carries them to the GUI thread, and a player that fills it.
#include "enginemediaplayer.h"
#include "mediaengine.h"
#include "mediafiles.h"
#include "mediavideosurface.h"

#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using kiv::MediaVideoSurface;
using kiv::VideoFrame;
using localschool::MediaFiles;

namespace {
constexpr int kWaitMs = 5000;

// A picture of one pixel whose four bytes all hold n, so that a received frame tells which one it
// was.
VideoFrame numbered(int n)
{
    return VideoFrame(VideoFrame::Rgba, QByteArray(4, char(n)), QSize(1, 1));
}

// Dominant colour of a frame's centre: 0 red, 1 green, 2 blue.
int centreColour(const VideoFrame &frame)
{
    // Rows follow each other without padding, four bytes a pixel. For 160 x 120 the centre is
    // pixel 60 * 160 + 80 = 9680, at byte 38720. The frame must not be empty, since the bytes are
    // read without a check.
    const int at = ((frame.size.height() / 2) * frame.size.width() + frame.size.width() / 2) * 4;
    const auto *pixel = reinterpret_cast<const unsigned char *>(frame.bytes.constData() + at);
    // Only the first three bytes are compared, so alpha cannot win. Among equal values the first
    // counts, so a grey pixel gives 0.
    return int(std::max_element(pixel, pixel + 3) - pixel);
}

// Every frame a surface emitted, and whether each came on the surface's thread.
struct Received
{
    // The connection keeps a pointer to this object, so a Received must stay where it was made and
    // not be copied. Only frames emitted after its construction are recorded.
    explicit Received(MediaVideoSurface *surface)
    {
        QObject::connect(surface, &MediaVideoSurface::frameProduced, surface,
                         [this, surface](const VideoFrame &frame) {
                             frames.append(frame);
                             // One delivery on another thread sticks: later ones on the right
                             // thread do not set this back to true.
                             onSurfaceThread &= QThread::currentThread() == surface->thread();
                         });
    }
    QList<VideoFrame> frames;
    bool onSurfaceThread = true;
};
} // namespace

// The first group of tests feeds a surface by hand with tiny frames. The second lets a player fill
// it from colours.mp4, and it is for these that initTestCase() makes the file and starts the
// engine.
class MediaVideoSurfaceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void smallSidesAreIgnored_data();
    void smallSidesAreIgnored();
    void frameFromTheSurfaceThreadComesAtOnce();
    void framesFromAnotherThreadComeLaterNewestOnly();
    void clearDropsTheWaitingFrame();
    void frameTypeIsKnownUnderBothNames();

    void playerFramesFitTheSurface_data();
    void playerFramesFitTheSurface();
    void seekShowsTheColourOfThatTime_data();
    void seekShowsTheColourOfThatTime();
    void stopSendsTheEmptyFrame();

private:
    QString media(const QString &name) const { return m_media.filePath(name); }
    QTemporaryDir m_media;
};

void MediaVideoSurfaceTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QString error;
    // Three seconds, one colour each: red, green, blue. The seek rows rely on this order.
    QVERIFY2(MediaFiles::colours(media("colours.mp4"), 160, 120, 3.0, false, &error),
             qPrintable(error));
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void MediaVideoSurfaceTest::cleanupTestCase()
{
    kiv::MediaEngine::uninit();
}

void MediaVideoSurfaceTest::smallSidesAreIgnored_data()
{
    QTest::addColumn<QList<QSize>>("asked");
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<int>("changes");
    QTest::newRow("too narrow") << QList<QSize> { { 20, 100 } } << QSize() << 0;
    QTest::newRow("too low") << QList<QSize> { { 100, 20 } } << QSize() << 0;
    // Both sides must be above 20. The two rows before this one have a side of exactly 20, so the
    // resolution stays at the invalid QSize() and no signal is sent.
    QTest::newRow("smallest taken") << QList<QSize> { { 21, 21 } } << QSize(21, 21) << 1;
    // In this row and the next the second call must have no effect: the size stays at 64 x 48 and
    // one change is counted, not two.
    QTest::newRow("small after a good one")
        << QList<QSize> { { 64, 48 }, { 10, 10 } } << QSize(64, 48) << 1;
    QTest::newRow("the same twice")
        << QList<QSize> { { 64, 48 }, { 64, 48 } } << QSize(64, 48) << 1;
}

void MediaVideoSurfaceTest::smallSidesAreIgnored()
{
    QFETCH(QList<QSize>, asked);
    QFETCH(QSize, resolution);
    QFETCH(int, changes);
    MediaVideoSurface surface;
    QSignalSpy changed(&surface, &MediaVideoSurface::resolutionChanged);
    for (const QSize &size : asked)
        surface.setResolution(size);
    QCOMPARE(surface.resolution(), resolution);
    QCOMPARE(changed.count(), changes);
}

void MediaVideoSurfaceTest::frameFromTheSurfaceThreadComesAtOnce()
{
    MediaVideoSurface surface;
    Received received(&surface);
    // With false, on the surface's own thread, the signal is sent within the call, so the checks
    // follow without an event loop.
    surface.notifyFrameProduced(numbered(7), false);
    QCOMPARE(received.frames.size(), 1);
    QCOMPARE(received.frames.first().bytes, numbered(7).bytes);
}

void MediaVideoSurfaceTest::framesFromAnotherThreadComeLaterNewestOnly()
{
    MediaVideoSurface surface;
    Received received(&surface);
    std::thread producer([&] {
        // The flag alternates, because from another thread neither value may deliver within the
        // call.
        for (int n = 1; n <= 50; ++n)
            surface.notifyFrameProduced(numbered(n), n % 2 == 0);
    });
    // All 50 calls are done after this, but this thread has not run its event loop yet, so nothing
    // may have arrived.
    producer.join();
    QVERIFY(received.frames.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return !received.frames.isEmpty(); }, kWaitMs));
    QCoreApplication::sendPostedEvents(); // whatever else the producer queued
    QCOMPARE(received.frames.size(), 1);
    // Each frame replaces the one still waiting, so 50 calls give one signal, carrying the last.
    QCOMPARE(received.frames.first().bytes, numbered(50).bytes);
    QVERIFY(received.onSurfaceThread);
}

void MediaVideoSurfaceTest::clearDropsTheWaitingFrame()
{
    MediaVideoSurface surface;
    Received received(&surface);
    // With true the frame waits for the event loop even on the surface's own thread, which gives
    // clear() something to drop.
    surface.notifyFrameProduced(numbered(1), true);
    surface.clear();
    QCoreApplication::sendPostedEvents();
    QVERIFY(received.frames.isEmpty());

    // A frame handed over at once is not followed by an older one still waiting.
    surface.notifyFrameProduced(numbered(2), true);
    // Frame 3 goes out at once and must discard the waiting frame 2. Otherwise the older picture
    // would follow and stay on show.
    surface.notifyFrameProduced(numbered(3), false);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(received.frames.size(), 1);
    QCOMPARE(received.frames.first().bytes, numbered(3).bytes);
}

void MediaVideoSurfaceTest::frameTypeIsKnownUnderBothNames()
{
    // Qt looks up the argument types of queued signals by name, so both spellings must lead to one
    // id, and registering twice must not make a second.
    const int id = VideoFrame::registerMetaType();
    QCOMPARE(VideoFrame::registerMetaType(), id);
    QCOMPARE(QMetaType::type("kiv::VideoFrame"), id);
    QCOMPARE(QMetaType::type("VideoFrame"), id);
    const VideoFrame empty;
    QCOMPARE(empty.format, 0);
    QVERIFY(empty.isEmpty());
    QCOMPARE(empty.size, QSize(-1, -1));
}

void MediaVideoSurfaceTest::playerFramesFitTheSurface_data()
{
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<QSize>("frameSize");
    // setResolution() ignores this invalid size, so the surface asks for nothing and the pictures
    // come as large as the medium.
    QTest::newRow("none asked: the medium's") << QSize() << QSize(160, 120);
    // The width sets the limit: 160 to 80 is a half, so 120 becomes 60 and not 80.
    QTest::newRow("smaller: fitted, same shape") << QSize(80, 80) << QSize(80, 60);
    QTest::newRow("larger: never enlarged") << QSize(640, 640) << QSize(160, 120);
}

void MediaVideoSurfaceTest::playerFramesFitTheSurface()
{
    QFETCH(QSize, resolution);
    QFETCH(QSize, frameSize);
    kiv::EngineMediaPlayer player;
    auto *surface = new MediaVideoSurface(&player);
    // Size, output and listener are all in place before open(), so the first picture already has
    // the expected size and is recorded.
    surface->setResolution(resolution);
    player.setVideoOutput(surface);
    Received received(surface);
    // Starting at 2000 ms leaves one second of the medium, in which more than ten pictures must
    // come.
    QVERIFY(player.open(media("colours.mp4"), QString(), QByteArray(), 2000, -1, 5));
    player.play();
    QVERIFY(QTest::qWaitFor([&] { return received.frames.size() > 10; }, kWaitMs));
    QVERIFY(received.onSurfaceThread);
    for (const VideoFrame &frame : qAsConst(received.frames)) {
        QCOMPARE(frame.format, int(VideoFrame::Rgba));
        QCOMPARE(frame.size, frameSize);
        QCOMPARE(frame.bytes.size(), frameSize.width() * frameSize.height() * 4);
    }
}

void MediaVideoSurfaceTest::seekShowsTheColourOfThatTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("colour");
    // Each time is the middle of its second, as far as possible from a change of colour.
    QTest::newRow("first second, red") << qint64(500) << 0;
    QTest::newRow("second second, green") << qint64(1500) << 1;
    QTest::newRow("third second, blue") << qint64(2500) << 2;
}

void MediaVideoSurfaceTest::seekShowsTheColourOfThatTime()
{
    QFETCH(qint64, ms);
    QFETCH(int, colour);
    kiv::EngineMediaPlayer player;
    MediaVideoSurface surface;
    player.setVideoOutput(&surface);
    Received received(&surface);
    QVERIFY(player.open(media("colours.mp4"), QString(), QByteArray(), 0, -1, 5));
    QVERIFY(QTest::qWaitFor([&] { return player.mediaStatus() == 2; }, kWaitMs));
    // The first picture, shown once loaded, is in before the seek's.
    QVERIFY(QTest::qWaitFor([&] { return !received.frames.isEmpty(); }, kWaitMs));
    // Without this the red first picture would satisfy the next wait before the seek had shown
    // anything.
    received.frames.clear();
    player.setPosition(ms, 0);
    QVERIFY(QTest::qWaitFor([&] { return !received.frames.isEmpty(); }, kWaitMs));
    QCOMPARE(centreColour(received.frames.last()), colour);
}

void MediaVideoSurfaceTest::stopSendsTheEmptyFrame()
{
    kiv::EngineMediaPlayer player;
    MediaVideoSurface surface;
    player.setVideoOutput(&surface);
    Received received(&surface);
    // From 2500 ms only half a second is left, so the player soon reaches the end by itself.
    QVERIFY(player.open(media("colours.mp4"), QString(), QByteArray(), 2500, -1, 5));
    player.play();
    QVERIFY(
        QTest::qWaitFor([&] { return player.isStopped() && player.mediaStatus() == 2; }, kWaitMs));
    QVERIFY(!received.frames.isEmpty());
    QVERIFY(!received.frames.last().isEmpty()); // the end keeps the last picture
    player.stop();
    QCoreApplication::sendPostedEvents(); // nothing of the closed stream comes after it
    // A picture still queued behind the empty frame would be last here, and a viewer would see it
    // come back after the stop.
    const VideoFrame last = received.frames.last();
    QVERIFY(last.isEmpty());
    QCOMPARE(last.format, 0);
    QCOMPARE(last.size, QSize(-1, -1));
}

// Runs on a QCoreApplication without a GUI, whose event loop is enough to deliver the queued
// frames.
QTEST_GUILESS_MAIN(MediaVideoSurfaceTest)
#include "tst_mediavideosurface.moc"
