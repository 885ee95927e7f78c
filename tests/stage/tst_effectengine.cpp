/*
 * Checks how the effect engine starts, plays, interrupts, replays and ends effects on a stage,
 * both those on the time line and those performed by a trigger. Small helpers write the effects as
 * XML attributes, Driven puts them on a stage and plays the part of the page view, and the tests
 * compare item properties, component states and letter formats with values reckoned by hand. The
 * time line moves through ticks and seeks, while a performed effect runs on a timer of its own
 * against a frozen clock that a test pushes forward. A typical test therefore brings the engine to
 * a time, performs an effect and then looks at the item, the component and the performer.
 */
#include "effectfixture.h"

#include "stage/effectcomponentmanager.h"
#include "stage/effects/effectcomponent.h"
#include "stage/effects/effectperformer.h"

#include "runtime/dynamicpanelelement.h"
#include "runtime/textelement.h"

#include "model/effect.h"
#include "model/page.h"

#include "textutility.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace kivqplayer;

namespace {

// Upper bound for the waits on performed effects. These move in the event loop, so a test has to
// wait for them even after it has pushed the clock.
constexpr int kWaitMs = 5000;

// The expected values rest on these numbers: alpha 80 is an opacity of 0.8, and the rotation of 30
// is where each turn starts, so a full turn ends at 390. Only x varies, to set a second picture
// apart from the first.
QString style(int x = 100)
{
    return QStringLiteral("alpha=\"80\" x=\"%1\" y=\"50\" width=\"40\" height=\"20\" "
                          "rotation=\"30\"")
        .arg(x);
}

// A stage with the engine over its scene, brought to its start the way the page view does
// it, and driven like it.
template<typename Stage> struct Driven
{
    // Hands its arguments to the constructor of the stage: a page takes its layer and size, a
    // panel page takes two strings of effects.
    template<typename... Arguments>
    explicit Driven(Arguments &&...arguments)
        : stage(std::forward<Arguments>(arguments)...)
    {
        stage.writePicture(QStringLiteral("pic"), QSize(4, 4));
        stage.show();
        // Set before any effect can start, so that the elapsed time of performed effects comes
        // from clock.now and stands still until a test adds to it.
        engine.setTimeSource(clock.source());
        engine.setPage(stage.page());
        // The order matters from here on: first the origin state, then what the engine hides or
        // blanks on top of it, and the seek to 0 last. That seek already starts the effects at
        // time 0 and leaves them paused at their first frame, so a test finds them there before
        // its first tick.
        stage.scene.clearAssignment();
        stage.scene.setOriginState();
        engine.setBeginState();
        engine.setBeginFill();
        stage.scene.seek(0);
        engine.seek(0);
    }

    // One step of the running time line. Scene and engine get the same time, the scene first, as
    // in seek().
    void tick(qint64 t)
    {
        stage.scene.tick(t);
        engine.tick(t);
    }
    // Rebuilds the picture for the given time from the origin instead of moving on from the
    // current one, so the result does not depend on what ran before. seekReplay() relies on this
    // when it seeks back and forth first.
    void seek(qint64 t)
    {
        // Both are halted before anything is reset. The engine is given the target time already
        // here, ahead of its own seek.
        stage.scene.stop();
        engine.stopForSeek(t);
        stage.scene.setOriginState();
        engine.setBeginState();
        // Records come back only when the page has saved some and also keeps its state on leaving.
        // They go on top of the begin state, which would otherwise overwrite them.
        if (stage.page()->recordsSaved && stage.page()->isRecordLeavingStateEnabled())
            stage.scene.restoreRecords();
        stage.scene.restoreAssignment();
        // Last, when the begin state is complete, since the effects up to t are replayed over it.
        stage.scene.seek(t);
        engine.seek(t);
    }
    // The page id defaults to 1, which is the id of the page in these fixtures. Calls that need
    // another page go to the engine directly.
    void perform(int elementId, int effectId, int pageId = 1)
    {
        engine.performEffect(pageId, elementId, effectId);
    }
    QString differences(int elementId, const QString &expected) const
    {
        // The leading colons are needed: without them the name would find this method again and
        // not the free function. An empty result means that the item matches.
        return ::differences(stage.item(elementId), expected);
    }
    // The state of the timeline component of the effect; -1 without one.
    int componentState(int effectId) const
    {
        const EffectComponent *component = engine.effectComponent(effectId);
        return component ? component->state() : -1;
    }

    Stage stage;
    // Declared after the stage because it takes the address of its scene. Members are built in
    // this order and destroyed in reverse, so the scene outlives the engine.
    EffectComponentManager engine { &stage.scene };
    FrozenClock clock;
};

// A page of the given elements.
struct EngineStage : Driven<StagePage>
{
    explicit EngineStage(const QString &elements)
        : Driven(layerWith(elements), 400, 300)
    {
    }
};

// An effect that starts on the time line at the given millisecond.
QString timed(const char *type, const char *action, int start, int duration,
              const QString &more = QString())
{
    return QStringLiteral("type=\"%1\" action=\"%2\" startTime=\"00:%3.%4\" duration=\"%5\" %6")
        .arg(QLatin1String(type), QLatin1String(action))
        .arg(start / 1000, 2, 10, QLatin1Char('0'))
        .arg(start % 1000, 3, 10, QLatin1Char('0'))
        .arg(duration)
        .arg(more);
}

QString fade(const char *type, int start, int duration, const QString &more = QString())
{
    return timed(type, "fade", start, duration, more);
}

// A full clockwise turn, which makes angles easy to reckon: after a quarter of the duration an
// item that started at 30 stands at 120, at the end at 390.
QString rotate(int start, int duration, const QString &more = QString())
{
    return timed("stress", "rotation", start, duration,
                 QStringLiteral("rotation=\"360\" direction=\"clockwise\" ") + more);
}

// Reads a list such as "949 950" into 949 and 950. Callers take the last entry as the final time,
// so their lists must not be empty.
QList<qint64> times(const QString &text)
{
    QList<qint64> list;
    for (const QString &each : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list << each.toLongLong();
    return list;
}

} // namespace

// Each slot ending in _data feeds the rows of the slot of the same name. The class has no fields:
// a test that needs a stage builds its own, so no state passes from one test or row to the next.
class EffectEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void changedPropertyMasks_data();
    void changedPropertyMasks();
    void premise_data();
    void premise();
    void beginState_data();
    void beginState();
    void timelineWindows_data();
    void timelineWindows();
    void startAtZeroWaitsSilently();
    void triggeredInterruption_data();
    void triggeredInterruption();
    void performingAgain_data();
    void performingAgain();
    void seekReplay_data();
    void seekReplay();
    void seekReplaysPerformedEffects();
    void pauseReachesOnlyTheTimeline();
    void restoreAndEndOfPerformedEffects();
    void badInputIsSkipped();
    void removedItemsTakeTheirEffects();

