/*
 * Plays a small generated clip through the video player widget, first on its own and then as an
 * item in a page scene, and checks picture, cover, control panel and events. The clip and a cover
 * picture are written once to a temporary directory, and the media engine is started after them,
 * so the cases rely on that setup having passed. Playing proceeds in the background: states that
 * depend on it are polled with a timeout, while effects of a direct call are checked at once.
 */
#include "stagefixture.h"

#include "../runtime/scriptedlineplayer.h"
#include "../runtime/scriptedpageloader.h"

#include "stage/videoelementitem.h"
#include "stage/videoplayerwidget.h"
#include "stage/videowidget.h"

#include "runtime/coursewareplayer.h"

#include "mediaengine.h"
#include "mediafiles.h"
#include "slider.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;
using localschool::MediaFiles;

namespace {

constexpr int kWaitMs = 5000;

// Leaves room for the colour loss of video coding: (230, 20, 15) passes, while (200, 0, 0) fails
// because the bounds are strict.
bool isRed(const QColor &colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

} // namespace

class VideoPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after the last case, when the players, all locals of their cases, are already
    // destroyed.
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void framesReachThePicture();
    void cover_data();
    void cover();
    void controlPanel();
    void videoItemPausesForItsOwnReason();
    void videoItemRepaintsAtMostEvery30Ms();

private:
    QTemporaryDir m_media;
};

void VideoPlayerTest::initTestCase()
{
    // The signal spy keeps arguments as QVariant, and value<Event>() can read them back only for a
    // known metatype.
    Event::registerMetaType();
    QVERIFY(m_media.isValid());
    QString error;
    QVERIFY2(MediaFiles::colours(m_media.filePath("vid.mp4"), 64, 48, 2.0, false, &error),
             qPrintable(error));
    // 8 x 6 pixels of 4 bytes give the 192 bytes that cover_data() expects.
    QImage cover(8, 6, QImage::Format_ARGB32);
    cover.fill(Qt::blue);
    QVERIFY(cover.save(m_media.filePath("cov.png")));
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void VideoPlayerTest::framesReachThePicture()
{
    VideoPlayerWidget player(true, nullptr);
    player.resize(64, 48);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    player.setMediaUrl(m_media.filePath("vid.mp4"), 0, 0);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), kWaitMs);
    // The first second of the clip is red.
    QTRY_VERIFY_WITH_TIMEOUT(isRed(player.videoWidget()->grabFramebuffer().pixelColor(32, 24)),
                             kWaitMs);
    // Loaded, the progress and the time show in the panel, itself hidden while playing.
    QVERIFY(!player.slider()->isHidden());
    // isHidden() reads the widget's own flag; isVisible() would be false here merely because the
    // parent panel is hidden.
    QVERIFY(!player.timeLabel()->isHidden());
    player.stop();
    QVERIFY(!player.mediaPlayer());
    QVERIFY(player.slider()->isHidden());
}

void VideoPlayerTest::cover_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bytes");

    QTest::newRow("a picture") << "cov.png" << QSize(8, 6) << 8 * 6 * 4;
    QTest::newRow("none: the picture is cleared") << "" << QSize(0, 0) << 0;
    // The size tells the two empty results apart: (0, 0) after clearing, (-1, -1), an invalid
    // QSize, after a failed load.
    QTest::newRow("a picture that does not load") << "missing.png" << QSize(-1, -1) << 0;
}

void VideoPlayerTest::cover()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, bytes);
    VideoPlayerWidget player(false, nullptr);
    // An empty name must stay empty, since filePath("") would yield the path of the directory
    // itself.
    player.setCover(file.isEmpty() ? QString() : m_media.filePath(file));
    QCOMPARE(player.coverFrame().format, 0);
    QCOMPARE(player.coverFrame().size, size);
    QCOMPARE(player.coverFrame().bytes.size(), bytes);
    // A stop shows the cover, a new medium drops it.
    player.stop();
    QCOMPARE(player.videoWidget()->videoFrame().bytes, player.coverFrame().bytes);
    player.setMediaUrl(m_media.filePath("vid.mp4"), 0, 0);
    QVERIFY(player.coverFrame().bytes.isEmpty());
    // Dropping the cover leaves the invalid size of a failed load, not the (0, 0) of a cleared
    // one.
    QCOMPARE(player.coverFrame().size, QSize(-1, -1));
}

