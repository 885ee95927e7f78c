// The drag-and-drop controller on a page in a real page view, driven by drags through the view:
// taking and laying out inputs, refusing them, overflow, moves between targets, drops outside,
// submitting by itself, the buttons' rules, editability and re-attaching.
#include "dragdropfixture.h"

#include <QFile>

using kivqplayer::DragDropExerciseComponent;

namespace {

// States follow a drag through the event loop; a sanitizer build on a busy machine is slow.
constexpr int kStateWaitMs = 5000 * KIV_TEST_TIME_SCALE;
const QPointF kOnFirst(550, 100);
const QPointF kOnSecond(550, 400);
const QPointF kEmpty(900, 650);

} // namespace

class DragDropTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { kivqplayer::registerExerciseItems(); }
    void layoutByAlignment_data();
    void layoutByAlignment();
    void refusedInputGoesBack_data();
    void refusedInputGoesBack();
    void overflowPushesOutTheOldest();
    void movingBetweenTargetsCompletesTheLeftOneAgain();
    void dropsOutsideEveryTarget();
    void completingSubmitsWithoutAButton();
    void buttonsFollowTheirRules();
    void reattachingAndSeekingReapply();
    void listensOnlyWithQuestions();
    void movesByASceneDistance();
};

void DragDropTest::layoutByAlignment_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QList<QPointF>>("places");

    // Target 21 stands at (400, 0), 300 x 200; inputs are 100 x 40, 100 x 40 and 120 x 50.
    QTest::newRow("centred") << "inputAlignment=\"0\""
                             << QList<QPointF> { { 500, 80 }, { 500, 80 }, { 490, 75 } };
    QTest::newRow("column") << "inputAlignment=\"2\" inputPadding=\"16,16,16,16\" "
                               "inputSpacing=\"10,10\""
                            << QList<QPointF> { { 416, 16 }, { 416, 66 }, { 416, 116 } };
    // 416 + 100 and 526 + 100 fit before 684; the third starts the next row.
    QTest::newRow("rows") << "inputAlignment=\"1\" inputPadding=\"16,16,16,16\" "
                             "inputSpacing=\"10,10\""
                          << QList<QPointF> { { 416, 16 }, { 526, 16 }, { 416, 66 } };
}

void DragDropTest::layoutByAlignment()
{
    QFETCH(QString, layout);
    QFETCH(QList<QPointF>, places);

    DragDropStage stage(QString(), question(21, "11,12,13", layout));
    for (int id : { 11, 12, 13 })
        stage.drag(id, kOnFirst);
    QCOMPARE(stage.onTarget(21), (QList<int> { 11, 12, 13 }));
    QCOMPARE(stage.topLeft(11), places.at(0));
    QCOMPARE(stage.topLeft(12), places.at(1));
    QCOMPARE(stage.topLeft(13), places.at(2));
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(21)->currentState, QStringLiteral("acceptDrop"),
                              kStateWaitMs);
    // The question's three inputs are in: its trigger has run, and the states are set.
    QVERIFY(stage.answered());
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(11)->currentState, QStringLiteral("correct"),
                              kStateWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(13)->currentState, QStringLiteral("correct"),
                              kStateWaitMs);
}

void DragDropTest::refusedInputGoesBack_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("sets");
    QTest::addColumn<bool>("refused");

    // The question needs two: one input completes nothing.
    QTest::newRow("wrong, rejectError") << "rejectError=\"true\""
                                        << "11,13" << true;
    QTest::newRow("wrong, kept") << QString() << "11,13" << false;
    QTest::newRow("no sets, rejectOverflow") << "rejectOverflow=\"true\"" << QString() << true;
    QTest::newRow("no sets, kept") << QString() << QString() << false;
}

void DragDropTest::refusedInputGoesBack()
{
    QFETCH(QString, attributes);
    QFETCH(QString, sets);
    QFETCH(bool, refused);

    DragDropStage stage(attributes, question(21, sets));
    stage.drag(12, kOnFirst);
    const QString sound = QDir(stage.temp.path()).filePath("dnd_error.mp3");
    QCOMPARE(QFile::exists(sound), refused);
    if (refused) {
        QFile copied(sound);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QFile original(":/kivqplayer/audio/dnd_wrong.mp3");
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), original.readAll());
    }
    QCOMPARE(stage.onTarget(21), refused ? QList<int>() : QList<int> { 12 });
    QCOMPARE(stage.topLeft(12) == QPointF(20, 100), refused);
    QVERIFY(!stage.answered());
    // Kept wrong inputs are not marked before states are updated.
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(12)->currentState,
                              refused ? QStringLiteral("normal") : QStringLiteral("drop"),
                              kStateWaitMs);
}

void DragDropTest::overflowPushesOutTheOldest()
{
    // The submit button keeps the full target from submitting by itself.
    DragDropStage stage("rejectOverflow=\"true\" submitButton=\"31\"", question(21, "11,12;12,13"));
    stage.drag(11, kOnFirst);
    stage.drag(12, kOnFirst);
    QVERIFY(stage.answered());
    stage.forget();
    stage.drag(13, kOnFirst);
    QCOMPARE(stage.onTarget(21), (QList<int> { 12, 13 }));
    QCOMPARE(stage.topLeft(11), QPointF(20, 20));
    QVERIFY(stage.answered());
}