    void highlightPremise_data();
    void highlightPremise();
    void holdTimeRestoresTheText();
    void textEffectsMeetFades_data();
    void textEffectsMeetFades();
    void textAssignmentEndsLetterEffects();
    void letterRangesAtTheBegin();
    void textFillsFollowTheTimeAndTheRecords();

    void panelStatesFromTriggeredEffects_data();
    void panelStatesFromTriggeredEffects();
    void closedPanelStaysHidden();
};

// Pairs of effect kinds and whether one ends the other on the same element. The element type
// counts as well as the kinds: a fade in and an underline meet on a text but not on an image.
void EffectEngineTest::changedPropertyMasks_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("starting");
    QTest::addColumn<bool>("interrupts");
    using K = kiv::Effect::Kind;
    // On a text a fade meets every text effect; elsewhere it does not.
    QTest::newRow("text: fade in and underline")
        << "text" << int(K::FadeIn) << int(K::TextUnderline) << true;
    QTest::newRow("image: fade in and underline")
        << "image" << int(K::FadeIn) << int(K::TextUnderline) << false;
    QTest::newRow("text: spark and typewrite")
        << "text" << int(K::Spark) << int(K::Typewriter) << true;
    QTest::newRow("text: wipe and bold") << "text" << int(K::WipeIn) << int(K::TextBold) << false;
    QTest::newRow("wipe and fade out") << "image" << int(K::WipeIn) << int(K::FadeOut) << true;
    QTest::newRow("fade-zoom in and zoom out")
        << "image" << int(K::ZoomIn) << int(K::ZoomOut) << true;
    QTest::newRow("zoom out and fade in") << "image" << int(K::ZoomOut) << int(K::FadeIn) << false;
    QTest::newRow("rotate and rotate") << "shape" << int(K::Rotation) << int(K::Rotation) << true;
    QTest::newRow("rotate and move") << "text" << int(K::Rotation) << int(K::Move) << false;
    QTest::newRow("move and move") << "image" << int(K::Move) << int(K::Move) << true;
    // Zero stands for an effect without a known kind, the value getEffectValue() gives for an
    // effect it cannot find. Although both sides are equal here, they must not meet.
    QTest::newRow("no kind meets nothing, not even itself") << "image" << 0 << 0 << false;
    // A number outside the known kinds has to give a plain false.
    QTest::newRow("a number past the kinds") << "text" << 19 << int(K::FadeIn) << false;
}

void EffectEngineTest::changedPropertyMasks()
{
    QFETCH(QString, type);
    QFETCH(int, running);
    QFETCH(int, starting);
    QFETCH(bool, interrupts);
    // Asked both ways round, because the answer must not depend on which of the two was running
    // first.
    QCOMPARE(EffectComponentManager::needInterrupt(type, running, starting), interrupts);
    QCOMPARE(EffectComponentManager::needInterrupt(type, starting, running), interrupts);
}

// The premise is whether performing the effect would change anything. A fade in has nothing to do
// on an item shown at its own 0.8, but it has on one dimmed to 0.3 or hidden; a fade out needs a
// shown item.
void EffectEngineTest::premise_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<bool>("premise");
    const QString fadeIn = fade("in", 0, 500, "purpose=\"trigger\"");
    const QString fadeOut = fade("out", 0, 500, "purpose=\"trigger\"");
    QTest::newRow("fade in on a shown item") << fadeIn << true << 0.8 << false;
    QTest::newRow("fade in on a dimmed item") << fadeIn << true << 0.3 << true;
    QTest::newRow("fade in on a hidden item") << fadeIn << false << 0.8 << true;
    QTest::newRow("wipe on a shown item")
        << "type=\"in\" action=\"wipe\" duration=\"500\" purpose=\"trigger\"" << true << 0.8
        << false;
    QTest::newRow("fade out on a shown item") << fadeOut << true << 0.8 << true;
    QTest::newRow("fade out on a hidden item") << fadeOut << false << 0.8 << false;
    QTest::newRow("zoom out on a hidden item")
        << "type=\"out\" action=\"zoom\" duration=\"500\" purpose=\"trigger\"" << false << 0.8
        << false;
    // A stress effect does not need its item to be shown, unlike an exit.
    QTest::newRow("rotate on a hidden item")
        << rotate(0, 500, "purpose=\"trigger\"") << false << 0.8 << true;
    // A picture has no text whose background could be compared, and the premise holds.
    // highlightPremise() covers the case with a text.
    QTest::newRow("highlight on a picture")
        << "type=\"stress\" action=\"text_highlight\" duration=\"500\" textBgColor=\"#ffff00\""
        << true << 0.8 << true;
}

void EffectEngineTest::premise()
{
    QFETCH(QString, effect);
    QFETCH(bool, visible);
    QFETCH(double, opacity);
    QFETCH(bool, premise);
    EngineStage fixture(picture(1, style(), eff(7, effect)));
    ElementItem *item = fixture.stage.item(1);
    // Set by hand after the fixture has started, because its begin state has already hidden an
    // item that enters by a trigger.
    item->setVisible(visible);
    item->setOpacity(opacity);
    QCOMPARE(fixture.engine.isPremiseCondition(*item, 7), premise);
    // The element has no effect 8, and an unknown id must give false, not a premise that holds by
    // default.
    QVERIFY(!fixture.engine.isPremiseCondition(*item, 8));
}

