#include "coursewarefixture.h"

#include "runtime/dragdropexercise.h"
#include "runtime/element.h"
#include "runtime/inputtextelement.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"

#include "model/compositeexpression.h"
#include "model/expression.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace kivqplayer;

namespace {

kiv::Operand operand(int kind, int id, const std::string &content = std::string(), int extra = -1)
{
    return kiv::Operand { kind, id, content, extra };
}

kiv::Expression expression(const kiv::Operand &left, int op, const kiv::Operand &right)
{
    kiv::Expression result;
    result.left = left;
    result.right = right;
    result.op = static_cast<kiv::Expression::Operator>(op);
    return result;
}

// Variables n = 5, t = hello (a bare word), s = "hello", e without a value; one page whose
// own trigger watches n and the text of input 11; layer 2 hidden; an exercise on target 13.
QString scriptCourseware()
{
    return coursewareXml(
        "<variables><variable id=\"1\" name=\"n\" type=\"1\" value=\"5\"/>"
        "<variable id=\"2\" name=\"t\" type=\"0\" value=\"hello\"/>"
        "<variable id=\"3\" name=\"s\" type=\"0\" value=\"&quot;hello&quot;\"/>"
        "<variable id=\"4\" name=\"e\" type=\"0\" value=\"\"/></variables>"
        + onePageStory(
            "<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\"><elements>"
            "<inputText id=\"11\" text=\"12\"><style/></inputText>"
            "<text id=\"12\"><style/><content><![CDATA[plain]]></content></text>"
            "<image id=\"13\"><style/></image><image id=\"14\"><style/></image>"
            "</elements><dragDropExercise id=\"4001\"><questions><question id=\"1\">"
            "<inputTarget id=\"13\"/><candidateCorrectInputs><correctInputs index=\"1\">"
            "<elements ids=\"14\"/></correctInputs></candidateCorrectInputs></question>"
            "</questions></dragDropExercise></slideLayer>"
            "<slideLayer id=\"2\" visible=\"false\"><elements/></slideLayer></slideLayers>"
            "<triggers><trigger id=\"9\"><variableChangedCondition><observables>"
            "<variableObservable index=\"1\" id=\"1\"/>"
            "<elementObservable index=\"2\" id=\"11\" property=\"text\"/>"
            "</observables></variableChangedCondition><cases><case name=\"c\"><actions>"
            "<showAllLayersAction/></actions></case></cases></trigger></triggers>"));
}

} // namespace

class ScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<kiv::Operand>(); }

    void init()
    {
        m_lesson.reset(new LoadedCourseware(scriptCourseware()));
        m_script.reset(new ScriptInterpreter(&m_lesson->courseware));
        m_script->initialise();
        m_page = m_lesson->courseware.pageById(1);
        m_script->setCurrentPage(m_page);
    }

    void cleanup()
    {
        m_script.reset();
        m_lesson.reset();
    }

    void initialValues()
    {
        QCOMPARE(m_script->variableValue(1).toInt32(), 5);
        QVERIFY(m_script->variableValue(2).isUndefined());
        QCOMPARE(m_script->variableValue(3).toString(), QString("hello"));
        QVERIFY(m_script->variableValue(4).isUndefined());
        const ScriptInterpreter &constant = *m_script;
        QVERIFY(!constant.variableValue(4).isValid());
        QCOMPARE(m_script->evaluateExpression("n*2", true).toInt32(), 10);
    }

    void writesAnnounceWatchedVariables()
    {
        QSignalSpy changed(m_script.get(), &ScriptInterpreter::variableValueChanged);
        m_script->evaluateExpression("kiv.n=5", false);
        QCOMPARE(changed.count(), 0);
        m_script->evaluateExpression("kiv.n=6", false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<kiv::Operand>(), operand(0, 1));
        m_script->evaluateExpression("kiv.s=\"x\"", false);
        QCOMPARE(changed.count(), 1);
        // Element changes the page watches, by property.
        auto *input = static_cast<InputTextElement *>(m_page->elementById(11, false));
        input->setCurrentText("13", nullptr);
        input->setCurrentVisible(false, nullptr);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).value<kiv::Operand>(), operand(1, 11, "text"));
        // The document value of a watched variable.
        m_lesson->courseware.setVariableValue(1, "8");
        QCOMPARE(changed.count(), 3);
        // The same page again collects nothing twice.
        m_script->setCurrentPage(m_page);
        m_script->evaluateExpression("kiv.n=7", false);
        QCOMPARE(changed.count(), 4);
    }

    void assignment()
    {
        const QScriptValue before = m_script->assignVariable(1, operand(2, -1, "n+1"));
        QCOMPARE(before.toInt32(), 5);
        QCOMPARE(m_script->variableValue(1).toInt32(), 6);
        QVERIFY(m_script->assignVariable(99, operand(2, -1, "1")).isUndefined());
        QVERIFY(m_script->assignVariable(1, operand(1, 999, "text")).isUndefined());
        m_script->assignVariable(3, QStringLiteral("\"a\""), true);
        QCOMPARE(m_script->variableValue(3).toString(), QString("a"));
    }

    void operandScripts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("script");
        QTest::newRow("variable") << 0 << 1 << QString() << -1 << "kiv.n";
        QTest::newRow("unknown variable") << 0 << 9 << QString() << -1 << QString();
        QTest::newRow("number text") << 1 << 11 << "text" << -1 << "12";
        QTest::newRow("plain text") << 1 << 12 << "text" << -1 << "\"plain\"";
        QTest::newRow("visibility stays live")
            << 1 << 11 << "visible" << -1 << "kiv.elements.e11.visible";
        QTest::newRow("other element property") << 1 << 11 << "objectName" << -1 << QString();
        QTest::newRow("property with a statement") << 1 << 11 << "visible;f()" << -1 << QString();
        QTest::newRow("missing element") << 1 << 99 << "text" << -1 << QString();
        QTest::newRow("value") << 2 << -1 << "n+1" << -1 << "kiv.n+1";
        QTest::newRow("exercise") << 3 << 4001 << "result" << -1 << "kiv.exercise4001.result";
        QTest::newRow("question") << 4 << 4001 << "result" << 0
                                  << "kiv.exercise4001.questionResult(0)";
        QTest::newRow("unknown exercise") << 3 << 5 << "result" << -1 << QString();
        QTest::newRow("layer") << 20 << 2 << "visible" << -1 << "kiv.layers.layer2.visible";
        QTest::newRow("layer, other property") << 20 << 2 << "text" << -1 << QString();
        QTest::newRow("unknown kind") << 7 << 1 << "x" << -1 << QString();
    }

    void operandScripts()
    {
        QFETCH(int, kind);
        QFETCH(int, id);
        QFETCH(QString, content);
        QFETCH(int, extra);
        QFETCH(QString, script);
        QCOMPARE(m_script->toOperandScript(operand(kind, id, content.toStdString(), extra)),
                 script);
    }

    void textLiteralKeepsItsValue()
    {
        auto *input = static_cast<InputTextElement *>(m_page->elementById(11, false));
        const QString awkward = "say \"hi\"\\\nnow";
        input->setCurrentText(awkward, nullptr);
        QCOMPARE(m_script->evaluateOperand(operand(1, 11, "text")).toString(), awkward);
        // Visibility follows the element after the script was built.
        const QString visible = m_script->toOperandScript(operand(1, 11, "visible"));
        input->setCurrentVisible(false, nullptr);
        QCOMPARE(m_script->evaluateExpression(visible, false).toBool(), false);
        QCOMPARE(m_script->evaluateOperand(operand(20, 2, "visible")).toBool(), false);
        m_page->layerById(2)->setCurrentVisible(true, nullptr, true);
        QCOMPARE(m_script->evaluateOperand(operand(20, 2, "visible")).toBool(), true);
    }

    void expressions_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("one sub-expression") << 0 << "kiv.n==5" << QVariant(true);
        QTest::newRow("joined without parentheses") << 11 << "kiv.n+1*kiv.n" << QVariant(10);
        QTest::newRow("or") << 8 << "kiv.n==5||kiv.n==6" << QVariant(true);
        QTest::newRow("no operator text") << 99 << QString() << QVariant();
    }

    void expressions()
    {
        QFETCH(int, op);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        kiv::CompositeExpression composite;
        composite.op = static_cast<kiv::Expression::Operator>(op);
        if (op == 0) {
            composite.AddSub(expression(operand(0, 1), 1, operand(2, -1, "5")));
        } else if (op == 8) {
            composite.AddSub(expression(operand(0, 1), 1, operand(2, -1, "5")));
            composite.AddSub(expression(operand(0, 1), 1, operand(2, -1, "6")));
        } else {
            composite.AddSub(expression(operand(0, 1), 9, operand(2, -1, "1")));
            composite.AddSub(expression(operand(0, 1), 0, operand(-1, 0)));
        }
        const QScriptValue result = m_script->evaluateExpression(composite);
        if (!value.isValid()) {
            QVERIFY(result.isUndefined());
            return;
        }
        QCOMPARE(m_script->toExpressionScript(*composite.GetSubAt(0))
                     + (composite.GetSubCount() > 1
                            ? QString::fromStdString(kiv::Expression::toOperatorString(op))
                                + m_script->toExpressionScript(*composite.GetSubAt(1))
                            : QString()),
                 text);
        QCOMPARE(result.toVariant(), value);
    }

    void exerciseResults()
    {
        DragDropExercise *exercise = m_page->exercise();
        QCOMPARE(m_script->evaluateOperand(operand(3, 4001, "result")).toBool(), false);
        exercise->inputs.insert(13, { DragDropExercise::Input { 14, {} } });
        QCOMPARE(m_script->evaluateOperand(operand(3, 4001, "result")).toBool(), true);
        QCOMPARE(m_script->evaluateOperand(operand(4, 4001, "result", 0)).toBool(), true);
        QCOMPARE(m_script->evaluateOperand(operand(4, 4001, "result", 3)).toBool(), false);
    }

    void errorsAreValues()
    {
        const QScriptValue thrown = m_script->evaluateExpression("kiv.nothing.at.all", false);
        QVERIFY(thrown.isError());
        // The next evaluation starts afresh.
        QCOMPARE(m_script->evaluateExpression("kiv.n", false).toInt32(), 5);
    }

    // Downloaded scripts reach only the values meant for them and cannot run for ever.
    void sandbox()
    {
        QElapsedTimer clock;
        clock.start();
        const QScriptValue endless = m_script->evaluateExpression("while(true){}", false);
        QVERIFY(endless.isError());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(m_script->evaluateExpression("kiv.n", false).toInt32(), 5);
        for (const char *unbounded :
             { "for(;;);", "do{}while(true)", "var a=1; while (a) ;",
               "function f(n) { return n ? f(n - 1) + f(n - 1) : 0; } f(40)",
               "[].constructor.constructor(\"wh\" + \"ile(1);\")()", "eval(\"1\")",
               "Function(\"return 1\")()" })
            QVERIFY2(m_script->evaluateExpression(unbounded, false).isError(),
                     unbounded);
        // Loop words inside strings and member names are no loops.
        QCOMPARE(m_script->evaluateExpression("\"for while\" + kiv.n", false).toString(),
                 QString("for while5"));

        m_script->toOperandScript(operand(1, 11, "visible"));
        for (const char *call :
             { "kiv.elements.e11.deleteLater()", "kiv.layers.layer1.deleteLater()",
               "kiv.exercise4001.deleteLater()", "kiv.layers.layer1.destroyed",
               "kiv.layers.layer1.objectName" }) {
            const QScriptValue result = m_script->evaluateExpression(call, false);
            QVERIFY2(result.isError() || result.isUndefined(), call);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_script->evaluateOperand(operand(20, 1, "visible")).toBool(), true);
        QCOMPARE(m_script->evaluateOperand(operand(1, 11, "visible")).toBool(), true);
    }

    void pageObjects()
    {
        m_script->setCurrentPage(nullptr);
        QVERIFY(m_script->evaluateExpression("kiv.layers.layer1.visible", false).isError());
        QVERIFY(m_script->toOperandScript(operand(1, 11, "text")).isEmpty());
        m_script->setCurrentPage(m_page);
        // A page deleted while current takes its objects along.
        m_script->toOperandScript(operand(1, 11, "visible"));
        m_lesson->courseware.reset();
        QCOMPARE(m_script->currentPage(), nullptr);
        QVERIFY(m_script->evaluateExpression("kiv.elements.e11.visible", false).isError());
    }

    void discardAndUninit()
    {
        QSignalSpy changed(m_script.get(), &ScriptInterpreter::variableValueChanged);
        m_script->evaluateExpression("kiv.n=9", false);
        m_script->discard();
        QCOMPARE(m_script->variableValue(1).toInt32(), 5);
        QCOMPARE(changed.count(), 1);
        m_script->uninit();
        QVERIFY(m_script->evaluateExpression("kiv.n", false).isError());
        m_script->discard();
        // The next courseware reuses id 4 without a value: it starts undefined.
        m_script->assignVariable(4, QStringLiteral("3"), false);
        m_script->initialise();
        m_script->evaluateExpression("kiv.e=3", false);
        m_script->uninit();
        m_lesson->courseware.loadFromXml(scriptCourseware());
        m_script->initialise();
        QVERIFY(m_script->variableValue(4).isUndefined());
        QCOMPARE(m_script->variableValue(1).toInt32(), 5);
    }

    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("whole number") << "12" << QVariant(12);
        QTest::newRow("fraction") << "1.5" << QVariant(1.5);
        QTest::newRow("quoted") << "\"a b\"" << QVariant("a b");
        QTest::newRow("plain") << "a b" << QVariant("a b");
    }

    void values()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QCOMPARE(m_script->constructValue(text).toVariant(), value);
    }

private:
    std::unique_ptr<LoadedCourseware> m_lesson;
    std::unique_ptr<ScriptInterpreter> m_script;
    Page *m_page = nullptr;
};

QTEST_GUILESS_MAIN(ScriptTest)
#include "tst_script.moc"
