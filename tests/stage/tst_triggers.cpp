/*
 * Runs courseware triggers on a test stage and checks which actions took place and in what order.
 * A test writes its pages as XML with helpers such as trigger(), caseOf() and mark(), builds a
 * TriggerStage from them and shows a page. It then sends events, sets variables or moves the time.
 * Marks leave their letters in the stage's log, so an expected "AXY" states both the choice and
 * the order. Where letters are not enough, the tests read variables, opened links, calls to the
 * host, live components or warnings.
 */
#include "triggerfixture.h"

#include "../facade/settingsfile.h"

#include "model/trigger.h"
#include "model/triggeraction.h"
#include "model/triggercase.h"
#include "stage/triggers/triggercomponentfactory.h"

#include "logstream.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

namespace {

using C = kiv::TriggerCondition;

// A case chain on a click of image 5: A if a == 1, else B if b == 1, else C, then D always.
QString caseChain()
{
    // The third argument of caseOf() makes a case an else of the one before. D is given without
    // it, so it starts a chain of its own and runs whatever happened to A, B and C.
    return twoLayers(
        imageWith(5,
                  trigger(1, "<clickCondition/>",
                          caseOf(mark("A"), "a == 1") + caseOf(mark("B"), "b == 1", true)
                              + caseOf(mark("C"), QString(), true) + caseOf(mark("D")))));
}

// Page triggers at the page's start (S), at 3 s (T), from 5 s for 1 s (R) and at the end (E);
// the upper layer's trigger at 1 s (U) comes before T in time though it is listed after it.
QString timedPage()
{
    // The mark and the link carry the same letter but part ways on a seek: a trigger that is
    // passed over still leaves its mark, while its link is not opened. Comparing the two lists
    // tells a real run from one that was just brought to its end.
    const auto timed = [](int id, const QString &condition, const QString &letter) {
        return trigger(id, condition, caseOf(mark(letter) + link(letter)));
    };
    // X has a time trigger without a time. Its letter is in none of the expected logs, so firing
    // at all, for instance at 0, would fail the test.
    const QString page = timed(1, "<timeCondition type=\"0\" time=\"\"/>", "S")
        + timed(2, "<timeCondition type=\"1\" time=\"00:03.000\"/>", "T")
        + timed(3, "<timeCondition type=\"3\" time=\"00:05.000\" duration=\"1000\"/>", "R")
        + timed(4, "<timeCondition type=\"2\" time=\"\"/>", "E")
        + timed(5, "<timeCondition type=\"1\" time=\"\"/>", "X");
    return twoLayers(QString(), timed(6, "<timeCondition type=\"1\" time=\"00:01.000\"/>", "U"))
        + triggers(page);
}

// An action kind the factory does not know.
class UnknownAction : public kiv::TriggerAction
{
public:
    // The cast lets a test pass numbers that name no action kind, such as 0 or 20.
    explicit UnknownAction(int type)
        : TriggerAction(static_cast<kiv::ActionType>(type))
    {
    }
    // Copies through the implicit copy constructor, so the clone keeps the same type number. The
    // caller gets a new object.
    TriggerAction *Clone() const override { return new UnknownAction(*this); }
};

} // namespace

class TriggersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Event::registerMetaType(); }
    void casesAndElseChains_data();
    void casesAndElseChains();
    void conditionErrorsCountAsFalse_data();
    void conditionErrorsCountAsFalse();
    void timeTriggers_data();
    void timeTriggers();
    void effectsComeBeforeTriggers_data();
    void effectsComeBeforeTriggers();
    void eventMapping_data();
    void eventMapping();
    void hoverRestoresAndCancels_data();
    void hoverRestoresAndCancels();
    void pageEnterAndLeave();
    void variableChanges_data();
    void variableChanges();
    void triggersFeedingEachOtherStop();
    void fanOutStopsAtItsBound_data();
    void fanOutStopsAtItsBound();
    void chainedAssignmentsReadTheLatestValue_data();
    void chainedAssignmentsReadTheLatestValue();
    void startJumpsGoRoundOnce_data();
    void startJumpsGoRoundOnce();
    void repeatedClicksKeepComponentsBounded();
    void factoryKinds_data();
    void factoryKinds();
    void badInputIsSkipped();
};

