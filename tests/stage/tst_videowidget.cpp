/*
 * Hands solid-colour frames to the video widget and reads pixels back from its framebuffer to
 * check colour order, scaling, texture reuse and the handling of bad or empty frames. The last
 * case differs: it expects a fatal message that ends the process, so it starts this same
 * executable again with --core-profile and examines how the child ended. main() therefore serves
 * two roles, the normal test run and that child.
 */
#include "stage/outputwidget.h"
#include "stage/videowidget.h"

#include <QOpenGLContext>
#include <QProcess>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QtTest>

using namespace kivqplayer;

namespace {

// A frame of one colour, its bytes in the given order.
kiv::VideoFrame solidFrame(const QSize &size, int format, const QByteArray &pixel)
{
    // The pixel holds 4 bytes, so a 64 x 64 frame gets 64 * 64 * 4 = 16384 bytes, matching its
    // size.
    return kiv::VideoFrame(format, pixel.repeated(size.width() * size.height()), size);
}

// The explicit length is needed because the literal contains zero bytes; without it the array
// would end after the first 0xff.
const QByteArray kRed("\xff\x00\x00\xff", 4);

} // namespace

class VideoWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void colourOrders_data();
    void colourOrders();
    void aspectFit_data();
    void aspectFit();
    void wrongByteCountIsDropped();
    void textureFollowsTheFrameSize();
    void emptyFrameIsBlack();
    void frameReportsInsteadOfRepainting();
    void incompatibleProfileStops();
};

void VideoWidgetTest::colourOrders_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("shown");

    // Both rows send the bytes ff 00 00 ff. Read as RGBA the first ff is red; read as BGRA it is
    // blue.
    QTest::newRow("RGBA") << int(kiv::VideoFrame::Rgba) << QColor(255, 0, 0);
    QTest::newRow("BGRA") << 0 << QColor(0, 0, 255);
}

void VideoWidgetTest::colourOrders()
{
    QFETCH(int, format);
    QFETCH(QColor, shown);
    VideoWidget widget;
    widget.resize(64, 64);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setVideoFrame(solidFrame(QSize(64, 64), format, kRed));
    const QImage picture = widget.grabFramebuffer();
    QCOMPARE(picture.pixelColor(32, 32), shown);
}

void VideoWidgetTest::aspectFit_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<bool>("bicubic");

    // Both sizes are 16:9, so they fill the same 160 x 90 area: 16 x 9 is enlarged tenfold and
    // uses bicubic filtering, 320 x 180 is halved and does not.
    QTest::newRow("enlarged") << QSize(16, 9) << true;
    QTest::newRow("reduced") << QSize(320, 180) << false;
}

void VideoWidgetTest::aspectFit()
{
    QFETCH(QSize, frameSize);
    QFETCH(bool, bicubic);
    VideoWidget widget;
    widget.resize(160, 120);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setVideoFrame(solidFrame(frameSize, kiv::VideoFrame::Rgba, kRed));
    const QImage picture = widget.grabFramebuffer();
    // 16:9 in 160 x 120 is 160 x 90: 15 black rows above and below.
    QCOMPARE(picture.pixelColor(80, 5), QColor(Qt::black));
    // The picture covers rows 15 to 104, so row 114 lies in the lower bar, as row 5 does in the
    // upper one.
    QCOMPARE(picture.pixelColor(80, 114), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(80, 60), QColor(255, 0, 0));
    // Column 2 is already red: the picture spans the full width, with no bars at the sides.
    QCOMPARE(picture.pixelColor(2, 60), QColor(255, 0, 0));
    QCOMPARE(widget.isBicubicEnabled(), bicubic);
}

