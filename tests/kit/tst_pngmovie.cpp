/*
 * Checks frame animations at two levels: PngAnimation, a counted sequence of frames shared by its
 * users, and PngMovie, the widget that steps through one on a timer. Each createPngAnimation() has
 * to be matched by a release(), and the list of live animations shows whether that held. Since
 * that list is shared by the whole process, a reference left behind by one test would fail a later
 * one. The movie tests follow its timer through show, start, hide, stop and deletion.
 */
#include "pnganimation.h"
#include "pngmovie.h"
#include "runeventsfor.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kFrame = QStringLiteral(":/res/common/loading/data_loading3.png");

} // namespace

// Frame animations: the picture each ratio gets, the shared sequence, and the movie's timer.
class PngMovieTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs initTestCase() before the other slots, so the frames can be found under their
    // ":/" paths.
    void initTestCase() { Q_INIT_RESOURCE(app_resources); }
    void pictureForRatio_data();
    void pictureForRatio();
    void renderFollowsTheDevice();
    void sharedSequence();
    void playsOnceWithoutLoop();
    void timerOnlyWhileShownAndStarted();
    void deletedWhilePlaying();
};

void PngMovieTest::pictureForRatio_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("pixels");
    // The plain frame is 20 pixels square, "@2x" 40 and "@3x" 60; refresh.png has no variants.
    QTest::newRow("1") << kFrame << 1.0 << QSize(20, 20);
    // The expected edge is 20 times the ratio: 20 * 1.5 = 30, scaled down from the 40 pixels of
    // "@2x".
    QTest::newRow("1.5 from @2x") << kFrame << 1.5 << QSize(30, 30);
    QTest::newRow("2 from @2x") << kFrame << 2.0 << QSize(40, 40);
    QTest::newRow("3 from @3x") << kFrame << 3.0 << QSize(60, 60);
    QTest::newRow("3 without variants")
        << QStringLiteral(":/res/common/page/refresh.png") << 3.0 << QSize(60, 60);
    // This path has no dot, and a null pointer is expected in place of a picture.
    QTest::newRow("no dot") << QStringLiteral(":/res/common/loading") << 2.0 << QSize();
}

void PngMovieTest::pictureForRatio()
{
    QFETCH(QString, frame);
    QFETCH(double, ratio);
    QFETCH(QSize, pixels);
    PngAnimation *animation = PngAnimation::createPngAnimation({ frame });
    // The caller owns the returned pixmap, which is still used after the sequence is released.
    std::unique_ptr<QPixmap> picture(animation->createRatioPixmap(0, ratio, 20, 20));
    // Released before the checks, because a failed check leaves the function at once and would
    // keep the reference alive.
    animation->release();
    if (pixels.isEmpty()) {
        QVERIFY(!picture);
        return;
    }
    QVERIFY(picture);
    QCOMPARE(picture->size(), pixels);
    QCOMPARE(picture->devicePixelRatioF(), ratio);
}

// A file frame is scaled to the size it is first drawn at; only a new ratio prepares it again.
void PngMovieTest::renderFollowsTheDevice()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("frame"));
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file, "PNG"));
    PngAnimation *animation = PngAnimation::createPngAnimation({ file });
    // The order matters: 30 comes first at ratio 2 and sets the prepared size, 15 at the same
    // ratio must not change it, and ratio 1 prepares the frame anew at 15.
    for (const auto &[ratio, size] :
         { std::pair<double, int> { 2.0, 30 }, { 2.0, 15 }, { 1.0, 15 } }) {
        QImage target(64, 64, QImage::Format_ARGB32);
        target.setDevicePixelRatio(ratio);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        animation->render(&painter, 0, 0, 0, size, size);
        // The sequence has a single frame, so index 1 is out of range. The checks below must hold
        // after this call too.
        animation->render(&painter, 1, 0, 0, size, size);
        painter.end();
        // 30 logical pixels at ratio 2 for both draws at that ratio; 15 at ratio 1.
        const int edge = ratio == 2.0 ? 59 : 14;
        // The last red pixel is 30 * 2 - 1 = 59 or 15 * 1 - 1 = 14; the next one along the
        // diagonal must be untouched.
        QCOMPARE(target.pixelColor(edge, edge), QColor(Qt::red));
        QCOMPARE(target.pixelColor(edge + 1, edge + 1).alpha(), 0);
    }
    animation->release();
}

