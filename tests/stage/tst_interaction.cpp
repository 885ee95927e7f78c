/*
 * Sends pointer moves, presses and releases to a shown page and checks the events the scene
 * raises, the states the elements take and how a drag ends. Each test builds its own
 * InteractionStage, so nothing carries over from one test to the next. A QSignalSpy has to be set
 * up before the pointer acts, and a drag is a press, moves with the left button held, and a
 * release. State changes are waited for with a timeout, while the other results are compared at
 * once.
 */
#include "viewedstage.h"

#include "stage/bordergraphicsitem.h"

using namespace kivqplayer;

namespace {

// Each state shows a picture of the element's size.
const char kStates[] = "<states><state id=\"1\" name=\"normal\"><elements>%2</elements></state>"
                       "<state id=\"2\" name=\"pressed\"><elements>%2</elements></state>"
                       "<state id=\"3\" name=\"hover\"><elements>%2</elements></state>%1"
                       "</states>";
// One %1 serves as both width and height, so the picture is square and a single number sizes it.
const char kStatePicture[] = "<rect res=\"shp\"><style alpha=\"100\" width=\"%1\" "
                             "height=\"%1\"/></rect>";

// A clickable element that dims on hover, one that hides when clicked, a draggable one, and
// two drop targets, the second with a "dragOver" state.
QString interactionLayers()
{
    const QString states = QString::fromLatin1(kStates);
    // The three places take the states of elements 1, 2 and 4 in that order. Elements 3 and 5 get
    // no states, which makes element 3 the target that has to be framed by the border instead.
    return layerWith(
        QStringLiteral(
            "<image id=\"1\" res=\"pic\" defaultStateName=\"normal\">"
            "<style alpha=\"100\" x=\"10\" y=\"10\" width=\"100\" height=\"100\"/>%1<triggers>"
            "<trigger id=\"91\"><clickCondition/><cases/></trigger>"
            "<trigger id=\"92\"><hoverCondition restoreState=\"true\"/><cases/>"
            "</trigger></triggers></image>"
            "<image id=\"5\" res=\"pic\"><style alpha=\"100\" x=\"10\" y=\"400\" width=\"50\" "
            "height=\"50\"/><triggers><trigger id=\"93\"><clickCondition "
            "hideAfterClicked=\"true\"/><cases/></trigger></triggers></image>"
            "<image id=\"2\" index=\"4\" res=\"pic\" defaultStateName=\"normal\"><style "
            "alpha=\"100\" x=\"300\" y=\"10\" "
            "width=\"50\" height=\"50\"/>%2</image>"
            "<image id=\"3\" index=\"2\" res=\"pic\"><style alpha=\"100\" x=\"500\" y=\"300\" "
            "width=\"100\" height=\"100\"/></image>"
            "<image id=\"4\" index=\"3\" res=\"pic\" defaultStateName=\"normal\"><style "
            "alpha=\"100\" x=\"700\" y=\"300\" "
            "width=\"100\" height=\"100\"/>%3</image>")
            .arg(states.arg(QString(), QString::fromLatin1(kStatePicture).arg(100)),
                 states.arg(QStringLiteral("<state id=\"4\" name=\"dragOver\"><elements/></state>"),
                            QString::fromLatin1(kStatePicture).arg(50)),
                 states.arg(QStringLiteral("<state id=\"4\" name=\"dragOver\"><elements/></state>"),
                            QString::fromLatin1(kStatePicture).arg(100))));
}

// The interaction page in a view.
struct InteractionStage : ViewedStage
{
    InteractionStage()
        : ViewedStage(interactionLayers())
    {
        // The picture has to be on disk before the page is shown, because an element looks for its
        // file when its content is built.
        writePicture(QStringLiteral("pic"), QSize(4, 4));
        showInView();
        // Dragging and dropping are switched on through the current values once the page is shown;
        // the layer markup does not mention them.
        element(2)->setCurrentDragEnabled(true, nullptr);
        element(3)->setCurrentAcceptDrops(true, nullptr);
        element(4)->setCurrentAcceptDrops(true, nullptr);
    }
};

} // namespace

class InteractionTest : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy keeps arguments as QVariant, so Event must be a registered type before a spy can
    // record it.
    void initTestCase() { Event::registerMetaType(); }
    void hoverPressAndClick();
    void clickedElementHides();
    void otherButtonsRaiseNothing();
    void dragOverAndDrop_data();
    void dragOverAndDrop();
};

