/*
 * Checks how an event becomes the name of an element state and how a page switches to it; besides
 * that, how the border item draws and how the item animation writes a watermark's style sheet.
 * Events travel through queued connections here, so their type has to be registered first and a
 * result shows up after the event loop has run.
 */
#include "stagefixture.h"

#include "stage/bordergraphicsitem.h"
#include "stage/contentitem.h"
#include "stage/elementstatemachine.h"
#include "stage/event.h"
#include "stage/itemanimation.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

namespace {

// Re-emits what it is given through a queued connection, as the page view does.
class QueuedRelay : public QObject
{
    Q_OBJECT

public:
    QueuedRelay()
    {
        // The queue copies the event and delivers it from the event loop, which needs a type Qt's
        // meta-type system can copy.
        connect(this, &QueuedRelay::in, this, &QueuedRelay::out, Qt::QueuedConnection);
    }

signals:
    void in(kivqplayer::Event e);
    void out(kivqplayer::Event e);
};

} // namespace

class StatesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Event::registerMetaType(); }
    void defaultEventCrossesAQueue();
    void stateNames_data();
    void stateNames();
    void switchesArePostedInOrder();
    void borderFrame();
    void watermarkAlpha_data();
    void watermarkAlpha();
    void animationLeavesOtherTargetsAlone();
};

void StatesTest::defaultEventCrossesAQueue()
{
    QueuedRelay relay;
    QSignalSpy out(&relay, &QueuedRelay::out);
    emit relay.in(Event());
    QVERIFY(out.wait(2000));
    const auto event = out.at(0).at(0).value<Event>();
    // Type 2 is among the silent types below, so an event left at its defaults names no state.
    QCOMPARE(event.type, 2);
    QCOMPARE(event.pageId, 0);
    QCOMPARE(event.layerId, 0);
    QCOMPARE(event.elementId, 0);
    QCOMPARE(event.argument, 0);
    QVERIFY(!event.value.isValid());
}

void StatesTest::stateNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("name");

    // Types are given as numbers, so a change in the enum's values shows up as a failed row.
    QTest::newRow("press") << 0 << QVariant() << "pressed";
    QTest::newRow("release") << 1 << QVariant() << "normal";
    QTest::newRow("hover") << 3 << QVariant() << "hover";
    QTest::newRow("leave") << 4 << QVariant() << "normal";
    QTest::newRow("drag over") << 7 << QVariant() << "dragOver";
    QTest::newRow("accept drop") << 8 << QVariant() << "acceptDrop";
    QTest::newRow("drop") << 9 << QVariant() << "drop";
    // Type 29 takes the name from the event's value; without a value the name is empty, as for a
    // type without a state.
    QTest::newRow("set state") << 29 << QVariant(QStringLiteral("correct")) << "correct";
    QTest::newRow("set state without value") << 29 << QVariant() << "";
    // Types that name no state. 6, 10, 14 to 18 and 21 appear in no row, so their names are not
    // fixed here.
    const int silent[] = { 2, 5, 11, 12, 13, 19, 20, 22, 23, 24, 25, 26, 27, 28, 30, 31 };
    for (int type : silent)
        QTest::addRow("silent %d", type) << type << QVariant() << "";
}

void StatesTest::stateNames()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, name);
    Event event;
    event.type = type;
    event.value = value;
    QCOMPARE(EventTypeToStateName(event), name);
}

void StatesTest::switchesArePostedInOrder()
{
    StagePage stage(layerWith(
        QStringLiteral("<image id=\"1\" res=\"pic\" defaultStateName=\"normal\"><style "
                       "alpha=\"100\" width=\"9\" height=\"9\"/>"
                       "<states><state id=\"1\" name=\"normal\"><elements/></state>"
                       "<state id=\"2\" name=\"pressed\"><elements/></state></states></image>")));
    stage.show();
    ElementItem *item = stage.item(1);
    QList<QString> shown;
    // The state is noted at the moment of the signal; read later, an intermediate one such as
    // pressed would be lost.
    QObject::connect(stage.page(), &Page::elementChanged, &stage.scene,
                     [&](Element *element, int code) {
                         if (code == Element::StateChange)
                             shown << element->currentState;
                     });
    item->triggerEvent(item->makeEvent(Event::Press));
    item->triggerEvent(item->makeEvent(Event::Release));
    item->triggerEvent(item->makeEvent(Event::Click));
    // Nothing switches inside the handler that raised the events.
    QVERIFY(shown.isEmpty());
    // Three events give two entries: the order of posting is kept, and the click adds none.
    QTRY_COMPARE_WITH_TIMEOUT(shown, QList<QString>({ "pressed", "normal" }), 2000);
    QCOMPARE(item->currentContentItem()->name(), QStringLiteral("normal"));
}