void TriggersTest::casesAndElseChains_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("log");

    // With a = 1 and b = 1 the condition of B holds as well, but B is an else case and is not
    // looked at once A has run. D follows because it is outside the chain.
    QTest::newRow("first holds, its else chain is skipped") << "1"
                                                            << "1"
                                                            << "AD";
    QTest::newRow("second of the chain") << "0"
                                         << "1"
                                         << "BD";
    QTest::newRow("last of the chain") << "0"
                                       << "0"
                                       << "CD";
}

void TriggersTest::casesAndElseChains()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, log);
    TriggerStage stage({ caseChain() });
    stage.show();
    // Variable 2 is the a of the conditions and variable 3 is b; the click comes after both have
    // their values, as the conditions are read when the trigger runs.
    stage.set(2, a);
    stage.set(3, b);
    stage.send(Event::Click, 5);
    QCOMPARE(stage.log(), log);
}

void TriggersTest::conditionErrorsCountAsFalse_data()
{
    QTest::addColumn<QString>("condition");

    QTest::newRow("undefined variable read as an object") << "missing.size == 1";
    QTest::newRow("call of an undefined variable") << "missing()";
    // a is 0 at the start, so the left side alone would hold. The expected E shows that the whole
    // text is refused and not evaluated up to the loop.
    QTest::newRow("refused loop") << "a == 0 || while (1) {}";
    QTest::newRow("syntax error") << "a ==";
}

void TriggersTest::conditionErrorsCountAsFalse()
{
    QFETCH(QString, condition);
    TriggerStage stage({ twoLayers(
        imageWith(5,
                  trigger(1, "<clickCondition/>",
                          caseOf(mark("A"), condition) + caseOf(mark("E"), QString(), true)))) });
    // The A case carries the faulty condition and E is its else, so a log of "E" means both that
    // the error counted as false and that the chain went on after it.
    stage.show();
    stage.send(Event::Click, 5);
    QCOMPARE(stage.log(), QString("E"));
}

void TriggersTest::timeTriggers_data()
{
    // A step is a letter and a time in milliseconds: "t3000" plays on to 3 s, "s3100" jumps to 3.1
    // s.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("opened");

    // Showing the page seeks to 0: the start trigger fires there.
    QTest::newRow("shown") << QStringList() << "S"
                           << "S";
    // T fires on the tick at 3000 and stays quiet on the later ticks of the same window. U is
    // missing although 1 s has gone by: a tick does not make up for triggers that fall between two
    // ticks.
    QTest::newRow("once in its window")
        << QStringList { "t100", "t2975", "t3000", "t3100", "t3200", "t3225" } << "ST"
        << "ST";
    // No tick falls on 3000 itself; the one at 3190 is still near enough to fire T, and the one at
    // 3210 must not fire it a second time.
    QTest::newRow("late in its window") << QStringList { "t2990", "t3190", "t3210" } << "ST"
                                        << "ST";
    // The seek starts the page's time afresh: S and U are passed and leave marks, then T runs for
    // real because 3100 lies in its window. That gives "ST" and "SUT" in the log, but no second S
    // and no U among the links.
    QTest::newRow("again after a seek into its window")
        << QStringList { "t3000", "s3100" } << "STSUT"
        << "STT";
    // U at 1 s comes before T at 3 s although it is listed later and on a layer. R runs for real,
    // since 5000 is the start of its range, so the links are the S from showing the page and this
    // R.
    QTest::newRow("passed on a seek, in time order, ended without a run")
        << QStringList { "s5000" } << "SSUTR"
        << "SR";
    // 3300 is already outside T's window, so T is passed and its link stays closed. The ticks that
    // follow must not take it up again.
    QTest::newRow("passed on a seek, none ticks again")
        << QStringList { "s3300", "t3325", "t3400" } << "SSUT"
        << "S";
    QTest::newRow("a range fires at its start")
        << QStringList { "t4950", "t5000", "t5100", "t5500", "t6000" } << "SR"
        << "SR";
    // R covers 5000 to 6000. The tick at 6100 leaves the range, which makes R ready to fire again
    // when the seek lands at 5100.
    QTest::newRow("a range fires again after leaving it")
        << QStringList { "t5000", "t6100", "s5100" } << "SRSUTR"
        << "SRR";
    // Four ticks close to the end give a single E, so the end trigger fires once and not on each
    // of them.
    QTest::newRow("page end near the end only")
        << QStringList { "t5000", "t9700", "t9850", "t9900", "t9975" } << "SRE"
        << "SRE";
    QTest::newRow("page end on a seek to the end") << QStringList { "s9900" } << "SSUTRE"
                                                   << "SE";
}

