/*
 * Checks a dynamic panel on a story page: its decorations, scroll bars, closing, dragging and the
 * switching between the sub-pages it can hold. A generated courseware gives the panel one named
 * state per sub-page size, and PanelStage loads it into the shared fixture and shows it in a 1280
 * by 720 scene. Tests then switch panels through the runtime element, or send events straight to
 * the scene items, and compare what the items show with the state of the model. The stage has to
 * be shown before its panel item is asked for.
 */
#include "stagefixture.h"

#include "stage/closebuttonitem.h"
#include "stage/dynamicpanelelementitem.h"
#include "stage/graphicsproxywidget.h"
#include "stage/movehandleritem.h"

#include "runtime/dynamicpanelelement.h"

#include "model/lasermanager.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

namespace {

// Sub-pages of the sizes the cases need; the first holds an image that a trigger brings in
// and one that is simply there.
const QList<QSize> kSubPages { { 800, 600 }, { 400, 300 }, { 800, 300 },
                               { 300, 600 }, { 395, 600 }, { 379, 600 } };

// The same text names the state in the courseware and selects it later, as in "800x600", so both
// sides must go through this function.
QString subPageName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// A story page with a 400 x 300 dynamic panel at (100, 50), closable, movable and framed,
// whose panels are the sub-pages, and the sub-pages themselves.
QString panelCourseware()
{
    QString states, pages;
    for (int i = 0; i < kSubPages.size(); ++i) {
        const QSize size = kSubPages.at(i);
        // The state name leads to a page by its id. Id 1 is the story page, so the sub-pages take
        // 2 to 7.
        states
            += QStringLiteral("<state name=\"%1\" ref=\"%2\"/>").arg(subPageName(size)).arg(i + 2);
        // The images stand apart, at x 0 to 10 and 20 to 30. The fade with the purpose "trigger"
        // is what makes the first start hidden.
        const QString elements = i == 0
            ? QStringLiteral("<image id=\"90\" res=\"pic\"><style alpha=\"100\" width=\"10\" "
                             "height=\"10\"/><effects><eff id=\"1\" type=\"in\" action=\"fade\" "
                             "duration=\"500\" purpose=\"trigger\"/></effects></image>"
                             "<image id=\"91\" res=\"pic\"><style alpha=\"100\" x=\"20\" "
                             "width=\"10\" height=\"10\"/></image>")
            : QString();
        pages += QStringLiteral("<normalPage id=\"%1\" number=\"-1\"><style width=\"%2\" "
                                "height=\"%3\"/><slideLayers><slideLayer id=\"%4\" "
                                "isBaseLayer=\"true\" visible=\"true\"><elements>%5</elements>"
                                "</slideLayer></slideLayers></normalPage>")
                     .arg(i + 2)
                     .arg(size.width())
                     .arg(size.height())
                     .arg(100 + i)
                     .arg(elements);
    }
    const QString panel
        = QStringLiteral("<dynamicPanel id=\"80\" closable=\"true\" movable=\"true\">"
                         "<style alpha=\"100\" x=\"100\" y=\"50\" width=\"400\" height=\"300\" "
                         "backgroundColor=\"#ff00ff00\"/><shapeStyle lineType=\"1\" "
                         "color=\"#ffff0000\" thickness=\"2\"/><states>%1</states>"
                         "</dynamicPanel>")
              .arg(states);
    // The two-argument arg() fills both places in one pass, so text inside the inserted layer is
    // not itself searched for placeholders.
    return stageResources()
        + QStringLiteral("<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
                         "endTime=\"00:10.000\" number=\"1\">%1</normalPage>%2</pages></chapter>"
                         "</chapters><stories><story id=\"1\"><page ref=\"1\" "
                         "startTime=\"00:00.000\" endTime=\"00:10.000\"/></story></stories>")
              .arg(layerWith(panel), pages);
}

// The constructor replaces the courseware of the base fixture, so page and element pointers must
// be fetched after construction. The lookups use fixed ids: page 1 for the story page and element
// 80 for the panel.
struct PanelStage : StagePage
{
    PanelStage()
        : StagePage(QString())
    {
        // The fixture's own page made way for this courseware.
        lesson.courseware.loadFromXml(coursewareXml(panelCourseware()));
    }

    Page *subPage(const QSize &size) const
    {
        // The size must be one from kSubPages. For another, indexOf() gives -1 and the id becomes
        // 1, which is the story page rather than nothing.
        return lesson.courseware.pageById(kSubPages.indexOf(size) + 2);
    }
    void show()
    {
        // The scene rectangle limits how far the panel can be dragged, so
        // moveHandleStaysInBounds() depends on these numbers.
        scene.setSceneRect(0, 0, 1280, 720);
        StagePage::show();
    }
    DynamicPanelElementItem *panel() const
    {
        // The cast is unchecked: a missing item stays null, but id 80 must belong to a dynamic
        // panel.
        return static_cast<DynamicPanelElementItem *>(scene.elementItem(1, 80, true));
    }
    DynamicPanelElement *element() const
    {
        return static_cast<DynamicPanelElement *>(page()->elementById(80, true));
    }
    void showPanel(const QSize &size) { element()->setCurrentPanel(subPageName(size), nullptr); }
};

} // namespace

class DynamicPanelTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the types are known to the meta-object
    // system before a signal carries them.
    void initTestCase()
    {
        Event::registerMetaType();
        qRegisterMetaType<QList<ElementItem *>>();
    }
    void decorations();
    void barLayout_data();
    void barLayout();
    void barsScrollThePage();
    void wheel();
    void closing();
    void moveHandleStaysInBounds();
    void everySwitchStartsFromTheDesign();
    void switchAnnouncesTheItemsBeforeTheyGo();
    void nameThatLeadsNowhereEmptiesThePanel();
    void nestedPagesHaveNoLaser();
};

void DynamicPanelTest::decorations()
{
    PanelStage stage;
    stage.show();
    DynamicPanelElementItem *panel = stage.panel();
    QVERIFY(panel);
    QVERIFY(panel->panelItem());
    QCOMPARE(panel->panelItem()->page(), stage.subPage({ 800, 600 }));
    QCOMPARE(panel->panelItem()->parentItem(), panel->viewport());
    QCOMPARE(panel->panelItem()->zValue(), 10.0);
    // Pictures at half their size: the close button in the top right corner, the move handle
    // centred on the top left one.
    QVERIFY(panel->closeButton());
    QCOMPARE(panel->closeButton()->pixmap().size(), QSize(20, 20));
    // The button is 20 wide and starts 32 from the right edge, which leaves a margin of 12 there,
    // the same as at the top. The z values put the page at 10, the border at 15 and the button at
    // 20, so the page covers neither.
    QCOMPARE(panel->closeButton()->pos(), QPointF(400 - 32, 12));
    QCOMPARE(panel->closeButton()->zValue(), 20.0);
    QVERIFY(panel->moveHandle());
    QCOMPARE(panel->moveHandle()->pos(), QPointF(-10, -6));
    QVERIFY(panel->border());
    QCOMPARE(panel->border()->rect(), QRectF(0, 0, 400, 300));
    QCOMPARE(panel->border()->pen().style(), Qt::DashLine);
    QCOMPARE(panel->border()->pen().width(), 2);
    QCOMPARE(panel->border()->zValue(), 15.0);
    // The image a trigger brings in starts hidden; the other shows.
    QVERIFY(!stage.scene.elementItem(2, 90, true)->isVisible());
    QCOMPARE(stage.scene.elementItem(2, 90, true)->opacity(), 0.01);
    QVERIFY(stage.scene.elementItem(2, 91, true)->isVisible());
    // The background, under the page.
    const QImage shown = renderScene(stage.scene, QRect(100, 50, 400, 300));
    // This point is well away from the two small images in the top left corner, so the panel's own
    // green shows through.
    QCOMPARE(shown.pixelColor(200, 200), QColor(Qt::green));
}

void DynamicPanelTest::barLayout_data()
{
    QTest::addColumn<QSize>("subPage");
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<QRectF>("horizontal");
    QTest::addColumn<QRectF>("vertical");
    QTest::addColumn<QList<int>>("ranges");

    // Bars 15 wide and 15 high; a null rectangle for a hidden bar; the ranges as maximum and
    // page step of the horizontal bar, then of the vertical.
    QTest::newRow("both bars") << QSize(800, 600) << QRectF(0, 0, 379, 279)
                               << QRectF(0, 282, 379, 15) << QRectF(382, 0, 15, 279)
                               << QList<int> { 421, 379, 321, 279 };
    QTest::newRow("as large as the panel")
        << QSize(400, 300) << QRectF(0, 0, 400, 300) << QRectF() << QRectF() << QList<int>();
    // The page is exactly as high as the panel, so no vertical bar appears, even though the
    // horizontal one leaves a viewport of 279 for a height of 300.
    QTest::newRow("wider only") << QSize(800, 300) << QRectF(0, 0, 400, 279)
                                << QRectF(0, 282, 400, 15) << QRectF() << QList<int> { 400, 400 };
    QTest::newRow("higher only") << QSize(300, 600) << QRectF(0, 0, 379, 300) << QRectF()
                                 << QRectF(382, 0, 15, 300) << QList<int> { 300, 300 };
    // The width is judged against the room left by the vertical bar: 395 would fit in 400 but not
    // in 379, so a horizontal bar with a range of 16 appears. The next row is the boundary, where
    // 379 just fits.
    QTest::newRow("higher, and wider than the room beside the bar")
        << QSize(395, 600) << QRectF(0, 0, 379, 279) << QRectF(0, 282, 379, 15)
        << QRectF(382, 0, 15, 279) << QList<int> { 16, 379, 321, 279 };
    QTest::newRow("higher, and as wide as the room beside the bar")
        << QSize(379, 600) << QRectF(0, 0, 379, 300) << QRectF() << QRectF(382, 0, 15, 300)
        << QList<int> { 300, 300 };
}