// What an item looks like at time 0. The earliest enter or exit decides: an item that enters first
// is hidden until then, one that leaves first has to be there to leave.
void EffectEngineTest::beginState_data()
{
    QTest::addColumn<QString>("effects");
    QTest::addColumn<QString>("expected");
    QTest::newRow("enters later") << eff(7, fade("in", 1000, 500)) << "visible=0";
    // The later effect is written first in this row and in the next, so the expected value comes
    // out only if the engine goes by start time and not by the order in the document.
    QTest::newRow("leaves first, enters after")
        << eff(7, fade("in", 2000, 500)) + eff(8, fade("out", 1000, 500)) << "visible=1";
    QTest::newRow("enters first, leaves after")
        << eff(7, fade("out", 2000, 500)) + eff(8, fade("in", 1000, 500)) << "visible=0";
    // This effect also carries a start time of 0, yet the trigger purpose keeps it off the time
    // line. The item stays hidden, whereas the same fade without the purpose is shown at opacity 0
    // further down.
    QTest::newRow("enters by a trigger")
        << eff(7, fade("in", 0, 500, "purpose=\"trigger\"")) << "visible=0";
    QTest::newRow("leaves by a trigger")
        << eff(7, fade("out", 0, 500, "purpose=\"trigger\"")) << "visible=1 opacity=0.8";
    QTest::newRow("only stressed") << eff(7, rotate(1000, 500)) << "visible=1 rotation=30";
    QTest::newRow("enters at the start and waits at its first frame")
        << eff(7, fade("in", 0, 500)) << "visible=1 opacity=0";
    // With neither a start delay nor a duration the exit is already over after the fixture's seek
    // to 0.
    QTest::newRow("leaves at once at the start") << eff(7, fade("out", 0, 0)) << "visible=0";
    QTest::newRow("stressed from the start") << eff(7, rotate(0, 1000)) << "rotation=30";
}