void VideoPlayerTest::controlPanel()
{
    VideoPlayerWidget player(false, nullptr);
    player.resize(64, 48);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    player.setMediaUrl(m_media.filePath("vid.mp4"), 0, 0);
    QVERIFY(player.controlPanel()->isVisible());
    QCOMPARE(player.controlPanel()->size(), QSize(64, 48));
    player.play();
    // No wait here: play() itself hides the panel, before playback is reported.
    QVERIFY(!player.controlPanel()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), kWaitMs);
    // The panel comes with the mouse while playing and goes with it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&player, &enter);
    QVERIFY(player.controlPanel()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&player, &leave);
    QVERIFY(!player.controlPanel()->isVisible());
    // Paused, it stays.
    player.pause();
    QVERIFY(player.controlPanel()->isVisible());
    // sendEvent() delivers at once and does not take ownership, so the same stack event can be
    // sent again.
    QApplication::sendEvent(&player, &leave);
    QVERIFY(player.controlPanel()->isVisible());
    // The medium is loaded, yet both stay hidden: this player was built with false, the one in
    // framesReachThePicture() with true.
    QVERIFY(player.slider()->isHidden());
    QVERIFY(player.timeLabel()->isHidden());
}

void VideoPlayerTest::videoItemPausesForItsOwnReason()
{
    LoadedCourseware lesson(coursewareXml(
        stageResources()
        + onePageStory(layerWith("<video id=\"1\" res=\"vid\" snapshot=\"cov\" isAutoFlip=\"true\">"
                                 "<style alpha=\"100\" width=\"64\" height=\"48\"/></video>"))));
    lesson.courseware.setResourceRootDir(m_media.path());
    ScriptedLinePlayer line;
    ScriptedPageLoader loader;
    loader.ready = { 1 };
    CoursewarePlayer courseware(nullptr, &line, &loader);
    courseware.setCourseware(&lesson.courseware);
    courseware.gotoStory(0, 0, true);
    courseware.play();
    QVERIFY(courseware.isPlaying());
    PlayerHost host;
    host.player = &courseware;
    ElementItemFactoryManager factory;
    // The scene is given the addresses of the factory and the host. Locals are destroyed in
    // reverse order, so declaring it after them makes it go first.
    PageGraphicsScene scene(&factory, &host, nullptr);
    scene.setPage(lesson.courseware.storyAt(0)->pageAt(0));
    auto *item = static_cast<VideoElementItem *>(scene.elementItem(1, 1, true));
    QVERIFY(item);
    QCOMPARE(item->videoWidget()->coverFrame().size, QSize(8, 6));
    QSignalSpy events(&scene, &PageGraphicsScene::eventTriggered);
    item->play();
    // The count must be exactly 2 when polled; the order is checked below, VideoBegan before
    // MediaPlaying.
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, kWaitMs);
    QCOMPARE(events.at(0).at(0).value<Event>().type, int(Event::VideoBegan));
    QCOMPARE(events.at(1).at(0).value<Event>().type, int(Event::MediaPlaying));
    QVERIFY(!courseware.isPlaying());
    // Starting the video pauses the lesson with its own reason, and the host never sees a "pause"
    // call for it.
    QCOMPARE(courseware.pauseReason(), InternalPause);
    QVERIFY(!host.calls.contains(QStringLiteral("pause")));
    // It turns the page when it has played to the end.
    QTRY_VERIFY_WITH_TIMEOUT(events.last().at(0).value<Event>().type == Event::ContinueStory,
                             kWaitMs);
    // With n events the last, n - 1, is ContinueStory, so n - 2 must be MediaEnded: the end is
    // reported before the page turns.
    QCOMPARE(events.at(events.count() - 2).at(0).value<Event>().type, int(Event::MediaEnded));
}

void VideoPlayerTest::videoItemRepaintsAtMostEvery30Ms()
{
    StagePage stage(layerWith("<video id=\"1\" res=\"vid\"><style alpha=\"100\" width=\"64\" "
                              "height=\"48\"/></video>"));
    stage.show();
    auto *item = static_cast<VideoElementItem *>(stage.item(1));
    VideoPlayerWidget *widget = item->videoWidget();
    // Emits the widget's signal directly, so the limit is tested without decoding a video. The ten
    // emissions run without returning to the event loop.
    const auto burst = [widget] {
        for (int i = 0; i < 10; ++i)
            emit widget->framePainted();
    };
    // Frames within 30 ms of one another repaint the proxy once.
    QTRY_VERIFY_WITH_TIMEOUT((burst(), item->proxyRepaints() == 1), 2000);
    // Has to follow the first repaint without a wait: once 30 ms have passed, another repaint
    // would be allowed and the count could reach 2.
    burst();
    QCOMPARE(item->proxyRepaints(), 1);
}

QTEST_MAIN(VideoPlayerTest)
#include "tst_videoplayer.moc"