void DynamicPanelTest::barLayout()
{
    QFETCH(QSize, subPage);
    QFETCH(QRectF, viewport);
    QFETCH(QRectF, horizontal);
    QFETCH(QRectF, vertical);
    QFETCH(QList<int>, ranges);
    PanelStage stage;
    stage.show();
    DynamicPanelElementItem *panel = stage.panel();
    // Fixed thicknesses make the expected numbers independent of the platform's style. The bars
    // must have them before the layout below is made.
    panel->horizontalBar()->resize(100, 15);
    panel->verticalBar()->resize(15, 100);
    stage.element()->setCurrentPanel(subPageName(subPage), nullptr);
    // The first row names the panel that is already shown, so the layout is asked for outright
    // instead of relying on a change of panel.
    panel->showCurrentPanel();
    QCOMPARE(panel->viewport()->rect(), viewport);
    QCOMPARE(panel->horizontalBarProxy()->isVisible(), !horizontal.isNull());
    QCOMPARE(panel->verticalBarProxy()->isVisible(), !vertical.isNull());
    QList<int> seen;
    if (!horizontal.isNull()) {
        QCOMPARE(panel->horizontalBarProxy()->geometry(), horizontal);
        seen << panel->horizontalBar()->maximum() << panel->horizontalBar()->pageStep();
    }
    if (!vertical.isNull()) {
        QCOMPARE(panel->verticalBarProxy()->geometry(), vertical);
        seen << panel->verticalBar()->maximum() << panel->verticalBar()->pageStep();
    }
    // Ranges are gathered for visible bars alone, horizontal first, so the list also has to match
    // in length.
    QCOMPARE(seen, ranges);
    QCOMPARE(panel->panelItem()->pos(), QPointF(0, 0));
}

void DynamicPanelTest::barsScrollThePage()
{
    PanelStage stage;
    stage.show();
    DynamicPanelElementItem *panel = stage.panel();
    panel->horizontalBar()->setValue(40);
    panel->verticalBar()->setValue(25);
    // The page moves against the bars: a value of 40 shifts it 40 to the left.
    QCOMPARE(panel->panelItem()->pos(), QPointF(-40, -25));
}

void DynamicPanelTest::wheel()
{
    PanelStage stage;
    stage.show();
    DynamicPanelElementItem *panel = stage.panel();
    panel->verticalBar()->setValue(100);
    const auto turn = [&](int delta) {
        QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
        event.setDelta(delta);
        event.setOrientation(Qt::Vertical);
        // Acceptance is cleared first, so a true result means that the panel took the event.
        event.setAccepted(false);
        stage.scene.sendEvent(panel, &event);
        return event.isAccepted();
    };
    QVERIFY(turn(120));
    // A turn of 120 moves the bar by 8, and a positive delta scrolls back towards the top.
    QCOMPARE(panel->verticalBar()->value(), 92);
    QVERIFY(turn(-120));
    QCOMPARE(panel->verticalBar()->value(), 100);
    // Without a vertical bar the wheel goes on.
    stage.showPanel({ 800, 300 });
    QVERIFY(!turn(120));
}

void DynamicPanelTest::closing()
{
    PanelStage stage;
    stage.show();
    DynamicPanelElementItem *panel = stage.panel();
    // The spy watches the sub-page shown at the start, which closing the panel must discard once.
    QSignalSpy discarded(stage.subPage({ 800, 600 }), &Page::discarded);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setScenePos(panel->closeButton()->sceneBoundingRect().center());
    // The press alone closes the panel; no release is sent.
    stage.scene.sendEvent(panel->closeButton(), &press);
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->opacity(), 0.01);
    QCOMPARE(stage.element()->panelVisibilityState, 1);
    QCOMPARE(discarded.count(), 1);
}