void TriggersTest::timeTriggers()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, log);
    QFETCH(QString, opened);
    TriggerStage stage({ timedPage() });
    stage.show();
    for (const QString &step : steps) {
        // The first character chooses between tick and seek, the rest is the time.
        const qint64 time = step.mid(1).toLongLong();
        if (step.startsWith('t'))
            stage.view.tick(time);
        else
            stage.view.seek(time);
    }
    QCOMPARE(stage.log(), log);
    QCOMPARE(stage.links.letters(), opened);
}

void TriggersTest::effectsComeBeforeTriggers_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("log");

    // Picture 7 enters at 1 s, or leaves then; the trigger at 1 s notes what it sees.
    QTest::newRow("entering") << "type=\"in\""
                              << "-v";
    QTest::newRow("leaving") << "type=\"out\""
                             << "vh";
}

void TriggersTest::effectsComeBeforeTriggers()
{
    QFETCH(QString, effect);
    QFETCH(QString, log);
    // With a duration of 0 the effect is complete in the tick that starts it, so there is no
    // half-faded state to judge.
    const QString picture
        = imageWith(7, QString(),
                    "<effects><eff id=\"1\" " + effect
                        + " action=\"fade\" startTime=\"00:01.000\" duration=\"0\"/></effects>");
    // Cases that note v when the picture shows, else the letter given.
    const auto sees = [](const QString &otherwise) {
        // Written out by hand because the condition is an expression on an element's property and
        // not script text. The && has to be escaped to be valid in an XML attribute.
        return "<case name=\"seen\"><expressionCondition><compositeExpression op=\"&amp;&amp;\">"
               "<expression op=\"==\"><elementOperand id=\"7\" property=\"visible\"/>"
               "<valueOperand value=\"true\"/></expression></compositeExpression>"
               "</expressionCondition><actions>"
            + mark("v") + "</actions></case>" + caseOf(mark(otherwise), QString(), true);
    };
    TriggerStage stage(
        { twoLayers(picture)
          + triggers(trigger(1, "<timeCondition type=\"1\" time=\"00:00.500\"/>", sees("-"))
                     + trigger(2, "<timeCondition type=\"1\" time=\"00:01.000\"/>", sees("h"))) });
    stage.show();
    // What the picture is before its effect, then in the tick that runs it.
    stage.view.tick(500);
    stage.view.tick(1000);
    QCOMPARE(stage.log(), log);
}

void TriggersTest::eventMapping_data()
{
    // Events are given as plain numbers so that values outside the known range can be sent too.
    // onLayer chooses whether the trigger sits on layer 2 or on element 2.
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("onLayer");
    QTest::addColumn<bool>("fires");

    QTest::newRow("click") << 2 << "<clickCondition/>" << false << true;
    QTest::newRow("hover") << 3 << "<hoverCondition/>" << false << true;
    QTest::newRow("focus in") << 19 << "<focusCondition focus=\"in\"/>" << false << true;
    QTest::newRow("focus out") << 20 << "<focusCondition focus=\"out\"/>" << false << true;
    QTest::newRow("checked") << 22 << "<checkedChangedCondition isChecked=\"true\"/>" << false
                             << true;
    QTest::newRow("unchecked") << 23 << "<checkedChangedCondition isChecked=\"false\"/>" << false
                               << true;
    QTest::newRow("media plays") << 24 << "<mediaCondition state=\"play\"/>" << false << true;
    QTest::newRow("media pauses") << 25 << "<mediaCondition state=\"pause\"/>" << false << true;
    QTest::newRow("media finishes") << 26 << "<mediaCondition state=\"finish\"/>" << false << true;
    QTest::newRow("recording began")
        << 27 << "<oralCondition state=\"startRecord\"/>" << false << true;
    QTest::newRow("result closed") << 28 << "<oralCondition state=\"recorded\"/>" << false << true;
    QTest::newRow("layer shown") << 30 << "<visibleChangedCondition visible=\"true\"/>" << true
                                 << true;
    QTest::newRow("layer hidden") << 31 << "<visibleChangedCondition visible=\"false\"/>" << true
                                  << true;
    // The same event and condition fire on a layer two rows above; here just the place of the
    // trigger differs, and it must stay silent.
    QTest::newRow("layer shown never reaches an element")
        << 30 << "<visibleChangedCondition visible=\"true\"/>" << false << false;
    QTest::newRow("a click never reaches a layer") << 2 << "<clickCondition/>" << true << false;
    QTest::newRow("press is no click") << 0 << "<clickCondition/>" << false << false;
    QTest::newRow("release is no click") << 1 << "<clickCondition/>" << false << false;
    QTest::newRow("hover leave runs nothing") << 4 << "<hoverCondition/>" << false << false;
    QTest::newRow("click is no hover") << 2 << "<hoverCondition/>" << false << false;
    QTest::newRow("play is no finish")
        << 24 << "<mediaCondition state=\"finish\"/>" << false << false;
    // Numbers beyond either end must be ignored without a lookup outside the table, hence 32 here
    // and -1 in the next row.
    QTest::newRow("past the table") << 32 << "<clickCondition/>" << false << false;
    QTest::newRow("before the table") << -1 << "<clickCondition/>" << false << false;
}