void PngMovieTest::sharedSequence()
{
    // Holds only if the tests before this one released what they created.
    QVERIFY(PngAnimation::liveAnimations().isEmpty());
    auto first = std::make_unique<DataLoadingSmall>();
    auto second = std::make_unique<DataLoadingSmall>();
    // Two movies with the same frames share one sequence, each holding a reference.
    QCOMPARE(first->animation(), second->animation());
    QCOMPARE(first->animation()->refCount(), 2);
    QCOMPARE(first->animation()->getFrameCount(), 8);
    PngAnimation *other = PngAnimation::createPngAnimation({ kFrame });
    // A different list of frames gets a sequence of its own.
    QVERIFY(other != first->animation());
    other->release();
    second->show();
    // The first movie gives up only its own reference; the second keeps the sequence and goes on
    // playing.
    first.reset();
    QCOMPARE(second->animation()->refCount(), 1);
    QVERIFY(second->isTimerRunning());
    second.reset();
    QVERIFY(PngAnimation::liveAnimations().isEmpty());
}

void PngMovieTest::playsOnceWithoutLoop()
{
    PngMovie movie;
    movie.setFrames({ kFrame, kFrame, kFrame });
    movie.setLoop(false);
    const int speed = 40;
    movie.setSpeed(speed);
    QVERIFY(!movie.isTimerRunning());
    QSignalSpy ended(&movie, &PngMovie::onAnimationPlayEnd);
    movie.show();
    QElapsedTimer clock;
    clock.start();
    movie.start();
    // Starting sets the position before the first frame. The first tick moves to frame 0, which is
    // why that frame lasts two intervals.
    QCOMPARE(movie.getCurrentFrame(), -1);
    QVERIFY(ended.wait(5000));
    // The first frame stays two intervals, the others one each.
    QVERIFY(clock.elapsed() >= 3 * speed);
    QVERIFY(movie.isStopped());
    QVERIFY(!movie.isTimerRunning());
    // After the last frame the movie goes back to the first.
    QCOMPARE(movie.getCurrentFrame(), 0);
    QCOMPARE(ended.count(), 1);
}

void PngMovieTest::timerOnlyWhileShownAndStarted()
{
    QWidget window;
    auto *movie = new PngMovie(&window);
    movie->setFrames({ kFrame });
    window.show();
    QVERIFY(!movie->isTimerRunning());
    movie->start();
    QVERIFY(movie->isTimerRunning());
    // There is only one frame, so 5 is out of range; after hiding, the position reads 0.
    movie->setCurrentFrame(5);
    movie->hide();
    QVERIFY(!movie->isTimerRunning());
    QCOMPARE(movie->getCurrentFrame(), 0);
    movie->show();
    // Hiding only pauses: the movie still counts as started, so showing it starts the timer again
    // from before the first frame.
    QVERIFY(movie->isTimerRunning());
    QCOMPARE(movie->getCurrentFrame(), -1);
    movie->stop();
    // A new speed must not wake the timer of a stopped movie.
    movie->setSpeed(10);
    QVERIFY(!movie->isTimerRunning());
}

void PngMovieTest::deletedWhilePlaying()
{
    auto *movie = new DataLoadingSmall;
    movie->setSpeed(5);
    // This movie plays as soon as it is shown, with no call to start().
    movie->show();
    QVERIFY(movie->isTimerRunning());
    delete movie;
    // 50 ms is ten intervals at this speed, enough for a leftover tick to strike the deleted
    // movie.
    QVERIFY(runEventsFor(50));
    QVERIFY(PngAnimation::liveAnimations().isEmpty());
}

QTEST_MAIN(PngMovieTest)
#include "tst_pngmovie.moc"