void VideoWidgetTest::wrongByteCountIsDropped()
{
    VideoWidget widget;
    // A 100 x 100 RGBA frame needs 40000 bytes. The second frame has 39999, one too few, and must
    // leave this one in place.
    const kiv::VideoFrame good = solidFrame(QSize(100, 100), kiv::VideoFrame::Rgba, kRed);
    widget.setVideoFrame(good);
    widget.setVideoFrame(
        kiv::VideoFrame(kiv::VideoFrame::Rgba, QByteArray(39999, '\0'), QSize(100, 100)));
    QCOMPARE(widget.videoFrame().bytes, good.bytes);
}

void VideoWidgetTest::textureFollowsTheFrameSize()
{
    VideoWidget widget;
    widget.resize(32, 32);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QSize sizes[] = { { 8, 8 }, { 8, 8 }, { 16, 8 }, { 16, 8 } };
    for (const QSize &size : sizes) {
        widget.setVideoFrame(solidFrame(size, kiv::VideoFrame::Rgba, kRed));
        // Grabbing forces a paint after each frame. Otherwise several frames could share one
        // repaint and a size might never reach the texture.
        widget.grabFramebuffer();
    }
    // One allocation for the first 8 x 8 frame and one for the change to 16 x 8; the repeated
    // sizes reuse the texture.
    QCOMPARE(widget.textureAllocations(), 2);
}

void VideoWidgetTest::emptyFrameIsBlack()
{
    VideoWidget widget;
    widget.resize(32, 32);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Red goes first, so that the black afterwards proves the picture was cleared and not merely
    // never drawn.
    widget.setVideoFrame(solidFrame(QSize(32, 32), kiv::VideoFrame::Rgba, kRed));
    QCOMPARE(widget.grabFramebuffer().pixelColor(16, 16), QColor(255, 0, 0));
    widget.setVideoFrame(kiv::VideoFrame());
    QCOMPARE(widget.grabFramebuffer().pixelColor(16, 16), QColor(Qt::black));
}

void VideoWidgetTest::frameReportsInsteadOfRepainting()
{
    VideoWidget widget;
    widget.setRepaintOnFrame(false);
    QSignalSpy painted(&widget, &VideoWidget::framePainted);
    widget.setVideoFrame(solidFrame(QSize(2, 2), kiv::VideoFrame::Rgba, kRed));
    // Three bytes cannot fill 2 x 2 pixels even at one byte each, so this frame is dropped and
    // emits nothing; the count stays at 1.
    widget.setVideoFrame(kiv::VideoFrame(1, QByteArray(3, '\0'), QSize(2, 2)));
    QCOMPARE(painted.count(), 1);
}

void VideoWidgetTest::incompatibleProfileStops()
{
    // The child makes a compatibility share context, then asks for a core default format.
    QProcess child;
    // Merged so that readAll(), which reads standard output, also returns what the child writes to
    // standard error.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--core-profile") });
    QVERIFY(child.waitForFinished(20000));
    // A fatal message may show as a crash or as a non-zero exit code, so either is accepted.
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    QVERIFY2(child.readAll().contains("Default QSurfaceFormat OpenGL profile is not compatible"),
             "no fatal message");
}

int main(int argc, char **argv)
{
    const bool coreProfile = argc > 1 && qstrcmp(argv[1], "--core-profile") == 0;
    // Qt reads this attribute while the application object is constructed, so it must be set
    // before either QApplication below.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (coreProfile) {
        QSurfaceFormat compatibility;
        compatibility.setProfile(QSurfaceFormat::CompatibilityProfile);
        // Set before the application exists, because the global share context is created with the
        // default format of that moment. The later change to core then no longer matches it.
        QSurfaceFormat::setDefaultFormat(compatibility);
        QApplication app(argc, argv);
        QSurfaceFormat core;
        core.setVersion(3, 2);
        core.setProfile(QSurfaceFormat::CoreProfile);
        QSurfaceFormat::setDefaultFormat(core);
        VideoWidget widget;
        // Reached only if constructing the widget did not end the process; the zero exit code then
        // makes the parent's case fail.
        return 0;
    }
    QApplication app(argc, argv);
    VideoWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videowidget.moc"