void TriggersTest::eventMapping()
{
    QFETCH(int, event);
    QFETCH(QString, condition);
    QFETCH(bool, onLayer);
    QFETCH(bool, fires);
    const QString fired = trigger(1, condition, caseOf(mark("F")));
    TriggerStage stage({ onLayer ? twoLayers(QString(), fired) : twoLayers(imageWith(2, fired)) });
    stage.show();
    // Element 2 and layer 2 share the id, so each event reaches the other's triggers if the
    // engine mixes them.
    stage.send(event, 2);
    // The log is compared as a whole, so a trigger that fires twice for one event fails as well.
    QCOMPARE(stage.log(), fires ? QString("F") : QString());
}

void TriggersTest::hoverRestoresAndCancels_data()
{
    QTest::addColumn<bool>("restoreState");
    QTest::addColumn<QString>("afterLeave");
    QTest::addColumn<QString>("late");

    // With restoreState, leaving puts v back to 0 and drops the waiting L. Without it v stays 7
    // and L still comes, so the final logs are "K" and "LK".
    QTest::newRow("restored") << true << "0"
                              << "";
    QTest::newRow("kept") << false << "7"
                          << "L";
}

void TriggersTest::hoverRestoresAndCancels()
{
    QFETCH(bool, restoreState);
    QFETCH(QString, afterLeave);
    QFETCH(QString, late);
    // Hovering image 5 sets v to 7 at once and marks L after 100 ms; clicking image 6 marks K
    // after 300 ms, long after L would have come.
    const QString hover = QStringLiteral("<hoverCondition restoreState=\"%1\"/>")
                              .arg(restoreState ? "true" : "false");
    TriggerStage stage(
        { twoLayers(imageWith(5,
                              trigger(1, hover,
                                      caseOf("<setVariableAction targetId=\"4\" value=\"7\"/>"
                                             + mark("L", 100))))
                    + imageWith(6, trigger(2, "<clickCondition/>", caseOf(mark("K", 300))))) });
    stage.show();
    stage.send(Event::HoverEnter, 5);
    // The assignment has no delay, so its result must be there as soon as the event has been sent.
    QCOMPARE(stage.script.variableValue(4).toString(), QString("7"));
    stage.send(Event::HoverLeave, 5);
    QCOMPARE(stage.script.variableValue(4).toString(), afterLeave);
    stage.send(Event::Click, 6);
    // K serves as the clock: it starts after the leave and takes 300 ms, so an L that was not
    // cancelled has to be in the log before it. The 3 s are just room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(stage.log().endsWith('K'), 3000);
    QCOMPARE(stage.log(), late + "K");
}

