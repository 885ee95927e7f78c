/*
 * Drives a framed box with mouse events to tell a click from a drag, and checks that a widget put
 * inside follows the box's contents area. A press and release yield exactly one signal, clicked or
 * moved, and a drag is held within the bounds.
 */
#include "stage/outputwidget.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

class OutputWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void clickOrDrag_data();
    void clickOrDrag();
    void contentFillsTheBox();
};

// Each press is at (10, 10) in a box standing at (100, 100), so moving to (40, 30) shifts it by
// (30, 20) to (130, 120). Going to x 400 asks for 490 and is held at 239; going to y -300 asks for
// -210 and is held at 0.
void OutputWidgetTest::clickOrDrag_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QPoint>("moved");

    // The pointer is sent to where it was pressed: a move event without any distance still counts
    // as a click.
    QTest::newRow("still") << QPoint(10, 10) << 1 << QPoint();
    QTest::newRow("within the bounds") << QPoint(40, 30) << 0 << QPoint(130, 120);
    // 300 - 60 = 240 is as far right as the box goes in bounds ending at 299.
    QTest::newRow("past the right edge") << QPoint(400, 10) << 0 << QPoint(239, 100);
    QTest::newRow("past the top edge") << QPoint(10, -300) << 0 << QPoint(100, 0);
}

void OutputWidgetTest::clickOrDrag()
{
    QFETCH(QPoint, to);
    QFETCH(int, clicks);
    QFETCH(QPoint, moved);
    QWidget stage;
    stage.resize(300, 300);
    OutputWidget box(&stage, 12);
    box.setGeometry(100, 100, 60, 40);
    box.setDragBounds(QRect(0, 0, 300, 300));
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    QSignalSpy clicked(&box, &OutputWidget::clicked);
    QSignalSpy movedSpy(&box, &OutputWidget::moved);
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The box moves under the pointer, so each step is relative to where it now stands.
    QMouseEvent step(QEvent::MouseMove, to, box.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // The event is built by hand so that it carries the left button as held, and it is handled
    // before sendEvent() returns.
    QApplication::sendEvent(&box, &step);
    // The release is at the same point of the screen, converted only now because the box has
    // moved: in the second row it is (10, 10) in the box again.
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, box.mapFromGlobal(step.globalPos()));
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(movedSpy.count(), 1 - clicks);
    if (!clicks) {
        QCOMPARE(movedSpy.at(0).at(0).toPoint(), moved);
        QCOMPARE(box.pos(), moved);
    }
}

void OutputWidgetTest::contentFillsTheBox()
{
    OutputWidget box(nullptr, 12);
    box.setFrameShape(QFrame::Box);
    // The frame makes contentsRect() smaller than the box, so content filling the whole box would
    // be noticed.
    box.setLineWidth(4);
    box.resize(100, 80);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Declared after the box and so destroyed before it; the box, as parent, would otherwise
    // delete a widget that lives on the stack.
    QWidget content;
    box.setWidget(&content);
    QCOMPARE(content.parentWidget(), &box);
    QCOMPARE(content.geometry(), box.contentsRect());
    // Presses over the content must fall through to the box, or it could be neither clicked nor
    // dragged there.
    QVERIFY(content.testAttribute(Qt::WA_TransparentForMouseEvents));
    box.resize(120, 90);
    QCOMPARE(content.size(), box.contentsRect().size());
    QWidget other;
    box.setWidget(&other);
    // A widget that is replaced gets its mouse events back.
    QVERIFY(!content.testAttribute(Qt::WA_TransparentForMouseEvents));
    box.setScale(0.5);
    // The width given to the constructor times the scale: 12 * 0.5 = 6. At 0.01 it would be 0.12,
    // less than a pixel, and the sheet stays as it was.
    QCOMPARE(box.styleSheet(), QStringLiteral("border-width:6px;"));
    box.setScale(0.01);
    QCOMPARE(box.styleSheet(), QStringLiteral("border-width:6px;"));
    box.setWidget(nullptr);
}

QTEST_MAIN(OutputWidgetTest)
#include "tst_outputwidget.moc"