void EffectEngineTest::beginState()
{
    QFETCH(QString, effects);
    QFETCH(QString, expected);
    // The second picture has no effects and shows that the begin state of the first does not
    // spread.
    EngineStage fixture(picture(1, style(), effects) + picture(2, style(300), QString()));
    QString wrong = fixture.differences(1, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // A neighbour without effects stays as it is.
    wrong = fixture.differences(2, QStringLiteral("visible=1 opacity=0.8 rotation=30"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Each row ticks through the given times and then looks at the item and the component. Components
// come into being only when their window is reached, hence -1 before that. In the state column 2
// is running and 0 is ended.
void EffectEngineTest::timelineWindows_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QString>("expected");
    // The state of the component; -1 for none.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("duration");
    const QString fadeIn = fade("in", 1000, 500);
    QTest::newRow("before its window") << fadeIn << "500 949"
                                       << "visible=0" << -1 << 0;
    // The window opens at 950 for a start of 1000. Until 1000 the effect holds its first frame, so
    // the item is visible at opacity 0 while its component already counts as running.
    QTest::newRow("its window opens 50 ms early") << fadeIn << "949 950"
                                                  << "visible=1 opacity=0" << 2 << 500;
    // 250 of 500 ms have passed since the start at 1000, not since the window opened at 950, so
    // the opacity is half of 0.8.
    QTest::newRow("halfway") << fadeIn << "950 1250"
                             << "visible=1 opacity=0.4" << 2 << 500;
    QTest::newRow("at its end") << fadeIn << "950 1250 1500"
                                << "visible=1 opacity=0.8" << 0 << 500;
    // A single tick far past the end must still leave the final picture. Otherwise a delayed tick
    // would lose the enter and leave the item hidden.
    QTest::newRow("ticked past at once") << fadeIn << "3000"
                                         << "visible=1 opacity=0.8" << 0 << 500;
    // A duration of 0 is given a span of 100 ms, which is what the component reports.
    QTest::newRow("no duration spans 100 ms") << fade("in", 1000, 0) << "950"
                                              << "visible=1 opacity=0" << 2 << 100;
    // Under ticks such an effect is finished as soon as its start time is reached, although its
    // span is 100 ms. After a seek it is shown part way through instead; see the row for 2050 in
    // seekReplay_data().
    QTest::newRow("no duration ends at its start") << fade("in", 1000, 0) << "950 1000"
                                                   << "visible=1 opacity=0.8" << 0 << 100;
    // One repeat makes two passes and the reverse doubles each, so the span is 200 * 2 * 2 = 800
    // ms. At 1500, 500 ms are gone: 400 for the first pass there and back, then 100 of 200 ms into
    // the second. That is half a turn, 30 + 180 = 210.
    QTest::newRow("repeats and reverses make the span")
        << rotate(1000, 200, "repeatCount=\"1\" isReverse=\"true\"") << "1000 1500"
        << "rotation=210" << 2 << 800;
    // The attributes are written out here because timed() would add a start time, and this row is
    // about an effect that has none.
    QTest::newRow("a negative start never runs")
        << QStringLiteral("type=\"stress\" action=\"rotation\" duration=\"100\" rotation=\"90\"")
        << "0 100 5000"
        << "rotation=30" << -1 << 0;
    // It still counts as an enter for the begin state.
    QTest::newRow("a kind nothing plays") << timed("in", "spark", 1000, 100) << "1000 2000"
                                          << "visible=0" << -1 << 0;
}

void EffectEngineTest::timelineWindows()
{
    QFETCH(QString, effect);
    QFETCH(QString, ticks);
    QFETCH(QString, expected);
    QFETCH(int, state);
    QFETCH(int, duration);
    EngineStage fixture(picture(1, style(), eff(7, effect)));
    for (qint64 t : times(ticks))
        fixture.tick(t);
    const QString wrong = fixture.differences(1, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(fixture.componentState(7), state);
    // Without a component there is nothing to ask for a duration, so rows with state -1 carry a 0
    // that is not compared.
    if (state >= 0)
        QCOMPARE(fixture.engine.effectComponent(7)->duration(), duration);
    // However many ticks fall into the window, they must share one component and not add a new one
    // each time.
    QVERIFY(fixture.engine.timelineComponents().size() <= 1);
    // The engine keeps the time of the last tick even when no effect is running.
    QCOMPARE(fixture.engine.currentTime(), times(ticks).last());
}

// An effect at time 0 is started by a seek and not by a tick that enters its window. It has to run
// on from its pause to its end without playing its sound.
void EffectEngineTest::startAtZeroWaitsSilently()
{
    EngineStage fixture(picture(1, style(), eff(7, rotate(0, 1000, "res=\"snd\""))));
    // A file for the sound, so that a play would make its player.
    fixture.stage.writeFile(QStringLiteral("snd.wav"), QByteArray());
    // The page's own seek to 0 started it, paused at its first frame.
    QCOMPARE(fixture.componentState(7), 1);
    // Kept to show that the ticks carry on with the component made by the seek and do not replace
    // it.
    const EffectComponent *component = fixture.engine.effectComponent(7);
    for (qint64 t : { 25, 500, 1000, 1100 }) {
        fixture.tick(t);
        QCOMPARE(component->soundPlayer(), nullptr);
    }
    QCOMPARE(fixture.engine.effectComponent(7), component);
    QCOMPARE(component->state(), 0);
    // 30 plus the full turn: the last tick, at 1100, lies past the end at 1000.
    QCOMPARE(fixture.stage.item(1)->rotation(), 390.0);
}

// A long time line effect is running when another is triggered on the same element. The rows go
// through needInterrupt() by way of the engine, so they should agree with
// changedPropertyMasks_data().
void EffectEngineTest::triggeredInterruption_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("triggered");
    QTest::addColumn<bool>("interrupted");
    // Each runs from 1000 on.
    const QString spark = timed("stress", "spark", 1000, 10000);
    const QString wipe = timed("in", "wipe", 1000, 10000, "direction=\"up\"");
    const QString trigger = QStringLiteral(" purpose=\"trigger\"");
    QTest::newRow("spark and a rotate") << spark << rotate(0, 500) + trigger << false;
    QTest::newRow("spark and a fade out") << spark << fade("out", 0, 500) + trigger << true;
    QTest::newRow("rotate and another rotate")
        << rotate(1000, 10000) << rotate(0, 500) + trigger << true;
    // A move needs points as a child element, but eff() takes attributes. The text therefore
    // closes the tag itself, adds the points and opens a spare effect 99, which takes up the rest
    // that eff() appends.
    QTest::newRow("rotate and a move")
        << rotate(1000, 10000)
        << "type=\"stress\" action=\"move\" duration=\"500\" purpose=\"trigger\"><points><point "
           "x=\"9\" y=\"9\"/></points></eff><eff id=\"99\" "
        << false;
    QTest::newRow("wipe and a spark") << wipe
                                      << "type=\"stress\" action=\"spark\" "
                                         "duration=\"500\""
            + trigger << true;
    QTest::newRow("wipe and an underline") << wipe
                                           << "type=\"stress\" action=\"text_underline\" "
                                              "duration=\"500\""
            + trigger << false;
    QTest::newRow("fade-zoom in and a zoom out")
        << timed("in", "zoom", 1000, 10000)
        << "type=\"out\" action=\"zoom\" duration=\"500\"" + trigger << true;
    // The interruption comes first, whether the triggered effect then runs or not.
    QTest::newRow("wipe and a fade in that changes nothing")
        << wipe << fade("in", 0, 500) + trigger << true;
}

void EffectEngineTest::triggeredInterruption()
{
    QFETCH(QString, running);
    QFETCH(QString, triggered);
    QFETCH(bool, interrupted);
    EngineStage fixture(picture(1, style(), eff(7, running) + eff(8, triggered)));
    // 950 opens the window of effect 7 and 1100 brings it well inside its 10000 ms, so only an
    // interruption can end it during this test.
    fixture.tick(950);
    fixture.tick(1100);
    QCOMPARE(fixture.componentState(7), 2);
    fixture.perform(1, 8);
    const EffectComponent *component = fixture.engine.effectComponent(7);
    QCOMPARE(component->isInterrupted(), interrupted);
    // Interrupting ends the component at once; a kind that does not meet the new effect goes on
    // running.
    QCOMPARE(component->state(), interrupted ? 0 : 2);
    // An interrupted timeline effect is not started again in its window.
    fixture.tick(1200);
    QCOMPARE(component->state(), interrupted ? 0 : 2);
    // The interrupted component stays registered. It is what tells the engine that this effect has
    // had its turn, so the tick at 1200 starts nothing.
    QCOMPARE(fixture.engine.effectComponent(7), component);
}

// Performing an effect that is still running first ends it. A fade in then finds its item fully
// shown, so its premise fails and it stays ended; a turn can always be made again and restarts
// from 30.
void EffectEngineTest::performingAgain_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("restarts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a fade in ends and stays ended")
        << fade("in", 0, 1000, "purpose=\"trigger\"") << false << "visible=1 opacity=0.8";
    QTest::newRow("a rotate starts again")
        << rotate(0, 1000, "purpose=\"trigger\"") << true << "rotation=30";
}

void EffectEngineTest::performingAgain()
{
    QFETCH(QString, effect);
    QFETCH(bool, restarts);
    QFETCH(QString, expected);
    EngineStage fixture(picture(1, style(), eff(7, effect)));
    fixture.tick(500);
    fixture.perform(1, 7);
    // One performer is kept for each performed effect, and the second perform below has to find it
    // again.
    QCOMPARE(fixture.engine.performers().size(), 1);
    EffectPerformer *performer = fixture.engine.performers().first();
    EffectComponent *component = performer->component();
    QCOMPARE(performer->state(), 2);
    // The performer notes the engine time at which it was performed. A later seek compares its
    // target with this value to decide whether to replay the effect.
    QCOMPARE(performer->excuteTime(), 500);
    // Counts from 0, so the first perform is number 0 and a restart makes it 1.
    QCOMPARE(performer->performTime(), 0);
    // At 300 of 1000 ms the fade has reached about 0.24, above the 0.1 that the wait asks for. The
    // clock alone changes nothing on the item; the performer's timer has to fire first.
    fixture.clock.now += 300;
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(fixture.stage.item(1)->rotation() - 30) > 1
                                 || fixture.stage.item(1)->opacity() > 0.1,
                             kWaitMs);
    fixture.tick(600);
    fixture.perform(1, 7);
    QCOMPARE(fixture.engine.performers().size(), 1);
    QCOMPARE(fixture.engine.performers().first(), performer);
    QCOMPARE(performer->component(), component);
    // The restarted turn shows its first frame again because the clock has not moved since the
    // second perform.
    QCOMPARE(performer->state(), restarts ? 2 : 0);
    QCOMPARE(performer->performTime(), restarts ? 1 : 0);
    const QString wrong = fixture.differences(1, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Pictures expected after a seek. At 1250 the first item is halfway through its enter, 0.4, and
// the second has turned for 750 of 1000 ms, 30 + 270 = 300. It turns although it is still hidden,
// since its own enter comes at 2000.
void EffectEngineTest::seekReplay_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The first element enters at 1000 and leaves at 3000, 500 ms each; the second turns from
    // 500 for 1000 ms and enters in no time at 2000.
    QTest::newRow("0") << qint64(0) << "visible=0"
                       << "visible=0 rotation=30";
    QTest::newRow("during the enter") << qint64(1250) << "visible=1 opacity=0.4"
                                      << "visible=0 rotation=300";
    // The start time itself belongs to the effect: at 2000 the second item is already visible,
    // though at opacity 0.
    QTest::newRow("between") << qint64(2000) << "visible=1 opacity=0.8"
                             << "visible=1 opacity=0 rotation=390";
    // Here the 100 ms span of an effect without duration shows: 50 ms after its start it stands at
    // half of 0.8.
    QTest::newRow("at 50 ms of no duration") << qint64(2050) << "visible=1 opacity=0.8"
                                             << "visible=1 opacity=0.4 rotation=390";
    // Halfway through the exit the opacity is 0.405, the middle between 0.8 and 0.01, and not 0.4
    // as in the enter.
    QTest::newRow("during the exit") << qint64(3250) << "visible=1 opacity=0.405"
                                     << "visible=1 opacity=0.8 rotation=390";
    QTest::newRow("after the exit") << qint64(3600) << "visible=0"
                                    << "visible=1 opacity=0.8 rotation=390";
}

void EffectEngineTest::seekReplay()
{
    QFETCH(qint64, time);
    QFETCH(QString, first);
    QFETCH(QString, second);
    EngineStage fixture(
        picture(1, style(), eff(7, fade("in", 1000, 500)) + eff(8, fade("out", 3000, 500)))
        + picture(2, style(300), eff(9, rotate(500, 1000)) + eff(10, fade("in", 2000, 0))));
    // From a picture that ran elsewhere, as after ticks and seeks back and forth.
    for (qint64 t : { 1000, 2600, 3300, 4000 })
        fixture.seek(t);
    // The seek under test. The earlier ones leave both items in other states, up to the first
    // being hidden again at 4000, and none of that may show through.
    fixture.seek(time);
    QString wrong = fixture.differences(1, first);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    wrong = fixture.differences(2, second);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(fixture.engine.currentTime(), time);
    // Started effects wait, paused, for the ticks; ended ones are at rest.
    for (const EffectComponent *component : fixture.engine.timelineComponents()) {
        // The end is reckoned with the duration of the component, not with the one written on the
        // effect: the enter without duration at 2000 lasts until 2100 and is therefore still
        // paused at 2050.
        const qint64 end = component->effect().time() + component->duration();
        QCOMPARE(component->state(), time < end ? 1 : 0);
        // Effects that start after the target time have no component, not even one left over from
        // the earlier seeks to later times.
        QVERIFY(component->effect().time() <= time);
        // Replaying is silent, for running effects as well as for those that are long over.
        QCOMPARE(component->soundPlayer(), nullptr);
    }
}

// A performed effect becomes part of the history of the page. Seeks past the time it was performed
// replay it, while a seek back to that time or before drops it.
void EffectEngineTest::seekReplaysPerformedEffects()
{
    EngineStage fixture(
        picture(1, style(),
                eff(7, rotate(0, 200, "purpose=\"trigger\"")) + eff(8, fade("out", 3000, 500))));
    fixture.seek(1000);
    fixture.perform(1, 7);
    EffectPerformer *performer = fixture.engine.performers().first();
    // Taken from the engine's current time, which the seek has set; the frozen clock plays no part
    // in it.
    QCOMPARE(performer->excuteTime(), 1000);
    // 300 ms are more than the 200 of the turn, so the next run of the performer's timer ends it.
    fixture.clock.now += 300;
    QTRY_COMPARE_WITH_TIMEOUT(performer->state(), 0, kWaitMs);
    QCOMPARE(fixture.stage.item(1)->rotation(), 390.0);

    // After the perform time, the triggered effect is replayed to its end.
    fixture.seek(2000);
    // The same performer is used again. Making a new one would lose the time at which the effect
    // was performed.
    QCOMPARE(fixture.engine.performers(), QList<EffectPerformer *> { performer });
    QCOMPARE(fixture.stage.item(1)->rotation(), 390.0);
    // A later timeline exit ends it too.
    fixture.seek(3600);
    // The exit runs from 3000 to 3500 and hides the item; the rotation of the triggered turn is
    // kept below it.
    QString wrong = fixture.differences(1, QStringLiteral("visible=0 rotation=390"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // At or before the perform time it is forgotten.
    fixture.seek(1000);
    QVERIFY(fixture.engine.performers().isEmpty());
    QCOMPARE(fixture.stage.item(1)->rotation(), 30.0);
    fixture.perform(1, 7);
    QCOMPARE(fixture.engine.performers().size(), 1);
    // The performer is new, but the count goes on from the first perform and does not start at 0
    // again.
    QCOMPARE(fixture.engine.performers().first()->performTime(), 1);
}

// Pausing and resuming concern the time line, and performed effects run on meanwhile. Stopping
// reaches both.
void EffectEngineTest::pauseReachesOnlyTheTimeline()
{
    EngineStage fixture(picture(1, style(), eff(7, rotate(0, 5000)))
                        + picture(2, style(300), eff(8, rotate(0, 5000, "purpose=\"trigger\""))));
    // Brings effect 7 out of the pause in which the fixture's seek to 0 has left it. Without this
    // tick the pause below would change nothing.
    fixture.tick(100);
    fixture.perform(2, 8);
    EffectPerformer *performer = fixture.engine.performers().first();
    fixture.engine.pause();
    QCOMPARE(fixture.componentState(7), 1);
    QCOMPARE(performer->state(), 2);
    fixture.engine.resume();
    QCOMPARE(fixture.componentState(7), 2);
    fixture.engine.stop();
    QCOMPARE(fixture.componentState(7), 0);
    QCOMPARE(performer->state(), 0);
    // The performer's own timer has to be halted too, or it would go on driving the item after the
    // stop.
    QVERIFY(!performer->findChild<QTimer *>()->isActive());
}

// Jumping to the end or back to the start works on effects that have been performed; for one that
// has not, nothing is created.
void EffectEngineTest::restoreAndEndOfPerformedEffects()
{
    EngineStage fixture(picture(1, style(), eff(7, rotate(0, 1000, "purpose=\"trigger\""))));
    const int page = fixture.stage.page()->id();
    fixture.engine.gotoEndEffect(page, 1, 7);
    QVERIFY(fixture.engine.performers().isEmpty());
    fixture.perform(1, 7);
    fixture.engine.gotoEndEffect(page, 1, 7);
    // The jump does not wait for the clock, which has not moved: the item is at the end of its
    // turn and the performer at rest.
    QCOMPARE(fixture.stage.item(1)->rotation(), 390.0);
    QCOMPARE(fixture.engine.performers().first()->state(), 0);
    // Restoring puts the item back to the value from before the effect, here 30.
    fixture.engine.restoreEffect(page, 1, 7);
    QCOMPARE(fixture.stage.item(1)->rotation(), 30.0);
}

// Unknown ids and effects without a usable kind are passed over without a performer, a changed
// item or a crash.
void EffectEngineTest::badInputIsSkipped()
{
    EngineStage fixture(picture(1, style(),
                                eff(7, rotate(0, 1000, "purpose=\"trigger\""))
                                    + eff(8,
                                          "type=\"out\" action=\"rotation\" duration=\"100\" "
                                          "purpose=\"trigger\"")));
    const int page = fixture.stage.page()->id();
    // One part of the address is wrong at a time: the effect, the element, then the page. The
    // fourth call is addressed correctly but names the effect without a kind.
    fixture.engine.performEffect(page, 1, 99);
    fixture.engine.performEffect(page, 42, 7);
    fixture.engine.performEffect(page + 1, 1, 7);
    fixture.engine.performEffect(page, 1, 8);
    fixture.engine.restoreEffect(page, 1, 8);
    fixture.engine.gotoEndEffect(page, 42, 7);
    fixture.engine.interruptElementTextEffect(page, 42);
    QVERIFY(fixture.engine.performers().isEmpty());
    // Zero means that there is no such effect or element, the same value that needInterrupt()
    // treats as meeting nothing.
    QCOMPARE(fixture.engine.getEffectValue(1, 99), 0);
    QCOMPARE(fixture.engine.getEffectValue(42, 7), 0);
    QCOMPARE(fixture.engine.getEffectValue(1, 7), int(kiv::Effect::Rotation));
    QString wrong = fixture.differences(1, QStringLiteral("visible=1 opacity=0.8 rotation=30"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // Without a page nothing is driven.
    fixture.engine.setPage(nullptr);
    fixture.tick(500);
    fixture.engine.seek(500);
    fixture.engine.setBeginState();
    fixture.engine.setBeginFill();
    fixture.engine.recordFillText();
    fixture.perform(1, 7);
    QVERIFY(fixture.engine.timelineComponents().isEmpty());
    QVERIFY(fixture.engine.performers().isEmpty());
    wrong = fixture.differences(1, QStringLiteral("visible=1 opacity=0.8 rotation=30"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Removing items drops what the engine holds for them, on the time line and performed, and leaves
// the effects of other items alone.
void EffectEngineTest::removedItemsTakeTheirEffects()
{
    EngineStage fixture(
        picture(1, style(),
                eff(7, rotate(0, 5000)) + eff(8, rotate(0, 5000, "purpose=\"trigger\"")))
        + picture(2, style(300), eff(9, rotate(0, 5000))));
    fixture.tick(100);
    fixture.perform(1, 8);
    // The triggered turn has interrupted effect 7, yet its component is still counted beside the
    // one of effect 9.
    QCOMPARE(fixture.engine.timelineComponents().size(), 2);
    fixture.engine.removeEffectsByElementItems({ fixture.stage.item(1) });
    // Removing the item takes its performer and the component of effect 7; only effect 9 is left.
    QVERIFY(fixture.engine.performers().isEmpty());
    QCOMPARE(fixture.engine.timelineComponents().size(), 1);
    QVERIFY(fixture.engine.effectComponent(9));
    // The item is still in the scene, so the next tick finds it again.
    fixture.tick(200);
    QCOMPARE(fixture.engine.timelineComponents().size(), 2);
}

namespace {

// "Hello world" in a text element (id 1) with the effects given.
QString text(const QString &effects, int id = 1)
{
    return QStringLiteral("<text id=\"%1\"><style alpha=\"100\" x=\"10\" y=\"200\" "
                          "width=\"300\" height=\"60\"/><content><![CDATA[<p><span "
                          "style=\"color:#000000;\">Hello world</span></p>]]></content>"
                          "<effects>%2</effects></text>")
        .arg(id)
        .arg(effects);
}

// An attribute pair for a range of letters, counted from 0. In "Hello world" 0 and 5 cover
// "Hello", 6 and 5 cover "world", and the blank at 5 belongs to neither.
QString letters(int start, int length)
{
    return QStringLiteral("startLetter=\"%1\" letterLength=\"%2\"").arg(start).arg(length);
}

// Per letter of "Hello world": "u" underlined, "b" bold, "-" neither.
QString marks(QTextEdit *edit)
{
    QString list;
    for (int i = 0; i < 11; ++i) {
        const QTextCharFormat format = formatAt(edit, i);
        QString mark = format.fontUnderline() ? QStringLiteral("u") : QString();
        if (format.fontWeight() >= QFont::Bold)
            mark += QLatin1Char('b');
        list += mark.isEmpty() ? QStringLiteral("-") : mark;
    }
    return list;
}

// The foreground alphas of the letters, as digits of a scale: 0 hidden (1), 1 an empty blank
// (3), 9 shown (255), "?" anything else.
QString alphaMarks(QTextEdit *edit)
{
    QString list;
    for (int i = 0; i < 11; ++i) {
        const QBrush brush = formatAt(edit, i).foreground();
        // A letter without a brush of its own is drawn in the default colour and counts as fully
        // shown. Asking such a brush for its colour would not tell this.
        const int alpha = brush.style() == Qt::NoBrush ? 255 : brush.color().alpha();
        list += alpha == 1 ? QLatin1Char('0')
            : alpha == 3   ? QLatin1Char('1')
            : alpha == 255 ? QLatin1Char('9')
                           : QLatin1Char('?');
    }
    return list;
}

} // namespace

// A highlight is pointless only when its whole range already has its colour. The effect covers
// letters 0 to 4, so a background up to 3 leaves two letters to change.
void EffectEngineTest::highlightPremise_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("until");
    QTest::addColumn<bool>("premise");
    QTest::newRow("no background") << QString() << 0 << true;
    QTest::newRow("the whole range in the colour") << "#ffff00" << 5 << false;
    QTest::newRow("part of the range in the colour") << "#ffff00" << 3 << true;
    QTest::newRow("the range in another colour") << "#00ff00" << 5 << true;
}

void EffectEngineTest::highlightPremise()
{
    QFETCH(QString, background);
    QFETCH(int, until);
    QFETCH(bool, premise);
    EngineStage fixture(text(eff(7,
                                 QStringLiteral("type=\"stress\" action=\"text_highlight\" "
                                                "duration=\"500\" purpose=\"trigger\" "
                                                "textBgColor=\"#ffff00\" ")
                                     + letters(0, 5))));
    ElementItem *item = fixture.stage.item(1);
    // The empty string stands for a text left without any background, so nothing is applied.
    if (!background.isEmpty())
        kivqbase::text_utility::setTextBackgroundColorEffect(item->textEdit(), 0, until, background,
                                                             1.0);
    QCOMPARE(fixture.engine.isPremiseCondition(*item, 7), premise);
    fixture.perform(1, 7);
    // Performing checks the premise by itself: when nothing would change, not even a performer is
    // made.
    QCOMPARE(fixture.engine.performers().size(), premise ? 1 : 0);
}

// A text effect with a hold time keeps its result for that time and then takes it back. This one
// runs from 1000 to 1500 and holds for 2000 ms, so its underline goes at 3500.
void EffectEngineTest::holdTimeRestoresTheText()
{
    const QString held = timed("stress", "text_underline", 1000, 500,
                               "useHoldTime=\"true\" holdTime=\"2000\" " + letters(0, 5));
    const QString bold = timed("stress", "text_bold", 4000, 100, letters(6, 5));
    EngineStage fixture(text(eff(7, held) + eff(8, bold)));
    QTextEdit *edit = fixture.stage.item(1)->textEdit();
    for (qint64 t : { 950, 1250, 1500 })
        fixture.tick(t);
    QCOMPARE(marks(edit), QStringLiteral("uuuuu------"));
    // One millisecond before the end of the hold, to pin the boundary at 3500 itself.
    fixture.tick(3499);
    QCOMPARE(marks(edit), QStringLiteral("uuuuu------"));
    fixture.tick(3500);
    QCOMPARE(marks(edit), QStringLiteral("-----------"));
    fixture.tick(3600);
    // Once taken back, the underline is not applied again by later ticks.
    QCOMPARE(marks(edit), QStringLiteral("-----------"));

    // A seek restores a hold that ran out before a later effect of the text started, and no
    // other.
    fixture.seek(3000);
    QCOMPARE(marks(edit), QStringLiteral("uuuuu------"));
    // The hold ran out at 3500, before the bold effect starts at 4000, so the replay removes the
    // underline first and then shows the bold letters alone.
    fixture.seek(4050);
    QCOMPARE(marks(edit), QStringLiteral("------bbbbb"));
}

// The same pair of effects on two element types, as in the first two rows of
// changedPropertyMasks_data(), but played through the engine.
void EffectEngineTest::textEffectsMeetFades_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("interrupted");
    const QString underline = timed("stress", "text_underline", 1000, 5000);
    const QString fadeIn = QStringLiteral("type=\"in\" action=\"fade\" duration=\"300\" "
                                          "purpose=\"trigger\"");
    QTest::newRow("on a text a fade ends a running underline")
        << text(eff(7, underline) + eff(8, fadeIn)) << true;
    QTest::newRow("on a picture the two run together")
        << picture(1, style(), eff(7, underline) + eff(8, fadeIn)) << false;
}

void EffectEngineTest::textEffectsMeetFades()
{
    QFETCH(QString, element);
    QFETCH(bool, interrupted);
    EngineStage fixture(element);
    // Shown first: a triggered enter hides its element at the start.
    fixture.stage.scene.setElementItemsVisible({ fixture.stage.element(1) }, true);
    fixture.tick(950);
    fixture.tick(1200);
    QCOMPARE(fixture.componentState(7), 2);
    // Dims the item so that the fade in has something to change and really runs.
    fixture.stage.item(1)->setOpacity(0.5);
    fixture.perform(1, 8);
    QCOMPARE(fixture.componentState(7), interrupted ? 0 : 2);
    QCOMPARE(fixture.engine.effectComponent(7)->isInterrupted(), interrupted);
    // Only the text element has a text edit. The underline was at 200 of 5000 ms, yet all letters
    // are marked: interrupting an effect takes it to its final picture and does not freeze it
    // midway.
    if (QTextEdit *edit = fixture.stage.item(1)->textEdit())
        QCOMPARE(marks(edit), QStringLiteral("uuuuuuuuuuu"));
}

// When the text of an element is about to be replaced, the effects on its letters are ended.
// Effects on the element as a whole go on, as the turn does here.
void EffectEngineTest::textAssignmentEndsLetterEffects()
{
    EngineStage fixture(text(eff(7, timed("stress", "text_underline", 1000, 5000, letters(0, 5)))
                             + eff(8, rotate(1000, 5000))));
    fixture.tick(950);
    fixture.tick(1100);
    fixture.engine.interruptElementTextEffect(1, 1);
    QCOMPARE(fixture.componentState(7), 0);
    QVERIFY(fixture.engine.effectComponent(7)->isInterrupted());
    // The underline stays within its range of five letters when it is brought to its end.
    QCOMPARE(marks(fixture.stage.item(1)->textEdit()), QStringLiteral("uuuuu------"));
    QCOMPARE(fixture.componentState(8), 2);
}

// Fades that are limited to a range act on the alpha of the letters and leave the visibility of
// the item alone. "Hello" enters from 1000 to 1500 and "world" leaves from 2000 to 2500.
void EffectEngineTest::letterRangesAtTheBegin()
{
    const QString fadeIn = fade("in", 1000, 500, letters(0, 5));
    const QString fadeOut = fade("out", 2000, 500, letters(6, 5));
    EngineStage fixture(text(eff(7, fadeIn) + eff(8, fadeOut)));
    ElementItem *item = fixture.stage.item(1);
    QTextEdit *edit = item->textEdit();
    // A letter-range enter hides its letters, not the text.
    QVERIFY(item->isVisible());
    QCOMPARE(alphaMarks(edit), QStringLiteral("00000999999"));
    fixture.seek(1250);
    // Halfway through the enter the alphas of the range lie between hidden and shown, which is
    // what the question marks stand for.
    QCOMPARE(alphaMarks(edit), QStringLiteral("?????999999"));
    fixture.seek(1600);
    QCOMPARE(alphaMarks(edit), QStringLiteral("99999999999"));
    fixture.seek(2600);
    // The blank at position 5 is outside both ranges and keeps its full alpha throughout.
    QCOMPARE(alphaMarks(edit), QStringLiteral("99999900000"));
    QVERIFY(item->isVisible());
    // Seeking back undoes the exit and hides the entering letters again, so no letter format is
    // carried over.
    fixture.seek(0);
    QCOMPARE(alphaMarks(edit), QStringLiteral("00000999999"));
}

// Fill effects blank their letters at the begin, whether they start on the time line or by a
// trigger. The time line fills "world" from 1000 to 1100, the trigger fills "Hello".
void EffectEngineTest::textFillsFollowTheTimeAndTheRecords()
{
    const QString timeline = timed("in", "text_fill", 1000, 100, letters(6, 5));
    const QString triggered = QStringLiteral("type=\"in\" action=\"text_fill\" "
                                             "duration=\"100\" purpose=\"trigger\" ")
        + letters(0, 5);
    EngineStage fixture(text(eff(7, timeline) + eff(8, triggered)));
    QTextEdit *edit = fixture.stage.item(1)->textEdit();
    // Both ranges are blank and only the letter between them is shown. Blanks have their own
    // alpha, different from that of letters hidden by a fade.
    QCOMPARE(alphaMarks(edit), QStringLiteral("11111911111"));
    fixture.seek(2000);
    QCOMPARE(alphaMarks(edit), QStringLiteral("11111999999"));
    fixture.perform(1, 8);
    // Ends the fill at once, so the test need not push the clock and wait.
    fixture.engine.gotoEndEffect(1, 1, 8);
    QCOMPARE(alphaMarks(edit), QStringLiteral("99999999999"));

    // Left with its records kept, the page notes both; back on it, both are filled at once.
    Page *page = fixture.stage.page();
    // Keeping records has to be switched on for the page, and it is only together with
    // recordsSaved that seek() restores them.
    page->value()->recordLeavingStateEnabled = true;
    fixture.engine.recordFillText();
    auto *element = static_cast<TextElement *>(fixture.stage.element(1));
    // Both fills are noted, the performed one ahead of the one from the time line. The comparison
    // includes this order.
    QCOMPARE(element->recordedFillEffectIds, QList<int>({ 8, 7 }));
    page->recordsSaved = true;
    // Enters the page again with the steps of the fixture's constructor but without the seek to 0.
    // The filled letters can therefore only come from the records and not from a replay.
    fixture.engine.setPage(page);
    fixture.stage.scene.setOriginState();
    fixture.engine.setBeginState();
    fixture.engine.setBeginFill();
    QCOMPARE(alphaMarks(edit), QStringLiteral("99999999999"));
    // Without the records only the time line's fill comes back.
    page->recordsSaved = false;
    // 1500 is past the end of the time line's fill at 1100, so "world" is filled and "Hello" is
    // blank again.
    fixture.seek(1500);
    QCOMPARE(alphaMarks(edit), QStringLiteral("11111999999"));
}

// A triggered enter or exit settles the visibility of a dynamic panel for good: state 2 keeps it
// shown and state 3 keeps it hidden.
void EffectEngineTest::panelStatesFromTriggeredEffects_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("visible");
    QTest::newRow("an enter shows it for good")
        << "type=\"in\" action=\"fade\" duration=\"100\" purpose=\"trigger\"" << 2 << true;
    QTest::newRow("an exit hides it for good")
        << "type=\"out\" action=\"fade\" duration=\"100\" purpose=\"trigger\"" << 3 << false;
}

void EffectEngineTest::panelStatesFromTriggeredEffects()
{
    QFETCH(QString, effect);
    QFETCH(int, state);
    QFETCH(bool, visible);
    // The panel also turns on the time line; its sub-panel's picture enters by a trigger.
    Driven<PanelPage> fixture(eff(7, effect) + eff(8, rotate(1000, 500)),
                              eff(1,
                                  QStringLiteral("type=\"in\" action=\"fade\" "
                                                 "duration=\"100\" purpose=\"trigger\"")));
    auto *panel = static_cast<DynamicPanelElement *>(fixture.stage.element(80));
    ElementItem *picture = fixture.stage.subItem(2, 90);
    fixture.stage.item(80)->setVisible(true);
    // Dimmed but visible, so that the fade in and the fade out both have something to change.
    fixture.stage.item(80)->setOpacity(0.5);
    // Shown by hand, because the begin state has hidden it until its trigger. Only then can the
    // check below tell whether the sub-panel was started over.
    picture->setVisible(true);
    fixture.perform(80, 7);
    QCOMPARE(panel->panelVisibilityState, state);
    // Both settled states count as forced, the hidden one too, although the name speaks of
    // visible.
    QVERIFY(EffectComponentManager::forceDynamicPanelVisible(panel));
    // An enter starts the sub-panel over: its picture waits for its trigger again.
    QCOMPARE(picture->isVisible(), state != 2);
    fixture.engine.gotoEndEffect(1, 80, 7);

    // From now on neither the time line nor the begin state touch the panel.
    for (qint64 t : { 950, 1200, 2000 })
        fixture.tick(t);
    // No component is made for the turn at 1000, and the rotation stays 0: a settled panel is left
    // out of the time line altogether.
    QCOMPARE(fixture.componentState(8), -1);
    QCOMPARE(fixture.stage.item(80)->rotation(), 0.0);
    fixture.seek(1200);
    QCOMPARE(fixture.stage.item(80)->isVisible(), visible);
    QCOMPARE(fixture.componentState(8), -1);
    QCOMPARE(fixture.engine.performers().size(), 1);
    fixture.seek(0);
    // The effect was performed at time 0, so for an ordinary element this seek would drop its
    // performer. For a settled panel it is kept, and so is the visibility.
    QCOMPARE(fixture.engine.performers().size(), 1);
    QCOMPARE(fixture.stage.item(80)->isVisible(), visible);
}

// State 1 is a closed panel. Unlike states 2 and 3 it is set here directly and not by an effect.
void EffectEngineTest::closedPanelStaysHidden()
{
    Driven<PanelPage> fixture(eff(8, rotate(1000, 500)), QString());
    auto *panel = static_cast<DynamicPanelElement *>(fixture.stage.element(80));
    QVERIFY(fixture.stage.item(80)->isVisible());
    panel->panelVisibilityState = 1;
    // The seek applies the new state: the panel is hidden, and its turn from 1000 to 1500 gets no
    // component although 1200 lies within it.
    fixture.seek(1200);
    QVERIFY(!fixture.stage.item(80)->isVisible());
    QCOMPARE(fixture.componentState(8), -1);
}

// The class with Q_OBJECT is declared in this source and not in a header, so the moc output has to
// be included after it.
QTEST_MAIN(EffectEngineTest)
#include "tst_effectengine.moc"