void TriggersTest::pageEnterAndLeave()
{
    // Page 1 has two enter triggers and two leave triggers, one of them delayed; page 2 marks
    // N on entering after 200 ms, so that the delayed leave mark would have come by then.
    const QString first = twoLayers(QString())
        + triggers(trigger(1, "<pageEnterCondition/>", caseOf(mark("A")))
                   + trigger(2, "<pageEnterCondition/>", caseOf(mark("B")))
                   + trigger(3, "<pageLeaveCondition/>", caseOf(mark("X") + mark("Z", 50)))
                   + trigger(4, "<pageLeaveCondition/>", caseOf(mark("Y"))));
    const QString second = twoLayers(QString())
        + triggers(trigger(5, "<pageEnterCondition/>", caseOf(mark("N", 200))));
    TriggerStage stage({ first, second });
    stage.show(0);
    // Two enter triggers match, but just the first one runs: A without B. The leave triggers are
    // treated differently, as both X and Y are expected further down.
    QCOMPARE(stage.log(), QString("A"));
    // A seek is no new entry.
    stage.view.seek(4000);
    QCOMPARE(stage.log(), QString("A"));
    stage.show(1);
    // Z would come 50 ms after leaving, yet it belongs to the page that is gone. It must not
    // appear by the time N is logged 200 ms later.
    QCOMPARE(stage.log(), QString("AXY"));
    QTRY_COMPARE_WITH_TIMEOUT(stage.log(), QString("AXYN"), 3000);
    // Back again: entered anew.
    stage.show(0);
    // Page 2 has no leave trigger, so the way back adds just the A of the new entry.
    QCOMPARE(stage.log(), QString("AXYNA"));
}

void TriggersTest::variableChanges_data()
{
    QTest::addColumn<int>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("log");

    QTest::newRow("watched variable") << 4 << "3"
                                      << "W";
    // v is 0 at the start, so setting 0 is no change and must not wake the trigger.
    QTest::newRow("same value") << 4 << "0"
                                << "";
    QTest::newRow("other variable") << 2 << "3"
                                    << "";
}

void TriggersTest::variableChanges()
{
    QFETCH(int, variable);
    QFETCH(QString, value);
    QFETCH(QString, log);
    TriggerStage stage({ twoLayers(QString())
                         + triggers(trigger(1,
                                            "<variableChangedCondition><observables>"
                                            "<variableObservable index=\"1\" id=\"4\"/>"
                                            "</observables></variableChangedCondition>",
                                            caseOf(mark("W")))) });
    stage.show();
    stage.set(variable, value);
    QCOMPARE(stage.log(), log);
}

void TriggersTest::triggersFeedingEachOtherStop()
{
    // Layer 2 hides itself when shown and shows itself when hidden: a courseware fault that
    // must not take the stack.
    TriggerStage stage({ twoLayers(
        imageWith(5, trigger(1, "<clickCondition/>", caseOf("<showLayerAction targetId=\"2\"/>"))),
        trigger(2, "<visibleChangedCondition visible=\"true\"/>",
                caseOf(mark("S") + "<hideLayerAction targetId=\"2\"/>"))
            + trigger(3, "<visibleChangedCondition visible=\"false\"/>",
                      caseOf(mark("H") + "<showLayerAction targetId=\"2\"/>"))) });
    QStringList lines;
    // Collects the messages of level 2, so the test can count how often the engine complains.
    kivqbase::installLogHandler(kivqbase::LogHandler([&](int level, const QString &text) {
        if (level == 2)
            lines << text;
    }));
    stage.show();
    stage.send(Event::Click, 5);
    // The handler writes to the local list, so it is taken out before the checks: a failing check
    // leaves the function at once and would let later messages reach a list that is gone.
    kivqbase::installLogHandler(kivqbase::LogHandler());
    // The start shows that the two triggers do feed each other for a while; the length shows that
    // this ends.
    QVERIFY2(stage.log().startsWith("SHSH") && stage.log().size() < 40, qPrintable(stage.log()));
    // One message for the whole chain, however many steps were cut off, so that the log is not
    // flooded.
    QCOMPARE(lines.size(), 1);
}

void TriggersTest::fanOutStopsAtItsBound_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("actions");

    QTest::newRow("a bound the deployment set")
        << QByteArray("[limits]\ntriggerActions=100\n") << 100;
}

