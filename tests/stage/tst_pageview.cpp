/*
 * Checks a page view as a whole: how it passes on events, resets items on seek, keeps or forgets a
 * page's state, and lays out the floating video box and the watermarks. Each test makes a fresh
 * view over a one-page courseware with a single image. The tests move that image away from its
 * place in the document and see where it stands after a seek or a change of page.
 */
#include "stagefixture.h"

#include "stage/outputwidget.h"
#include "stage/pagegraphicsview.h"
#include "stage/pageview.h"
#include "stage/videowidget.h"

#include "coursewareinfo.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

namespace {

// The image's place, (10, 20), is what the tests expect after a reset. The attributes go on the
// page itself and decide whether its state is kept.
QString pageWithImage(const QString &pageAttributes = QString())
{
    return coursewareXml(
        stageResources()
        + onePageStory(layerWith(QStringLiteral("<image id=\"1\" res=\"pic\"><style alpha=\"100\" "
                                                "x=\"10\" y=\"20\" width=\"40\" height=\"30\"/>"
                                                "</image>")),
                       pageAttributes));
}

// A page view over a one-page courseware, its resources in a temporary folder.
struct ViewStage
{
    explicit ViewStage(const QString &pageAttributes = QString())
        : lesson(pageWithImage(pageAttributes))
    {
        lesson.courseware.setResourceRootDir(folder.path());
        // The sizes and corners in floatingBoxSize() are counted from this size.
        view.resize(1280, 720);
    }

    Page *page() const { return lesson.courseware.storyAt(0)->pageAt(0); }
    // Looked up at each call, so it stays right when the page is taken off and set again.
    ElementItem *item() const { return view.elementItemById(1); }
    // The folder is also the courseware's resource root, so a picture written here can be found by
    // its name or by the path returned.
    QString writePicture(const QString &name, const QSize &size)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        const QString path = folder.filePath(name);
        picture.save(path);
        return path;
    }

    // The view comes last because it holds pointers to the host and the factory; it is destroyed
    // first, before the page and the folder it uses.
    QTemporaryDir folder;
    LoadedCourseware lesson;
    RecordingHost host;
    ElementItemFactoryManager factory;
    PageView view { nullptr, &host, nullptr, nullptr, &factory };
};

// A 4 by 4 picture with 4 bytes to a pixel, 64 in all. The value only serves to tell one frame
// from another.
kiv::VideoFrame frame(char value)
{
    return kiv::VideoFrame(kiv::VideoFrame::Rgba, QByteArray(4 * 4 * 4, value), QSize(4, 4));
}

} // namespace

class PageViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Event::registerMetaType(); }
    void continueEventPlaysAndEventsComeBackQueued();
    void seekResetsOncePerTime();
    void keptPagesComeBackAsLeft_data();
    void keptPagesComeBackAsLeft();
    void floatingBoxSize_data();
    void floatingBoxSize();
    void firstFrameShowsTheBoxAndClicksSwap();
    void watermarkRow();
};

void PageViewTest::continueEventPlaysAndEventsComeBackQueued()
{
    ViewStage stage;
    stage.view.setPage(stage.page());
    QSignalSpy events(&stage.view, &PageView::eventTriggered);
    Event next;
    next.type = Event::ContinueStory;
    // Emitted on the scene's behalf, so no item has to be set up to raise it.
    emit stage.view.scene()->eventTriggered(next);
    QCOMPARE(stage.host.calls, QStringList({ "play" }));
    Event click;
    emit stage.view.scene()->eventTriggered(click);
    // Still one call: an event that is not ContinueStory must not start playback.
    QCOMPARE(stage.host.calls, QStringList({ "play" }));
    // The direct path has run; the re-emission follows from the event loop.
    QCOMPARE(events.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 2000);
    QCOMPARE(events.at(0).at(0).value<Event>().type, int(Event::ContinueStory));
}

// A seek puts the items back only if its time differs from that of the last seek. The image is
// moved by hand before each one to show whether it was reset.
void PageViewTest::seekResetsOncePerTime()
{
    ViewStage stage;
    stage.view.seek(100);
    // Without a page the seek is ignored and the time stays at -1; setting a page starts it at 0.
    QCOMPARE(stage.view.pageTime(), qint64(-1));
    stage.view.setPage(stage.page());
    QCOMPARE(stage.view.pageTime(), qint64(0));
    stage.item()->setPos(300, 300);
    stage.view.seek(100);
    QCOMPARE(stage.item()->pos(), QPointF(10, 20));
    stage.item()->setPos(300, 300);
    stage.view.seek(100);
    // The second seek to 100 leaves the image alone.
    QCOMPARE(stage.item()->pos(), QPointF(300, 300));
    stage.view.tick(100);
    QCOMPARE(stage.view.pageTime(), qint64(100));
    stage.view.seek(200);
    QCOMPARE(stage.item()->pos(), QPointF(10, 20));

    stage.view.setPage(nullptr);
    stage.view.tick(500);
    // A tick without a page does not count: the time is 0 after leaving, not 500 and not back to
    // -1.
    QCOMPARE(stage.view.pageTime(), qint64(0));
}

void PageViewTest::keptPagesComeBackAsLeft_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QPointF>("position");

    // Moved to (300, 300) before leaving, the image comes back there only if the page records its
    // leaving state.
    QTest::newRow("kept") << "recordLeavingStateEnabled=\"true\"" << QPointF(300, 300);
    QTest::newRow("not kept") << "" << QPointF(10, 20);
}

