/*
 * Checks the interpreter that turns a courseware's operands and expressions into script text,
 * evaluates them and keeps the variables. The bounds for run time, memory and value size are
 * written to a settings file once, before any interpreter exists. Each test then loads the same
 * one-page courseware, initialises an interpreter on it and makes the page current. Evaluation
 * returns a value or an error value, and changes to watched variables and elements arrive as a
 * signal. Later tests run programs that exceed the bounds or reach for things withheld from them,
 * and check that the state survives.
 */
#include "coursewarefixture.h"

#include "runtime/dragdropexercise.h"
#include "runtime/element.h"
#include "runtime/inertexpression.h"
#include "runtime/inputtextelement.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"

#include "model/compositeexpression.h"
#include "model/expression.h"

#include "deploymentsettings.h"
#include "logstream.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace kivqplayer;

namespace {

// The kind decides how the other fields are read. 0 is a variable, 1 an element property, 2 free
// expression text, 3 an exercise, 4 one question of an exercise and 20 a layer. The content names
// the property or holds the text, and extra is the question's index, with -1 for none.
kiv::Operand operand(int kind, int id, const std::string &content = std::string(), int extra = -1)
{
    return kiv::Operand { kind, id, content, extra };
}

// Operators are passed as numbers to keep the data rows short. In the tests below 1 gives ==, 8
// gives ||, 9 gives + and 11 gives *.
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
    // The trigger lists only variable 1 and the text of element 11, so writes to s and changes of
    // visibility must go unannounced. Question 1 is answered correctly when element 14 lies on
    // target 13.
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

// An object whose first getter calls the next twice, forty deep: 2^40 calls with no loop and
// no function in the text.
QString getterChain()
{
    // Each getter reads its successor twice, so the work doubles at each of the 40 levels while
    // the call depth never exceeds about 40. A limit on depth alone would not end it; the time
    // bound has to.
    QString getters;
    for (int i = 0; i < 40; ++i)
        getters += QStringLiteral("get g%1(){return this.g%2+this.g%2},").arg(i).arg(i + 1);
    return QStringLiteral("({%1get g40(){return 1}})").arg(getters);
}

// Short bounds, so that the hostile cases end quickly also under the sanitizers.
constexpr int kEvaluationMs = 300;

} // namespace