void TriggersTest::fanOutStopsAtItsBound()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, actions);
    SettingsFile deployment;
    // Written before the stage is built, so the limit is in place before the first trigger runs.
    deployment.write(settings);
    // Four actions that each change the variable the trigger watches: 4^16 runs unbounded.
    const QString increment = QStringLiteral("<setVariableAction targetId=\"4\" value=\"v + 1\"/>");
    TriggerStage stage({ twoLayers(QString())
                         + triggers(trigger(1,
                                            "<variableChangedCondition><observables>"
                                            "<variableObservable index=\"1\" id=\"4\"/>"
                                            "</observables></variableChangedCondition>",
                                            caseOf(increment.repeated(4)))) });
    QStringList lines;
    kivqbase::installLogHandler(kivqbase::LogHandler([&](int level, const QString &text) {
        if (level == 2)
            lines << text;
    }));
    stage.show();
    stage.set(4, QStringLiteral("1"));
    kivqbase::installLogHandler(kivqbase::LogHandler());
    const int value = stage.script.variableValue(4).toInt32();
    // v is set to 1 and an action adds at most one, so 100 actions can bring it to 101 at most. A
    // value still at 1 would mean that the trigger had not run at all.
    QVERIFY2(value > 1 && value <= 1 + actions, qPrintable(QString::number(value)));
    // Going over the bound is reported once, not for each action that is refused.
    QCOMPARE(lines.filter(QStringLiteral("bound")).size(), 1);
}

void TriggersTest::chainedAssignmentsReadTheLatestValue_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("total");

    // Each action adds one to v (4) or a (2), so once v is set to 1 the two add up to one more
    // than the actions run: the fan-out bound, or the nesting of 16 when one action per
    // trigger reaches it first.
    const auto watching = [](int id, int variable, const QString &actions) {
        // The trigger watches one variable by id: 4 is v and 2 is a.
        return trigger(id,
                       QStringLiteral("<variableChangedCondition><observables>"
                                      "<variableObservable index=\"1\" id=\"%1\"/>"
                                      "</observables></variableChangedCondition>")
                           .arg(variable),
                       caseOf(actions));
    };
    const auto add = [](int variable, const QString &value) {
        return QStringLiteral("<setVariableAction targetId=\"%1\" value=\"%2\"/>")
            .arg(variable)
            .arg(value);
    };
    // These are XML fragments, so joining them with + or repeated() makes a list of actions: a + a
    // below is two increments in one case, not a sum.
    const QString v = add(4, "v + 1");
    const QString a = add(2, "a + 1");
    // A comma makes the assignment no inert program: it runs in the script host.
    const QString hostV = add(4, "(0, v + 1)");
    const QString hostA = add(2, "(0, a + 1)");
    // v starts at 1 and ten more actions are allowed, which gives 1 + 10 = 11 before the nesting
    // of 16 is reached.
    QTest::newRow("v through its own change, below the nesting")
        << 10 << triggers(watching(1, 4, v)) << "1" << 11;
    // With one action per run the chain gets one level deeper each time and ends at 16, long
    // before 100: 1 + 16 = 17.
    QTest::newRow("v through its own change, at the nesting")
        << 100 << triggers(watching(1, 4, v)) << "1" << 17;
    // Four actions per run spread the work over many branches, so the bound of 100 ends it. An
    // action that added to an old value of v would be lost from the sum of 101.
    QTest::newRow("v four times through its own change")
        << 100 << triggers(watching(1, 4, v.repeated(4))) << "1" << 101;
    QTest::newRow("v and a feeding each other")
        << 100 << triggers(watching(1, 4, a + a) + watching(2, 2, v + v)) << "1" << 101;
    // Both ways of evaluating must see each other's writes: if one worked with its own copy of v,
    // some increments would overwrite others and the total would fall short.
    QTest::newRow("v in the player and in the script host")
        << 100 << triggers(watching(1, 4, v + hostV + v + hostV)) << "1" << 101;
    QTest::newRow("v and a feeding each other through the script host")
        << 100 << triggers(watching(1, 4, a + hostA) + watching(2, 2, hostV + v)) << "1" << 101;
    // One program sets a to 1 and v to v + 1; the change of a adds one to v after it.
    QTest::newRow("a program writing a, then v")
        << 100 << triggers(watching(1, 2, v)) << "(kiv.a = 1, kiv.v + 1)" << 3;
}

void TriggersTest::chainedAssignmentsReadTheLatestValue()
{
    QFETCH(int, bound);
    QFETCH(QString, page);
    QFETCH(QString, start);
    QFETCH(int, total);
    SettingsFile deployment;
    deployment.write(QByteArray("[limits]\ntriggerActions=") + QByteArray::number(bound) + '\n');
    TriggerStage stage({ twoLayers(QString()) + page });
    stage.show();
    stage.set(4, start);
    const int v = stage.script.variableValue(4).toInt32();
    const int a = stage.script.variableValue(2).toInt32();
    // The sum is checked and not each variable, since the split between v and a depends on where
    // the bound cuts the chain.
    QVERIFY2(v + a == total, qPrintable(QStringLiteral("v %1, a %2").arg(v).arg(a)));
}

