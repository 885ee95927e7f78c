/*
 * Checks how a courseware view fits its page, places a logo over it and turns story time into a
 * page and a time within that page. Test cases build their own ViewedCourseware, a 1000 by 1000
 * view already showing the first story, so no state passes between them. They drive it through
 * scale, logo, tick, seek or story calls and read most outcomes from the page view.
 */
#include "stagefixture.h"

#include "stage/coursewareview.h"
#include "stage/pageview.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

namespace {

// Two pages with a gap between them: 0 to 10 s and 12 to 20 s.
QString twoPages()
{
    // The one layer goes into both pages, because arg() replaces each occurrence of %1.
    const QString layer = layerWith(QString());
    return coursewareXml(
        QStringLiteral(
            "<chapters><chapter><pages>"
            "<normalPage id=\"1\" startTime=\"00:00.000\" endTime=\"00:10.000\" number=\"1\">%1"
            "</normalPage><normalPage id=\"2\" startTime=\"00:12.000\" endTime=\"00:20.000\" "
            "number=\"2\">%1</normalPage></pages></chapter></chapters><stories><story id=\"1\">"
            "<page ref=\"1\" startTime=\"00:00.000\" endTime=\"00:10.000\"/>"
            "<page ref=\"2\" startTime=\"00:12.000\" endTime=\"00:20.000\"/></story></stories>")
            .arg(layer));
}

// Members are destroyed in reverse order, so with the view declared last it goes first, while the
// courseware and the host it points to still exist.
struct ViewedCourseware
{
    ViewedCourseware()
        : lesson(twoPages())
    {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(1000, 1000);
        view.setCourseware(&lesson.courseware);
        view.setCurrentStory(0);
    }

    Page *pageAt(int index) const { return lesson.courseware.storyAt(0)->pageAt(index); }

    LoadedCourseware lesson;
    RecordingHost host;
    CoursewareView view { nullptr, &host, nullptr, nullptr };
};

} // namespace

class CoursewareViewTest : public QObject
{
    Q_OBJECT

private slots:
    void fitsThePage();
    void fixedScale();
    void logoCorner_data();
    void logoCorner();
    void timeToPage();
    void controllerNodes();
};

void CoursewareViewTest::fitsThePage()
{
    ViewedCourseware shown;
    QSignalSpy scale(&shown.view, &CoursewareView::scaleChanged);
    shown.view.adjustViewSize();
    // A 1280 by 720 page scaled by 1000 / 1280 = 0.78125 is 1000 wide and 562.5, rounded to 563,
    // high. Half of the 437 pixels left over puts its top at 218, and the signal carries the
    // factor as 78 percent.
    QCOMPARE(shown.view.pageView()->geometry(), QRect(0, 218, 1000, 563));
    QCOMPARE(scale.count(), 1);
    QCOMPARE(scale.at(0).at(0).toInt(), 78);
}

void CoursewareViewTest::fixedScale()
{
    ViewedCourseware shown;
    shown.view.adjustViewSize();
    QSignalSpy scale(&shown.view, &CoursewareView::scaleChanged);
    // The fitted scale asked for again changes nothing and keeps fitting.
    shown.view.setScale(78);
    QCOMPARE(scale.count(), 0);
    QVERIFY(shown.view.isAdaptive());
    shown.view.setScale(10);
    QVERIFY(!shown.view.isAdaptive());
    // A scale that is too small is raised to 25, whereas the -1 below is not clamped but switches
    // back to fitting.
    QCOMPARE(shown.view.scalePercent(), 25);
    QCOMPARE(scale.last().at(0).toInt(), 25);
    QCOMPARE(shown.view.pageView()->geometry(), QRect(0, 0, 1000, 1000));
    shown.view.setScale(-1);
    QVERIFY(shown.view.isAdaptive());
    QCOMPARE(scale.last().at(0).toInt(), 78);
}

void CoursewareViewTest::logoCorner_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("at");

    // The corners are those of the fitted page, not of the view, with a margin of 15. QRect's
    // right edge is 999 and its bottom edge 780, which gives 999 - 100 - 15 = 884 and 780 - 40 -
    // 15 = 725.
    QTest::newRow("top left") << 0 << QPoint(15, 233);
    QTest::newRow("top right") << 1 << QPoint(884, 233);
    QTest::newRow("bottom left") << 2 << QPoint(15, 725);
    QTest::newRow("bottom right") << 3 << QPoint(884, 725);
    // A position outside 0 to 3 falls back to the top right corner.
    QTest::newRow("unknown") << 9 << QPoint(884, 233);
}

void CoursewareViewTest::logoCorner()
{
    QFETCH(int, position);
    QFETCH(QPoint, at);
    ViewedCourseware shown;
    QTemporaryDir folder;
    QImage logo(10, 10, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    const QString path = folder.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(path));
    shown.view.setLogo(path, QSize(100, 40), position);
    QCOMPARE(shown.view.logoLabel()->size(), QSize(100, 40));
    QCOMPARE(shown.view.logoLabel()->pos(), at);
}

void CoursewareViewTest::timeToPage()
{
    ViewedCourseware shown;
    PageView *stage = shown.view.pageView();
    shown.view.tick(3000);
    QCOMPARE(stage->page(), shown.pageAt(0));
    QCOMPARE(stage->pageTime(), qint64(3000));
    // In the gap the page stays and ticks on from its own start.
    shown.view.tick(11000);
    QCOMPARE(stage->page(), shown.pageAt(0));
    QCOMPARE(stage->pageTime(), qint64(11000));
    shown.view.seek(15000);
    QCOMPARE(stage->page(), shown.pageAt(1));
    // The second page starts at 12000, so 15000 in the story is 3000 in the page.
    QCOMPARE(stage->pageTime(), qint64(3000));

    // The courseware has one story, so index 4 selects none: the page goes, and a later tick does
    // not bring it back.
    shown.view.setCurrentStory(4);
    QVERIFY(!stage->page());
    shown.view.tick(3000);
    QVERIFY(!stage->page());
}

void CoursewareViewTest::controllerNodes()
{
    ViewedCourseware shown;
    Story *story = shown.lesson.courseware.storyAt(0);
    // The last flag is the one isSwapped() reports. The nodes meet at 5000, so 1000 falls in the
    // first and 6000 in the second.
    story->addControllerNode(0, 5000, true, true);
    story->addControllerNode(5000, 10000, true, false);
    shown.view.tick(1000);
    QCOMPARE(shown.view.pageView()->controllerNodeIndex(), 0);
    QVERIFY(shown.view.pageView()->isSwapped());
    shown.view.tick(6000);
    QCOMPARE(shown.view.pageView()->controllerNodeIndex(), 1);
    QVERIFY(!shown.view.pageView()->isSwapped());
}

QTEST_MAIN(CoursewareViewTest)
#include "tst_coursewareview.moc"