// Each data row gets its own courseware and interpreter, so a program that changes variables or
// prototypes leaves nothing behind for the next.
class ScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Lets a signal spy keep operands and value<kiv::Operand>() read them back.
        qRegisterMetaType<kiv::Operand>();
        QFile file(m_settings.filePath("kivplayer.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The programs in hostile_data() are sized against these numbers: a text of 200000
        // characters exceeds valueChars, and 100000 nested arrays exceed valueDepth.
        file.write(QStringLiteral("[scripts]\nevaluationMs=%1\nmemoryMB=64\nvalueChars=100000\n"
                                  "valueDepth=32\n")
                       .arg(kEvaluationMs)
                       .toLatin1());
        // Closing writes the buffered text to disk, which has to happen before the settings are
        // read from the file.
        file.close();
        kivqbase::DeploymentSettings::reload(file.fileName());
    }

    // The settings file disappears with m_settings, so the process-wide settings are pointed away
    // from it.
    void cleanupTestCase() { kivqbase::DeploymentSettings::reload(QStringLiteral("/nonexistent")); }

    void init()
    {
        // The order counts: the interpreter works on the loaded courseware, initialise() gives the
        // variables their values, and setting the page afterwards makes its objects reachable and
        // its watched operands known.
        m_lesson.reset(new LoadedCourseware(scriptCourseware()));
        m_script.reset(new ScriptInterpreter(&m_lesson->courseware));
        m_script->initialise();
        m_page = m_lesson->courseware.pageById(1);
        m_script->setCurrentPage(m_page);
    }

    void cleanup()
    {
        // The interpreter holds a pointer to the courseware and therefore goes first.
        m_script.reset();
        m_lesson.reset();
    }

    void initialValues()
    {
        QCOMPARE(m_script->variableValue(1).toInt32(), 5);
        // The document's value is evaluated as script. The bare word hello names nothing and gives
        // undefined, while the quoted one is a text. An empty value is undefined as well.
        QVERIFY(m_script->variableValue(2).isUndefined());
        QCOMPARE(m_script->variableValue(3).toString(), QString("hello"));
        QVERIFY(m_script->variableValue(4).isUndefined());
        // Selects the const overload, which reports a variable without a value as an invalid
        // QScriptValue rather than as undefined.
        const ScriptInterpreter &constant = *m_script;
        QVERIFY(!constant.variableValue(4).isValid());
        // With true as second argument, bare variable names are given their "kiv." prefix first,
        // so n*2 is read as kiv.n*2 and gives 10.
        QCOMPARE(m_script->evaluateExpression("n*2", true).toInt32(), 10);
    }

    void writesAnnounceWatchedVariables()
    {
        QSignalSpy changed(m_script.get(), &ScriptInterpreter::variableValueChanged);
        // n is already 5, and writing an equal value is no change.
        m_script->evaluateExpression("kiv.n=5", false);
        QCOMPARE(changed.count(), 0);
        m_script->evaluateExpression("kiv.n=6", false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<kiv::Operand>(), operand(0, 1));
        // s changes here, but no trigger on the page watches it.
        m_script->evaluateExpression("kiv.s=\"x\"", false);
        QCOMPARE(changed.count(), 1);
        // Element changes the page watches, by property.
        auto *input = static_cast<InputTextElement *>(m_page->elementById(11, false));
        // Only the text of this element is watched. Of the two changes, the one to its visibility
        // adds no signal, so the count rises by one.
        input->setCurrentText("13", nullptr);
        input->setCurrentVisible(false, nullptr);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).value<kiv::Operand>(), operand(1, 11, "text"));
        // The document value of a watched variable.
        m_lesson->courseware.setVariableValue(1, "8");
        // A change made through the courseware is announced just like one made by a script.
        QCOMPARE(changed.count(), 3);
        // The same page again collects nothing twice.
        m_script->setCurrentPage(m_page);
        // Had the second setCurrentPage() collected the trigger again, this one write would be
        // announced twice and the count would be 5.
        m_script->evaluateExpression("kiv.n=7", false);
        QCOMPARE(changed.count(), 4);
    }

    void assignment()
    {
        // The previous value is returned, 5, while the variable takes the new one, 5 + 1 = 6.
        const QScriptValue before = m_script->assignVariable(1, operand(2, -1, "n+1"));
        QCOMPARE(before.toInt32(), 5);
        QCOMPARE(m_script->variableValue(1).toInt32(), 6);
        // An unknown variable and an operand that cannot be resolved both give undefined.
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
        // Text that reads as a number is inserted as a number, other text as a quoted literal.
        // Either way the script holds a copy of the text at the moment it was built.
        QTest::newRow("number text") << 1 << 11 << "text" << -1 << "12";
        QTest::newRow("plain text") << 1 << 12 << "text" << -1 << "\"plain\"";
        // Visibility is inserted as a path instead, so it is read when the script runs.
        QTest::newRow("visibility stays live")
            << 1 << 11 << "visible" << -1 << "kiv.elements.e11.visible";
        QTest::newRow("other element property") << 1 << 11 << "objectName" << -1 << QString();
        // Only known property names are accepted. Pasting this content into a path would add a
        // second statement to the script.
        QTest::newRow("property with a statement") << 1 << 11 << "visible;f()" << -1 << QString();
        QTest::newRow("missing element") << 1 << 99 << "text" << -1 << QString();
        // The bare name in free text gets its prefix; the number is left alone.
        QTest::newRow("value") << 2 << -1 << "n+1" << -1 << "kiv.n+1";
        QTest::newRow("exercise") << 3 << 4001 << "result" << -1 << "kiv.exercise4001.result";
        // The extra field becomes the argument, a question index counted from 0.
        QTest::newRow("question") << 4 << 4001 << "result" << 0
                                  << "kiv.exercise4001.questionResult(0)";
        QTest::newRow("unknown exercise") << 3 << 5 << "result" << -1 << QString();
        QTest::newRow("layer") << 20 << 2 << "visible" << -1 << "kiv.layers.layer2.visible";
        // A layer offers its visibility here and not the properties of an element.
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
        // An operand that cannot be resolved gives an empty script. The comparison treats a null
        // and an empty QString as equal.
        QCOMPARE(m_script->toOperandScript(operand(kind, id, content.toStdString(), extra)),
                 script);
    }

    void textLiteralKeepsItsValue()
    {
        auto *input = static_cast<InputTextElement *>(m_page->elementById(11, false));
        // Double quotes, a backslash and a line break would each end or distort a string literal
        // if they were copied unescaped.
        const QString awkward = "say \"hi\"\\\nnow";
        input->setCurrentText(awkward, nullptr);
        QCOMPARE(m_script->evaluateOperand(operand(1, 11, "text")).toString(), awkward);
        // Visibility follows the element after the script was built.
        const QString visible = m_script->toOperandScript(operand(1, 11, "visible"));
        // The script was built while the element was visible. It gives false now, which shows that
        // it holds a path and not a copied value.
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
        // The parts are joined as plain text, so operator precedence applies: 5 + 1 * 5 is 10,
        // whereas (5 + 1) * 5 would be 30.
        QTest::newRow("joined without parentheses") << 11 << "kiv.n+1*kiv.n" << QVariant(10);
        QTest::newRow("or") << 8 << "kiv.n==5||kiv.n==6" << QVariant(true);
        // Without a text for the operator the two parts cannot be joined, and the result is
        // undefined. The invalid QVariant marks this row.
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
            // Serves operators 11 and 99. The second part has operator 0 and an operand of kind
            // -1, which add nothing, so its script is just kiv.n.
            composite.AddSub(expression(operand(0, 1), 9, operand(2, -1, "1")));
            composite.AddSub(expression(operand(0, 1), 0, operand(-1, 0)));
        }
        const QScriptValue result = m_script->evaluateExpression(composite);
        if (!value.isValid()) {
            QVERIFY(result.isUndefined());
            return;
        }
        // Puts the script together from its parts and the operator text, to compare it with the
        // row separately from the result.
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
        // Places element 14 on target 13, the one correct input, which turns both the question and
        // the whole exercise to true.
        exercise->inputs.insert(13, { DragDropExercise::Input { 14, {} } });
        QCOMPARE(m_script->evaluateOperand(operand(3, 4001, "result")).toBool(), true);
        QCOMPARE(m_script->evaluateOperand(operand(4, 4001, "result", 0)).toBool(), true);
        // The exercise has a single question, so index 3 does not exist. The answer is false and
        // not an error.
        QCOMPARE(m_script->evaluateOperand(operand(4, 4001, "result", 3)).toBool(), false);
    }

    void errorsAreValues()
    {
        // Reading a member of an undefined value throws inside the script. The caller receives
        // that as an error value, and evaluation can go on.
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
        // Far above the bound of 300 ms, so a slow machine does not fail the test while a script
        // that never stops does.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(m_script->evaluateExpression("kiv.n", false).toInt32(), 5);
        // Some of these never end, one makes about 2^40 calls, and others build code from text.
        // The one that joins "wh" and "ile" contains no loop word at all, so it has to be stopped
        // in another way.
        for (const char *unbounded :
             { "for(;;);", "do{}while(true)", "var a=1; while (a) ;",
               "function f(n) { return n ? f(n - 1) + f(n - 1) : 0; } f(40)",
               "[].constructor.constructor(\"wh\" + \"ile(1);\")()", "eval(\"1\")",
               "Function(\"return 1\")()" })
            QVERIFY2(m_script->evaluateExpression(unbounded, false).isError(), unbounded);
        // Loop words inside strings and member names are no loops.
        QCOMPARE(m_script->evaluateExpression("\"for while\" + kiv.n", false).toString(),
                 QString("for while5"));

        // Called for its effect, as the result is not used: the element's object should be in
        // reach of scripts before the calls below try to misuse it.
        m_script->toOperandScript(operand(1, 11, "visible"));
        for (const char *call :
             { "kiv.elements.e11.deleteLater()", "kiv.layers.layer1.deleteLater()",
               "kiv.exercise4001.deleteLater()", "kiv.layers.layer1.destroyed",
               "kiv.layers.layer1.objectName" }) {
            const QScriptValue result = m_script->evaluateExpression(call, false);
            QVERIFY2(result.isError() || result.isUndefined(), call);
        }
        // deleteLater() only posts an event, and no event loop runs here. Delivering the event now
        // makes a deletion that got through show up in the two checks that follow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_script->evaluateOperand(operand(20, 1, "visible")).toBool(), true);
        QCOMPARE(m_script->evaluateOperand(operand(1, 11, "visible")).toBool(), true);
    }

    // Hostile programs: each ends within its bounds with an error, the player's memory stays
    // its own, and the courseware's state survives the host that ran it.
    void hostile_data()
    {
        QTest::addColumn<QString>("program");
        // Tells whether the run is expected to leave a line at level 3 in the log.
        QTest::addColumn<bool>("logged");
        QTest::newRow("getter chain") << "kiv.s=" + getterChain() + ".g0" << false;
        // The work hides in toString(), so it starts only when the assigned object is turned into
        // its text.
        QTest::newRow("text of a getter chain")
            << "kiv.s=({get toString(){return " + getterChain() + ".g0}})" << true;
        // 4294967295 is 2^32 - 1, the largest array length. The loop runs inside a built-in
        // function, where no statement of the script is executed in between.
        QTest::newRow("native scan")
            << "Array.prototype.indexOf.call({length:4294967295},1)" << false;
        QTest::newRow("native join") << "new Array(1e9).join('x')" << false;
        QTest::newRow("text of a long array-like")
            << "kiv.s=({toString:Array.prototype.join,length:4294967295})" << false;
        // 27 doublings of one character make 2^27 = 134217728 characters, more than the memory
        // bound of 64 MB even at one byte each.
        QTest::newRow("string doubled 27 times")
            << "var s='x';" + QString("s+=s;").repeated(27) + "s.indexOf('y')" << false;
        QTest::newRow("long array") << "kiv.s=new Array(1e9)" << true;
        // Joining 100001 empty entries gives 100000 brackets, so the array is nested 100000 deep
        // against an allowed depth of 32.
        QTest::newRow("deep array")
            << "kiv.s=JSON.parse(Array(100001).join('[')+Array(100001).join(']'))" << true;
        // 200000 characters, twice the permitted length of a value.
        QTest::newRow("long text") << "kiv.s=Array(200001).join('x')" << true;
        // Ten levels of doubling run the last getter up to 1024 times, and each run writes a
        // longer text to the variable e.
        QTest::newRow("endless writes")
            << "({get a(){return this.b+this.b},get b(){return this.c+this.c},get c(){return "
               "this.d+this.d},get d(){return this.e+this.e},get e(){return this.f+this.f},get "
               "f(){return this.g+this.g},get g(){return this.h+this.h},get h(){return "
               "this.i+this.i},get i(){return this.j+this.j},get j(){return this.k+this.k},get "
               "k(){return kiv.e=kiv.e+'x'}}).a"
            << false;
    }

    void hostile()
    {
        QFETCH(QString, program);
        QFETCH(bool, logged);
        QStringList lines;
        kivqbase::installLogHandler(kivqbase::LogHandler([&](int level, const QString &text) {
            if (level == 3)
                lines << text;
        }));
        // Sets a value that differs from the document's 5, so the check after the program can tell
        // surviving state from a fresh start.
        m_script->evaluateExpression("kiv.n=6", false);
        QElapsedTimer clock;
        clock.start();
        const QScriptValue result = m_script->evaluateExpression(program, false);
        const qint64 elapsed = clock.elapsed();
        // The handler refers to the local list, so it is replaced before the list goes out of
        // scope. That must precede the checks, since a failing one returns from the function at
        // once.
        kivqbase::installLogHandler(kivqbase::LogHandler());
        QVERIFY(result.isError());
        QVERIFY2(elapsed < kEvaluationMs + 5000, qPrintable(QString::number(elapsed)));
        QCOMPARE(lines.isEmpty(), !logged);
        // A program that fails while assigning s leaves the old value in place.
        QCOMPARE(m_script->variableValue(3).toString(), QString("hello"));
        QCOMPARE(m_script->evaluateExpression("kiv.n+kiv.s", false).toString(), QString("6hello"));
        rusage usage {};
        // Covers this process and the children it has waited for. On Linux ru_maxrss is in
        // kilobytes, so the limit is 1.5 GB. It is a peak that never falls, so one excessive row
        // makes the later ones fail too.
        for (int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
            getrusage(who, &usage);
            QVERIFY(usage.ru_maxrss < 1536 * 1024);
        }
    }

    // Values come back plain, and what a courseware has no use for is not there.
    void reach_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("format");
        QTest::addColumn<QString>("text");
        // typeof gives "undefined" for a name that does not exist, without throwing, so five
        // missing functions add up to the word five times.
        QTest::newRow("host functions")
            << "typeof print+typeof gc+typeof version+typeof eval+typeof Function" << false
            << "undefinedundefinedundefinedundefinedundefined";
        QTest::newRow("accessor functions")
            << "typeof ({}).__lookupGetter__+typeof ({}).__defineGetter__" << false
            << "undefinedundefined";
        // An assigned array or object is stored as its text. The inner brackets vanish in the
        // process, as usual when an array becomes a string.
        QTest::newRow("array as its text") << "kiv.s=[1,[2,3]];kiv.s" << false << "1,2,3";
        QTest::newRow("object as its text") << "kiv.s={};kiv.s" << false << "[object Object]";
        // Code between two double quotes in single-quoted strings stays under "kiv.".
        QTest::newRow("quotes inside quotes") << "'\"'.length&&(kiv.n=8)||'\"'" << true << "";
    }

    void reach()
    {
        QFETCH(QString, program);
        QFETCH(bool, format);
        QFETCH(QString, text);
        const QScriptValue result = m_script->evaluateExpression(program, format);
        // An empty text column means that the program has to end in an error.
        if (text.isEmpty())
            QVERIFY(result.isError());
        else
            QCOMPARE(result.toString(), text);
        // Whatever the program assigned, s must not hold a live object, and n must still be 5,
        // also after the row that tries to set it to 8.
        QVERIFY(scriptprotocol::isPlain(m_script->variableValue(3)));
        QCOMPARE(m_script->variableValue(1).toInt32(), 5);
    }

    // Only literals, paths to plain values and operators that neither assign nor call run
    // outside the host, with each path as the literal of its value.
    void inertExpressions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("inert");
        // Paths are replaced by literals: kiv.n becomes 5, and the quote inside the value of kiv.s
        // is escaped. The expression's own string stays as written, and tokens are set apart by
        // single spaces.
        QTest::newRow("condition") << "kiv.n==5&&kiv.s!=='a\\'b'"
                                   << "5 == 5 && \"q\\\"\" !== 'a\\'b'";
        // The plus in 1e+5 belongs to the number, so the token is not split there.
        QTest::newRow("arithmetic") << "-kiv.n/2+1e+5%(kiv.n)"
                                    << "- 5 / 2 + 1e+5 % ( 5 )";
        // A literal argument is handed to the resolver together with the path, and the call as a
        // whole is replaced by the result.
        QTest::newRow("exercise") << "kiv.exercise4001.questionResult(0)||kiv.exercise4001.result"
                                  << "false || false";
        // Each of these must be turned down as a whole: assignments, calls, member access on
        // values, array, object and regular expression literals, keywords, unknown paths, broken
        // strings, and an argument that is not a literal. The program itself names the row.
        for (const char *active : { "kiv.n=1",
                                    "kiv.n+=1",
                                    "kiv.n++",
                                    "--kiv.n",
                                    "kiv.n.toString()",
                                    "1..toString()",
                                    "1 .constructor",
                                    "[1]",
                                    "({})",
                                    "/a/.test(1)",
                                    "(/a/)",
                                    "1/ /a/",
                                    "print(1)",
                                    "typeof kiv.n",
                                    "kiv.missing",
                                    "kiv.n.constructor",
                                    "kiv.n\n.constructor",
                                    "'open",
                                    "\"a\\\nb\"",
                                    "kiv.exercise4001.questionResult(kiv.n)",
                                    "kiv.layers.layer1.visible.constructor" })
            QTest::newRow(active) << active << QString();
    }

    void inertExpressions()
    {
        QFETCH(QString, program);
        QFETCH(QString, inert);
        const auto resolve = [](const QString &path, int argument) -> std::optional<QScriptValue> {
            if (path == "kiv.n")
                return QScriptValue(5);
            if (path == "kiv.s")
                return QScriptValue("q\"");
            if (path == "kiv.exercise4001.result" || path == "kiv.exercise4001.questionResult")
                return QScriptValue(argument > 0);
            // An unknown path yields no value, which makes the whole expression unfit for
            // substitution.
            return std::nullopt;
        };
        const std::optional<QString> result = inertexpression::substitute(program, resolve, 1000);
        QCOMPARE(result.value_or(QString()), inert);
        // Checked separately because the fallback above makes a missing result look like an empty
        // one.
        QCOMPARE(result.has_value(), !inert.isEmpty());
    }

    // A prototype one courseware changed is not there for the next.
    void freshStatePerCourseware()
    {
        m_script->evaluateExpression("Object.prototype.p=1", false);
        // Shows first that the change does last within one courseware; otherwise the check after
        // the reload would prove nothing.
        QCOMPARE(m_script->evaluateExpression("typeof ({}).p", false).toString(),
                 QString("number"));
        // The full change of courseware: uninit() ends the old state, the document is loaded, and
        // initialise() starts a new one with the document's values.
        m_script->uninit();
        m_lesson->courseware.loadFromXml(scriptCourseware());
        m_script->initialise();
        QCOMPARE(m_script->evaluateExpression("typeof ({}).p", false).toString(),
                 QString("undefined"));
        QCOMPARE(m_script->variableValue(1).toInt32(), 5);
    }

    void pageObjects()
    {
        // With no current page the layer objects are gone, so the path throws, and an operand for
        // an element resolves to an empty script.
        m_script->setCurrentPage(nullptr);
        QVERIFY(m_script->evaluateExpression("kiv.layers.layer1.visible", false).isError());
        QVERIFY(m_script->toOperandScript(operand(1, 11, "text")).isEmpty());
        m_script->setCurrentPage(m_page);
        // A page deleted while current takes its objects along.
        m_script->toOperandScript(operand(1, 11, "visible"));
        // Deletes the page while the interpreter still has it as current. m_page is not to be used
        // after this line; init() sets it again for the next test.
        m_lesson->courseware.reset();
        QCOMPARE(m_script->currentPage(), nullptr);
        QVERIFY(m_script->evaluateExpression("kiv.elements.e11.visible", false).isError());
    }

    void discardAndUninit()
    {
        QSignalSpy changed(m_script.get(), &ScriptInterpreter::variableValueChanged);
        m_script->evaluateExpression("kiv.n=9", false);
        m_script->discard();
        // discard() puts the document's value back without announcing it: the single signal comes
        // from the write of 9.
        QCOMPARE(m_script->variableValue(1).toInt32(), 5);
        QCOMPARE(changed.count(), 1);
        m_script->uninit();
        // After uninit() the variables are no longer there for scripts. Calling discard() in that
        // state must be tolerated.
        QVERIFY(m_script->evaluateExpression("kiv.n", false).isError());
        m_script->discard();
        // The next courseware reuses id 4 without a value: it starts undefined.
        m_script->assignVariable(4, QStringLiteral("3"), false);
        m_script->initialise();
        m_script->evaluateExpression("kiv.e=3", false);
        // The variable e is 3 at this point. If values were kept by id across coursewares, the new
        // document's variable 4 would start with it.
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
        // Numbers become numbers, and quoted text loses its quotes.
        QTest::newRow("whole number") << "12" << QVariant(12);
        QTest::newRow("fraction") << "1.5" << QVariant(1.5);
        QTest::newRow("quoted") << "\"a b\"" << QVariant("a b");
        // Text that is no literal is kept as a text here. That differs from a variable's starting
        // value, where the bare word hello came out as undefined.
        QTest::newRow("plain") << "a b" << QVariant("a b");
    }

    void values()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QCOMPARE(m_script->constructValue(text).toVariant(), value);
    }

private:
    // Holds the settings file and deletes it together with this object.
    QTemporaryDir m_settings;
    std::unique_ptr<LoadedCourseware> m_lesson;
    std::unique_ptr<ScriptInterpreter> m_script;
    // Not owned: the page belongs to m_lesson and is valid only until that courseware is reset or
    // replaced.
    Page *m_page = nullptr;
};

QTEST_GUILESS_MAIN(ScriptTest)
#include "tst_script.moc"