void DragDropTest::movingBetweenTargetsCompletesTheLeftOneAgain()
{
    DragDropStage stage("submitButton=\"31\"",
                        question(21, "11") + question(22, "12;13", QString(), false));
    stage.drag(11, kOnFirst);
    QVERIFY(stage.answered());
    stage.forget();
    stage.drag(12, kOnFirst);
    QCOMPARE(stage.onTarget(21), (QList<int> { 11, 12 }));
    QVERIFY(!stage.answered());
    stage.drag(12, kOnSecond);
    QCOMPARE(stage.onTarget(21), QList<int> { 11 });
    QCOMPARE(stage.onTarget(22), QList<int> { 12 });
    // 21 holds its one input again: its question completes again.
    QVERIFY(stage.answered());
    // Without a layout of its own the question centres its inputs.
    QCOMPARE(stage.topLeft(12), QPointF(500, 380));
}

void DragDropTest::dropsOutsideEveryTarget()
{
    DragDropStage stage("submitButton=\"31\"", question(21, "11;12"));
    stage.drag(11, kOnFirst);
    stage.drag(11, kEmpty);
    QCOMPARE(stage.onTarget(21), QList<int>());
    QCOMPARE(stage.topLeft(11), QPointF(20, 20));
    QCOMPARE(stage.item(11)->zValue(), double(stage.element(11)->zValue()));
    // One that lay on none goes back to where the drag began.
    stage.drag(12, kEmpty);
    QCOMPARE(stage.topLeft(12), QPointF(20, 100));
}

void DragDropTest::completingSubmitsWithoutAButton()
{
    // Complete means as many inputs as the first set, right or wrong.
    DragDropStage stage(QString(), question(21, "11,12") + question(22, "13"));
    stage.drag(11, kOnFirst);
    stage.drag(13, kOnSecond);
    QVERIFY(!stage.exercise()->submitted);
    stage.drag(12, kOnFirst);
    QVERIFY(stage.exercise()->submitted);
    QVERIFY(!stage.element(11)->currentDragEnabled);
    QVERIFY(!stage.element(21)->currentAcceptDrops);
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(13)->currentState, QStringLiteral("correct"),
                              kStateWaitMs);
}

void DragDropTest::buttonsFollowTheirRules()
{
    DragDropStage stage("submitButton=\"31\" resetButton=\"32\" redoButton=\"33\"",
                        question(21, "11"));
    QVERIFY(!stage.element(33)->clickable);
    stage.drag(11, kOnFirst);
    stage.drag(12, kOnSecond);
    // With a submit button completing submits nothing; reset empties what is on targets.
    QVERIFY(!stage.exercise()->submitted);
    stage.click(32);
    QVERIFY(stage.exercise()->inputs.isEmpty());
    QCOMPARE(stage.topLeft(11), QPointF(20, 20));
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(11)->currentState, QStringLiteral("normal"),
                              kStateWaitMs);

    stage.drag(12, kOnFirst);
    stage.click(31);
    QVERIFY(stage.exercise()->submitted);
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(12)->currentState, QStringLiteral("error"),
                              kStateWaitMs);
    QVERIFY(!stage.element(31)->clickable);
    QVERIFY(!stage.element(32)->clickable);
    QVERIFY(stage.element(33)->clickable);
    // Reset after submitting does nothing.
    stage.controller()->onResetClicked();
    QCOMPARE(stage.onTarget(21), QList<int> { 12 });

    stage.click(33);
    QVERIFY(!stage.exercise()->submitted);
    QVERIFY(stage.exercise()->inputs.isEmpty());
    QVERIFY(stage.element(12)->currentDragEnabled);
    QVERIFY(stage.element(31)->clickable);
    // Redo before submitting does nothing.
    stage.drag(11, kOnFirst);
    stage.controller()->onRedoClicked();
    QCOMPARE(stage.onTarget(21), QList<int> { 11 });
}

void DragDropTest::reattachingAndSeekingReapply()
{
    DragDropStage stage("submitButton=\"31\"",
                        question(21, "11", "inputAlignment=\"2\" inputPadding=\"16,16,16,16\""));
    stage.drag(11, kOnFirst);
    stage.click(31);
    stage.view.setPage(nullptr);
    QVERIFY(!stage.controller()->exercise());
    QVERIFY(!stage.controller()->isListening());
    stage.view.setPage(stage.page());
    QVERIFY(stage.controller()->isListening());
    QCOMPARE(stage.topLeft(11), QPointF(416, 16));
    QVERIFY(!stage.element(11)->currentDragEnabled);
    QTRY_COMPARE_WITH_TIMEOUT(stage.element(11)->currentState, QStringLiteral("correct"),
                              kStateWaitMs);

    stage.item(11)->setPos(0, 0);
    stage.view.seek(1500);
    QCOMPARE(stage.topLeft(11), QPointF(416, 16));
}

void DragDropTest::listensOnlyWithQuestions()
{
    DragDropStage stage { QString(), QString() };
    QVERIFY(stage.controller());
    QVERIFY(!stage.controller()->isListening());
    DragDropStage asked { QString(), question(21, "11") };
    QVERIFY(asked.controller()->isListening());
}

void DragDropTest::movesByASceneDistance()
{
    DragDropStage stage { QString(), question(21, "11") };
    kivqplayer::ElementItem *input = stage.item(11);
    QGraphicsItem *parent = input->parentItem();
    QVERIFY(parent);
    // A parent away from the scene's origin: its offset is no part of the distance.
    parent->setPos(100, 50);
    const QPointF before = input->sceneRect().topLeft();
    DragDropExerciseComponent::moveItem(*input, QPointF(10, 20));
    QCOMPARE(input->sceneRect().topLeft(), before + QPointF(10, 20));
    parent->setPos(0, 0);
}

QTEST_MAIN(DragDropTest)
#include "tst_dragdrop.moc"