void DynamicPanelTest::moveHandleStaysInBounds()
{
    PanelStage stage;
    stage.show();
    DynamicPanelElementItem *panel = stage.panel();
    MoveHandlerItem *handle = panel->moveHandle();
    const auto send = [&](QEvent::Type type, const QPointF &at) {
        QGraphicsSceneMouseEvent event(type);
        // A move has no button that caused it, but the left one is still reported as held, as in a
        // real drag.
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        event.setScenePos(at);
        stage.scene.sendEvent(handle, &event);
        return event.isAccepted();
    };
    QVERIFY(send(QEvent::GraphicsSceneMousePress, QPointF(100, 50)));
    QVERIFY(handle->isDragging());
    // A move of 0.05 in both directions is too small to shift the panel.
    send(QEvent::GraphicsSceneMouseMove, QPointF(100.05, 50.05));
    QCOMPARE(panel->pos(), QPointF(100, 50));
    send(QEvent::GraphicsSceneMouseMove, QPointF(300, 150));
    // The press was on the panel's corner at (100, 50), so the panel's position follows the
    // pointer's exactly.
    QCOMPARE(panel->pos(), QPointF(300, 150));
    // Never past the scene less the panel's size, nor before its corner.
    send(QEvent::GraphicsSceneMouseMove, QPointF(5000, 5000));
    // The limits are 1280 - 400 = 880 and 720 - 300 = 420.
    QCOMPARE(panel->pos(), QPointF(880, 420));
    send(QEvent::GraphicsSceneMouseMove, QPointF(-5000, -5000));
    QCOMPARE(panel->pos(), QPointF(0, 0));
    QVERIFY(send(QEvent::GraphicsSceneMouseRelease, QPointF(0, 0)));
    QVERIFY(!handle->isDragging());
    // With the drag over, a second release is not accepted.
    QVERIFY(!send(QEvent::GraphicsSceneMouseRelease, QPointF(0, 0)));
}

void DynamicPanelTest::everySwitchStartsFromTheDesign()
{
    PanelStage stage;
    stage.show();
    Page *big = stage.subPage({ 800, 600 });
    Page *small = stage.subPage({ 400, 300 });
    QSignalSpy bigDiscarded(big, &Page::discarded);
    QSignalSpy smallDiscarded(small, &Page::discarded);
    Element *shown = big->elementById(91, true);
    // This departs from the design, where image 91 is visible, so that the check at the end can
    // tell whether returning to the page restored it.
    shown->setCurrentVisible(false, nullptr);
    stage.showPanel({ 400, 300 });
    stage.showPanel({ 800, 600 });
    stage.showPanel({ 400, 300 });
    // The counts go with the page being entered, not the one being left: the big page is entered
    // once here and the small one twice.
    QCOMPARE(bigDiscarded.count(), 1);
    QCOMPARE(smallDiscarded.count(), 2);
    QVERIFY(shown->currentVisible);
    // The panel's page item stays the same all along.
    QCOMPARE(stage.panel()->panelItem()->page(), small);
}

void DynamicPanelTest::switchAnnouncesTheItemsBeforeTheyGo()
{
    PanelStage stage;
    stage.show();
    QList<int> announced;
    connect(&stage.scene, &PageGraphicsScene::elementItemsRemoved, this,
            [&announced](const QList<ElementItem *> &items) {
                // Alive still: asking the items is safe only before they go.
                for (ElementItem *item : items)
                    announced << item->element()->id();
            });
    stage.showPanel({ 400, 300 });
    // Sorting keeps the check independent of the order in which the items are announced.
    std::sort(announced.begin(), announced.end());
    QCOMPARE(announced, QList<int>({ 90, 91 }));
    QVERIFY(!stage.scene.elementItem(2, 90, true));
}

void DynamicPanelTest::nameThatLeadsNowhereEmptiesThePanel()
{
    PanelStage stage;
    stage.show();
    DynamicPanelElementItem *panel = stage.panel();
    // The page item itself survives an unknown name. It just loses its page and is hidden along
    // with both bars, so a later valid name can fill it again.
    stage.element()->setCurrentPanel(QStringLiteral("nowhere"), nullptr);
    QVERIFY(panel->panelItem());
    QVERIFY(!panel->panelItem()->page());
    QVERIFY(!panel->panelItem()->isVisible());
    QVERIFY(!panel->horizontalBarProxy()->isVisible());
    QVERIFY(!panel->verticalBarProxy()->isVisible());
    // And comes back with a name that leads somewhere.
    stage.showPanel({ 400, 300 });
    QVERIFY(panel->panelItem()->isVisible());
}

void DynamicPanelTest::nestedPagesHaveNoLaser()
{
    PanelStage stage;
    kiv::LaserManager::LaserData track;
    track.samples = { { 10, 10 } };
    stage.lesson.courseware.laserManager()->AddLaserNode(track);
    // The track is added and the laser time reset before the stage is shown, so the data is in
    // place when the page items are set up.
    stage.lesson.courseware.laserManager()->ResetLaserTime(stage.lesson.courseware.pageManager());
    stage.show();
    // The outer page having a laser proves that the track took effect; without this, its absence
    // in the panel would say nothing.
    QVERIFY(stage.scene.pageItem()->laserItem());
    QVERIFY(!stage.panel()->panelItem()->laserItem());
}

QTEST_MAIN(DynamicPanelTest)
#include "tst_dynamicpanel.moc"