void InteractionTest::hoverPressAndClick()
{
    InteractionStage stage;
    QSignalSpy events(&stage.scene, &PageGraphicsScene::eventTriggered);
    QStringList states;
    connect(stage.page(), &Page::elementChanged, this, [&](Element *element, int code) {
        if (code == Element::StateChange && element->id() == 1)
            states << element->currentState;
    });
    ElementItem *item = stage.item(1);
    stage.move(QPoint(50, 50));
    QCOMPARE(item->opacity(), 0.8);
    stage.press(QPoint(50, 50));
    // Released one pixel beside the press, which still has to count as a click.
    stage.release(QPoint(51, 50));
    stage.move(QPoint(200, 200));
    QCOMPARE(item->opacity(), 1.0);
    // In order: 3 on entering, 0 on the press, 1 and 2 for the release and its click, 4 on
    // leaving.
    QCOMPARE(eventTypes(events), QList<int>({ 3, 0, 1, 2, 4 }));
    for (const QList<QVariant> &arguments : events) {
        const auto event = arguments.at(0).value<Event>();
        QCOMPARE(event.pageId, 1);
        QCOMPARE(event.layerId, 1);
        QCOMPARE(event.elementId, 1);
    }
    // No second hover is recorded between pressed and normal, although the pointer is still over
    // the element after the release.
    QTRY_COMPARE_WITH_TIMEOUT(states, QStringList({ "hover", "pressed", "normal" }), 2000);

    // An opacity an effect set meanwhile stays when the pointer leaves.
    stage.move(QPoint(50, 50));
    item->setOpacity(0.3);
    stage.move(QPoint(200, 200));
    QCOMPARE(item->opacity(), 0.3);
}

void InteractionTest::clickedElementHides()
{
    InteractionStage stage;
    QSignalSpy events(&stage.scene, &PageGraphicsScene::eventTriggered);
    stage.press(QPoint(20, 420));
    stage.release(QPoint(20, 420));
    QCOMPARE(eventTypes(events), QList<int>({ 0, 1, 2 }));
    QVERIFY(!stage.item(5)->isVisible());
    // The element's current value has to follow the item, otherwise the two would disagree about
    // what is shown.
    QVERIFY(!stage.element(5)->currentVisible);
}

void InteractionTest::otherButtonsRaiseNothing()
{
    InteractionStage stage;
    QSignalSpy events(&stage.scene, &PageGraphicsScene::eventTriggered);
    stage.press(QPoint(50, 50), Qt::RightButton);
    // An interactive top-level element still takes the press.
    QCOMPARE(stage.scene.mouseGrabberItem(), stage.item(1));
    stage.release(QPoint(50, 50), Qt::RightButton);
    QCOMPARE(eventTypes(events, false), QList<int>());
}

void InteractionTest::dragOverAndDrop_data()
{
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("target");

    QTest::newRow("on the target with a drag-over state") << QPoint(750, 350) << 4;
    QTest::newRow("on the other target") << QPoint(550, 350) << 3;
    QTest::newRow("on nothing") << QPoint(1000, 600) << 0;
}

void InteractionTest::dragOverAndDrop()
{
    QFETCH(QPoint, releaseAt);
    QFETCH(int, target);
    InteractionStage stage;
    QSignalSpy events(&stage.scene, &PageGraphicsScene::eventTriggered);
    ElementItem *dragged = stage.item(2);
    // The element's corner is at (300, 10), so it is held at an offset of (20, 20). The offset is
    // kept while dragging: a pointer at (550, 350) puts the corner at (530, 330).
    stage.press(QPoint(320, 30));
    // Over the target without a drag-over state the border frames it.
    stage.move(QPoint(550, 350), Qt::LeftButton);
    // While it is dragged the element is lifted from its index of 4 above every other element of
    // the page.
    QCOMPARE(dragged->zValue(), 11.0);
    QCOMPARE(dragged->pos(), QPointF(530, 330));
    BorderGraphicsItem *border = stage.scene.borderItem();
    QVERIFY(border && border->isVisible());
    QCOMPARE(border->pos(), QPointF(500, 300));
    // Just under the target's own z value of 2, so the frame lies behind its target but above
    // elements with a lower index.
    QCOMPARE(border->zValue(), 2.0 - 0.0001);
    // Over the one with a drag-over state the dragged element asks for its own.
    stage.move(QPoint(750, 350), Qt::LeftButton);
    stage.move(releaseAt, Qt::LeftButton);
    stage.release(releaseAt);
    QVERIFY(!border->isVisible());

    const QList<int> types = eventTypes(events, false);
    QCOMPARE(types.mid(0, 2), QList<int>({ 0, 7 }));
    // Only the first two and last two events are fixed; what comes between depends on where the
    // row releases.
    QCOMPARE(types.mid(types.size() - 2), QList<int>({ 1, 5 }));
    for (const QList<QVariant> &arguments : events) {
        const auto event = arguments.at(0).value<Event>();
        if (event.type == Event::DragOver)
            QCOMPARE(event.elementId, 2);
    }
    const auto drop = events.last().at(0).value<Event>();
    QCOMPARE(drop.elementId, 2);
    QCOMPARE(drop.argument, target);
    // The drop event carries the position where the drag began, while the element holds where it
    // ended: released at x 750, currentX is 730.
    QCOMPARE(drop.value.toPointF(), QPointF(300, 10));
    QCOMPARE(stage.element(2)->currentX, double(releaseAt.x() - 20));
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(2)->currentState, QStringLiteral("normal"), 2000);
}

QTEST_MAIN(InteractionTest)
#include "tst_interaction.moc"