void TriggersTest::startJumpsGoRoundOnce_data()
{
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<QStringList>("calls");

    const QString start = QStringLiteral("<timeCondition type=\"0\" time=\"\"/>");
    // The jump sits on the page's start trigger, so showing a page is enough to leave it again.
    const auto jumpTo = [&](int page) {
        return triggers(trigger(1, start,
                                caseOf(QStringLiteral("<gotoStoryAction purpose=\"page\" id=\"1\" "
                                                      "pageId=\"%1\"/>")
                                           .arg(page))));
    };
    // Page 1 sends the player to page 2 and page 2 back to page 1. Following the jump a third time
    // would start the same round again, so the calls end after two.
    QTest::newRow("two pages jumping to each other")
        << QStringList { jumpTo(2), jumpTo(1) }
        << QStringList { "gotoStory 1 2 ignoring", "gotoStory 1 1 ignoring" };
    // Restarting the page fires its start trigger once more; a second restudy call would go on for
    // good.
    QTest::newRow("a restudy at the start")
        << QStringList { triggers(trigger(1, start, caseOf("<restudyAction/>"))), QString() }
        << QStringList { "restudy" };
}

void TriggersTest::startJumpsGoRoundOnce()
{
    QFETCH(QStringList, starts);
    QFETCH(QStringList, calls);
    QStringList bodies;
    for (const QString &start : starts)
        bodies << twoLayers(QString()) + start;
    TriggerStage stage(bodies);
    QStringList lines;
    kivqbase::installLogHandler(kivqbase::LogHandler([&](int level, const QString &text) {
        if (level == 2)
            lines << text;
    }));
    // As the courseware view does: a page the player reaches is shown from its start; a
    // restudy starts the shown page again.
    QObject::connect(&stage.player, &CoursewarePlayer::currentPageChanged, &stage.view,
                     [&](int index) { stage.show(index); });
    // The page is taken off first, so that showing it again counts as a fresh start and not as the
    // page already there.
    stage.host.restudied = [&] {
        stage.view.setPage(nullptr);
        stage.show(0);
    };
    stage.show(0);
    // The jumps may go through the event loop, so the test waits for the message that the round
    // was stopped and compares the calls after that.
    QTRY_VERIFY_WITH_TIMEOUT(!lines.filter(QStringLiteral("came round")).isEmpty(), 5000);
    kivqbase::installLogHandler(kivqbase::LogHandler());
    QCOMPARE(stage.host.calls, calls);
    // The student's own jump starts a new round.
    stage.view.gotoStory(1, 1, true);
    // One more call has to get through, so stopping the round must not leave jumps blocked for the
    // student.
    QCOMPARE(stage.host.calls.size(), calls.size() + 1);
}

void TriggersTest::repeatedClicksKeepComponentsBounded()
{
    // Two immediate actions and a delayed one on one trigger.
    TriggerStage stage({ twoLayers(imageWith(
        5,
        trigger(1, "<clickCondition/>",
                caseOf("<setVariableAction targetId=\"4\" value=\"v + 1\"/><showLayerAction "
                       "targetId=\"2\"/>"
                       + mark("L", 20))))) });
    stage.show();
    for (int i = 0; i < 10000; ++i) {
        // The counts are checked at each thousandth click: after 1000 clicks there are 1000
        // waiting marks and the 2 immediate components of the latest click, 1002 in all. Growth by
        // three per click would give 3000.
        stage.send(Event::Click, 5);
        // The delayed ones wait; the immediate ones are replaced and gone.
        if (i % 1000 == 999)
            QCOMPARE(stage.liveComponents(), 2 + i + 1);
    }
    QCOMPARE(stage.script.variableValue(4).toInt32(), 10000);
    // No delayed mark may be lost when a later click starts the same trigger again, so all 10000
    // letters have to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(stage.log().size(), 10000, 20000);
    // Finished components go away except those of the last run: two immediate ones and one
    // delayed.
    QTRY_COMPARE_WITH_TIMEOUT(stage.liveComponents(), 3, 2000);
    // Taking the page away has to release the remaining components as well.
    stage.view.setPage(nullptr);
    QCOMPARE(stage.liveComponents(), 0);
}