void StatesTest::borderFrame()
{
    BorderGraphicsItem border;
    border.setTargetRect(QRectF(30, 40, 100, 50));
    QCOMPARE(border.pos(), QPointF(30, 40));
    // The frame reaches 14 beyond the target on each side: 100 + 28 = 128 and 50 + 28 = 78. The
    // position is the target's corner, so the rectangle starts at -14.
    QCOMPARE(border.boundingRect(), QRectF(-14, -14, 128, 78));
    QCOMPARE(border.type(), int(QGraphicsItem::UserType + 2000));

    QImage canvas(128, 78, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.translate(14, 14);
    border.paint(&painter, nullptr, nullptr);
    painter.end();
    // The 28 x 28 corners are drawn 14 x 14, and nothing between them.
    const QColor blue(Qt::blue), white(Qt::white);
    QCOMPARE(canvas.pixelColor(0, 0), blue);
    QCOMPARE(canvas.pixelColor(13, 13), blue);
    QCOMPARE(canvas.pixelColor(14, 14), white);
    // The last corner starts at 128 - 14 = 114 and 78 - 14 = 64, which puts (113, 63) just outside
    // it.
    QCOMPARE(canvas.pixelColor(127, 77), blue);
    QCOMPARE(canvas.pixelColor(114, 64), blue);
    QCOMPARE(canvas.pixelColor(113, 63), white);
    QCOMPARE(canvas.pixelColor(64, 0), white);
}

void StatesTest::watermarkAlpha_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("styleSheet");

    QTest::newRow("start") << 0 << "color:#00000000;";
    // The alpha, the first pair of hex digits, grows with the value and falls again: 125 gives 15,
    // 250 gives 30, 750 gives 30 and 1000 gives 0.
    QTest::newRow("fading in") << 125 << "color:#0f000000;";
    QTest::newRow("quarter") << 250 << "color:#1e000000;";
    QTest::newRow("middle keeps the last") << 500 << "keep";
    QTest::newRow("three quarters") << 750 << "color:#1e000000;";
    QTest::newRow("end") << 1000 << "color:#00000000;";
}

void StatesTest::watermarkAlpha()
{
    QFETCH(int, value);
    QFETCH(QString, styleSheet);
    QLabel label;
    // A mark that stands until the animation writes a style sheet, which it does not do at 500.
    label.setStyleSheet(QStringLiteral("keep"));
    ItemAnimation animation(&label, "safe_watermark");
    animation.setStartValue(value);
    // Equal ends pin the value whatever the time; setting the time applies it without starting the
    // animation.
    animation.setEndValue(value);
    animation.setDuration(10);
    animation.setCurrentTime(5);
    QCOMPARE(label.styleSheet(), styleSheet);
}

void StatesTest::animationLeavesOtherTargetsAlone()
{
    QLabel label;
    label.setStyleSheet(QStringLiteral("keep"));
    ItemAnimation other(&label, "opacity");
    ItemAnimation orphan(nullptr, "safe_watermark");
    QSignalSpy running(&other, &ItemAnimation::running);
    QSignalSpy stopped(&other, &ItemAnimation::stopped);
    // One has the label but another property, the other the right property but no target. Neither
    // may write the style sheet, and the missing target must be survived.
    for (ItemAnimation *animation : { &other, &orphan }) {
        animation->setStartValue(0);
        animation->setEndValue(1000);
        animation->setDuration(10);
        animation->setCurrentTime(3);
    }
    QCOMPARE(label.styleSheet(), QStringLiteral("keep"));
    other.start();
    QCOMPARE(running.count(), 1);
    QVERIFY(stopped.wait(2000));
    QCOMPARE(stopped.at(0).at(0).value<ItemAnimation *>(), &other);
}

QTEST_MAIN(StatesTest)
#include "tst_states.moc"