void PageViewTest::keptPagesComeBackAsLeft()
{
    QFETCH(QString, attributes);
    QFETCH(QPointF, position);
    ViewStage stage(attributes);
    stage.view.setPage(stage.page());
    stage.item()->setPos(300, 300);
    stage.view.setPage(nullptr);
    stage.view.setPage(stage.page());
    QCOMPARE(stage.item()->pos(), position);
    // Moved once more, so that the seek has something to undo. For a kept page it goes back to the
    // recorded place, not to the one in the document.
    stage.item()->setPos(0, 0);
    stage.view.seek(50);
    QCOMPARE(stage.item()->pos(), position);
}

void PageViewTest::floatingBoxSize_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");

    QTest::newRow("whole") << 1.0 << QSize(379, 224);
    // Half of 379 is 189.5, cut down to 189. Only the box is smaller; the view keeps its 1280 by
    // 720.
    QTest::newRow("half") << 0.5 << QSize(189, 112);
}

void PageViewTest::floatingBoxSize()
{
    QFETCH(double, scale);
    QFETCH(QSize, size);
    ViewStage stage;
    stage.view.setPage(stage.page());
    stage.view.setScale(scale);
    OutputWidget *box = stage.view.outputWidget();
    QCOMPARE(box->size(), size);
    // In the bottom-right corner of the stage.
    QCOMPARE(box->geometry().bottom(), 719);
    // Gives 900 for the whole size and 1090 for the half. The bottom is 719 because QRect counts
    // the last row inside, and 720 is the height.
    QCOMPARE(box->x(), int((1279.0 - size.width()) / 1280 * 1280));
}

void PageViewTest::firstFrameShowsTheBoxAndClicksSwap()
{
    ViewStage stage;
    stage.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.view));
    stage.view.setPage(stage.page());
    stage.view.setControlInfo(0, true, false);
    // Control info alone does not bring up the box; it takes a frame as well.
    QVERIFY(!stage.view.isFloatingWidgetEnabled());
    stage.view.setPrimaryVideoFrame(frame('\x10'));
    QVERIFY(stage.view.isFloatingWidgetVisible());
    QVERIFY(stage.view.outputWidget()->isVisible());
    // The first frame only makes the box appear and is not handed to the video widget; the second
    // one is.
    QVERIFY(stage.view.videoWidget()->videoFrame().bytes.isEmpty());
    stage.view.setPrimaryVideoFrame(frame('\x20'));
    QCOMPARE(stage.view.videoWidget()->videoFrame().bytes, frame('\x20').bytes);

    // The signal stands in for a click. Swapping exchanges parents: the stage goes into the box
    // and the video takes its place directly in the view, and a second click undoes it.
    emit stage.view.outputWidget()->clicked();
    QVERIFY(stage.view.isSwapped());
    QCOMPARE(stage.view.graphicsView()->parentWidget(), stage.view.outputWidget());
    QCOMPARE(stage.view.videoWidget()->parentWidget(), &stage.view);
    emit stage.view.outputWidget()->clicked();
    QVERIFY(!stage.view.isSwapped());
    QCOMPARE(stage.view.videoWidget()->parentWidget(), stage.view.outputWidget());

    // The user's choice holds until the controller node changes.
    stage.view.setFloatingWidgetVisible(false);
    // The same node again must not bring back a box the user has hidden; node 1 in the next call
    // does.
    stage.view.setControlInfo(0, true, false);
    QVERIFY(!stage.view.outputWidget()->isVisible());
    stage.view.setControlInfo(1, true, false);
    QVERIFY(stage.view.outputWidget()->isVisible());
    // An empty frame hides the box.
    stage.view.setPrimaryVideoFrame(kiv::VideoFrame());
    QVERIFY(!stage.view.outputWidget()->isVisible());
}

void PageViewTest::watermarkRow()
{
    ViewStage stage;
    kivqbase::CoursewareInfo info = stage.lesson.courseware.info();
    info.copyrightWatermark = QStringLiteral("http://school.test/pictures/c.png");
    stage.lesson.courseware.setInfo(info);
    stage.writePicture(QStringLiteral("c.png"), QSize(160, 80));
    stage.view.resize(1000, 600);
    stage.view.setWatermark(stage.writePicture(QStringLiteral("w.png"), QSize(20, 20)));
    stage.view.setPage(stage.page());
    const QList<QLabel *> &labels = stage.view.watermarkLabels();
    QCOMPARE(labels.size(), 2);
    // The view is never shown in this test, so isVisible() would be false for both; isHidden()
    // tells whether the label itself was hidden.
    QVERIFY(!labels.at(0)->isHidden() && !labels.at(1)->isHidden());
    // The 160 by 80 picture is halved. From 855 it reaches to 935, which leaves 10 before the
    // other label at 945.
    QCOMPARE(labels.at(1)->size(), QSize(80, 40));
    QCOMPARE(labels.at(0)->pos(), QPoint(945, 14));
    QCOMPARE(labels.at(1)->pos(), QPoint(855, 14));

    // A copyright picture that does not load hides its label.
    stage.view.setCopyrightWatermark(QStringLiteral("http://school.test/missing.png"));
    QVERIFY(labels.at(1)->isHidden());
    stage.view.setWatermark(QStringLiteral("/no/such/picture.png"));
    QVERIFY(labels.at(0)->isHidden());
}

QTEST_MAIN(PageViewTest)
#include "tst_pageview.moc"
