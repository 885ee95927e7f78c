/*
 * Tests how a drag-and-drop exercise judges the inputs laid on its targets. Most tests load a
 * one-page courseware from generated XML, write directly into the exercise's inputs map, keyed by
 * target id, and then ask for completion, correctness or lookups. No dragging takes place, so the
 * map and the parsed questions alone decide the verdicts. One test skips the XML and judges a
 * hand-built question through the static function.
 */
#include "coursewarefixture.h"

#include "runtime/dragdropexercise.h"
#include "runtime/layer.h"
#include "runtime/page.h"

#include <QTest>

using namespace kivqplayer;

// The data tables pass id lists through QTest::addColumn and QFETCH, which need a type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// A layer whose exercise has the question on target 50 with the answer sets {3, 4} and {5},
// and a second question on target 60 without answer sets when asked for.
QString exerciseXml(bool sorted, bool unanswerable)
{
    QString questions
        = QStringLiteral("<question id=\"1\" inputSorted=\"%1\"><inputTarget id=\"50\"/>"
                         "<candidateCorrectInputs>")
              .arg(sorted ? "true" : "false");
    questions += "<correctInputs index=\"1\"><elements ids=\"3,4\"/></correctInputs>"
                 "<correctInputs index=\"2\"><elements ids=\"5\"/></correctInputs>"
                 "</candidateCorrectInputs></question>";
    // This question gets no candidateCorrectInputs at all, so no combination of inputs can match
    // it.
    if (unanswerable)
        questions += "<question id=\"2\"><inputTarget id=\"60\"/></question>";
    return coursewareXml(onePageStory(
        QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\">"
                       "<elements><image id=\"3\"><style x=\"7\" y=\"8\"/></image></elements>"
                       "<dragDropExercise id=\"4001\"><questions>%1</questions>"
                       "</dragDropExercise></slideLayer></slideLayers>")
            .arg(questions)));
}

// Each position repeats the id, so input 4 lies at (4, 4) and a lookup can be checked by its
// position as well.
QList<DragDropExercise::Input> inputsOf(const QList<int> &ids)
{
    QList<DragDropExercise::Input> inputs;
    for (int id : ids)
        inputs.append(DragDropExercise::Input { id, QPointF(id, id) });
    return inputs;
}

} // namespace

class DragDropTest : public QObject
{
    Q_OBJECT

private slots:
    // Completion and correctness are separate verdicts. In these rows two inputs complete the
    // question whatever they are, while a single one does not: {5} matches the second set and is
    // correct, yet incomplete. Order counts only when sorted is true, so {4, 3} fails against {3,
    // 4} there. The repeated {3, 3} still passes unsorted, although 4 was never dropped.
    void judging_data()
    {
        QTest::addColumn<QList<int>>("inputs");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("correct");
        QTest::newRow("the one-input answer") << QList<int> { 5 } << false << false << true;
        QTest::newRow("reversed, unsorted") << QList<int> { 4, 3 } << false << true << true;
        QTest::newRow("reversed, sorted") << QList<int> { 4, 3 } << true << true << false;
        QTest::newRow("in order, sorted") << QList<int> { 3, 4 } << true << true << true;
        QTest::newRow("repeated input") << QList<int> { 3, 3 } << false << true << true;
        QTest::newRow("two wrong inputs") << QList<int> { 3, 5 } << false << true << false;
        QTest::newRow("nothing dropped") << QList<int> {} << false << false << false;
    }

    void judging()
    {
        QFETCH(QList<int>, inputs);
        QFETCH(bool, sorted);
        QFETCH(bool, completed);
        QFETCH(bool, correct);
        LoadedCourseware lesson(exerciseXml(sorted, false));
        Page *page = lesson.courseware.pageById(1);
        DragDropExercise *exercise = page->exercise();
        QVERIFY(exercise);
        QCOMPARE(page->exercise(4001), exercise);
        // The lookup goes by exercise id; 1 is the id of the layer and of the page, and must find
        // nothing.
        QCOMPARE(page->exercise(1), nullptr);
        // For an empty row the map keeps no entry for target 50, which is the state before
        // anything is dropped.
        if (!inputs.isEmpty())
            exercise->inputs.insert(50, inputsOf(inputs));
        QCOMPARE(exercise->isQuestionCompleted(0), completed);
        QCOMPARE(exercise->isQuestionCorrect(0), correct);
        QCOMPARE(exercise->isCompleted(), completed);
        QCOMPARE(exercise->isCorrect(), correct);
        // There is one question, so indexes 1 and -1 are out of range and must answer false.
        QVERIFY(!exercise->isQuestionCompleted(1));
        QVERIFY(!exercise->isQuestionCorrect(-1));
    }

    void unanswerableQuestionBlocksTheExercise()
    {
        LoadedCourseware lesson(exerciseXml(false, true));
        DragDropExercise *exercise = lesson.courseware.pageById(1)->exercise();
        // The first question is answered correctly, so only the second can hold the whole exercise
        // back.
        exercise->inputs.insert(50, inputsOf({ 5 }));
        QVERIFY(exercise->isQuestionCorrect(0));
        QVERIFY(!exercise->isQuestionCompleted(1));
        QVERIFY(!exercise->isQuestionCorrect(1));
        QVERIFY(!exercise->isCompleted());
        QVERIFY(!exercise->isCorrect());
        QCOMPARE(exercise->allInputTargets(), (QList<int> { 50, 60 }));
    }

    void emptyAnswerSetMatchesNothingDropped()
    {
        // Zero inputs are correct here because the single answer set is empty too; in the judging
        // rows both sets hold ids, so nothing dropped is wrong.
        kiv::DragDropExercise::Question question;
        question.correctInputs.push_back({});
        QVERIFY(DragDropExercise::isQuestionCorrect(question, {}));
        QVERIFY(!DragDropExercise::isQuestionCorrect(question, inputsOf({ 1 })));
    }

    void inputsAndDiscard()
    {
        LoadedCourseware lesson(exerciseXml(false, false));
        Page *page = lesson.courseware.pageById(1);
        DragDropExercise *exercise = page->layerAt(0)->exercise();
        exercise->inputs.insert(50, inputsOf({ 3, 4 }));
        // The search runs from input id back to target; an id that lies on no target gives 0.
        QCOMPARE(exercise->inputTarget(4), 50);
        QCOMPARE(exercise->inputTarget(9), 0);
        QCOMPARE(exercise->input(50, 4).position, QPointF(4, 4));
        // A failed lookup returns an input with id 0, both for an unknown input and for a target
        // without an entry.
        QCOMPARE(exercise->input(50, 9).id, 0);
        QCOMPARE(exercise->input(60, 4).id, 0);
        QVERIFY(DragDropExercise::isInput(3, exercise->inputs.value(50)));
        exercise->submitted = true;
        // Discarding the page reaches the exercise of its layer and resets the inputs together
        // with the submitted flag.
        page->discard();
        QVERIFY(exercise->inputs.isEmpty());
        QVERIFY(!exercise->submitted);
        // An exercise without questions is complete and is no page's exercise.
        LoadedCourseware plain(coursewareXml(onePageStory(layerWith(QString()))));
        // The page reports null, yet the layer still hands out an exercise object that can be
        // asked directly.
        QCOMPARE(plain.courseware.pageById(1)->exercise(), nullptr);
        QVERIFY(plain.courseware.pageById(1)->layerAt(0)->exercise()->isCompleted());
    }
};

QTEST_GUILESS_MAIN(DragDropTest)
#include "tst_dragdrop.moc"