void TriggersTest::factoryKinds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");

    // The position in this list is the action type minus one, so the order matters. A new kind
    // needs an entry at its own place and a higher limit in the loop below.
    const char *kinds[] = { "OpenUrl",
                            "GotoStory",
                            "GotoStory",
                            "Play",
                            "Play",
                            "MainMedia",
                            "MainMedia",
                            "PlayAudio",
                            "ChangeDynamicPanel",
                            "Show",
                            "Assignment",
                            "RescissionRestrictions",
                            "ShowLayer",
                            "HideLayer",
                            "ShowAllLayers",
                            "HideAllLayers",
                            "ChangeElementState",
                            "Restudy",
                            "RestudyPages" };
    for (int type = 1; type <= 19; ++type)
        QTest::addRow("%d", type)
            << type << QStringLiteral("kivqplayer::%1TriggerComponent").arg(kinds[type - 1]);
    // Numbers just outside 1 to 19 must give no component, which the empty name stands for.
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("20") << 20 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TriggersTest::factoryKinds()
{
    QFETCH(int, type);
    QFETCH(QString, kind);
    TriggerComponentFactory factory;
    UnknownAction action(type);
    // The action is declared first and so outlives the component, which is made with a pointer to
    // it.
    std::unique_ptr<TriggerComponent> component(
        factory.create(kiv::ActionType(type), nullptr, nullptr, &action));
    // The class name comes from the meta object of what was really created, so a wrong subclass is
    // noticed although the factory returns the base type.
    QCOMPARE(component ? QString(component->metaObject()->className()) : QString(), kind);
    if (!component)
        return;
    // Without a view or page every kind does nothing, and says it has run.
    component->execute();
    component->restore();
    component->gotoEnd();
    QVERIFY(component->isExecuted());
}

void TriggersTest::badInputIsSkipped()
{
    // A page trigger without a condition, actions on targets that are not there, a time text
    // that gives no time, and an action kind that has no component.
    const QString missing = "<showLayerAction targetId=\"99\"/><hideLayerAction targetId=\"98\"/>"
                            "<changeElementStateAction targetId=\"99\" stateName=\"x\"/>"
                            "<changeDynamicPanelStateAction targetId=\"99\" state=\"p\"/>"
                            "<playMediaAction playType=\"1\" targetId=\"99\"/>"
                            "<effectAction targetId=\"99\" effectId=\"3\"/>"
                            "<setElementPropertyAction targetId=\"99\" targetProperty=\"text\" "
                            "value=\"1\"/><setVariableAction targetId=\"99\" value=\"1\"/>"
                            "<rescissionRestrictionsAction type=\"skipPage\" id=\"9\" "
                            "pageId=\"99\"/>";
    // The actions on absent targets come before M in the same case, so the mark shows that the
    // rest of the case still runs after them.
    TriggerStage stage(
        { twoLayers(imageWith(5, trigger(1, "<clickCondition/>", caseOf(missing + mark("M")))))
          + triggers(trigger(2, QString(), caseOf(mark("N")))
                     + trigger(3, "<timeCondition type=\"1\" time=\"\"/>", caseOf(mark("T")))
                     + trigger(4, "<timeCondition type=\"3\" time=\"\" duration=\"9000\"/>",
                               caseOf(mark("R")))) });
    stage.show();
    stage.send(Event::Click, 5);
    // An element that is not on the page, then a known element with 42 as the further argument:
    // neither may run the trigger, as the log holds a single M.
    stage.send(Event::Click, 77);
    stage.send(Event::Click, 5, 42);
    stage.view.tick(100);
    // The seek goes far beyond 0, so a missing time read as 0 would at least leave T as passed,
    // and R would be inside its 9 s range on the tick before.
    stage.view.seek(9000);
    // Built by hand because the two action kinds have no XML form here. Running them must neither
    // crash nor add to the log.
    kiv::Trigger unknown;
    kiv::TriggerCase *only = unknown.AppendCase("u");
    only->AppendAction(new UnknownAction(20));
    only->AppendAction(new UnknownAction(0));
    stage.view.executeMatchedCases(unknown);
    QCOMPARE(stage.log(), QString("M"));
    // Layer 2 is still hidden, so the request to show layer 99 did not fall on another layer.
    QVERIFY(!stage.page()->layerById(2)->currentVisible());
}

QTEST_MAIN(TriggersTest)
#include "tst_triggers.moc"
