/*
 * Drives trigger actions on a courseware page through a page view, a script interpreter and a
 * courseware player, and checks what they leave behind after a click, after a hover that ends and
 * after a seek. Many tests build their page with actionPage, which puts one action under three
 * triggers, then send events or seek and compare the state of layers, elements, script variables,
 * player or host. Rows come from the matching _data slots. The media engine is started once before
 * the tests and shut down after them, and each test makes its own TriggerStage, so no page state
 * passes from one row to the next.
 */
#include "triggerfixture.h"

#include "runtime/dynamicpanelelement.h"
#include "runtime/inputtextelement.h"
#include "runtime/textelement.h"
#include "stage/effectcomponentmanager.h"
#include "stage/effects/effectperformer.h"

#include "enginemediaplayer.h"
#include "mediaengine.h"
#include "mediafiles.h"

#include "model/showalllayersaction.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include "logstream.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;
using localschool::MediaFiles;

namespace {

// Upper limit for polling waits on sound and animation. QTRY macros return as soon as their
// condition holds, so the length is only felt when a test fails.
constexpr int kWaitMs = 5000;

// The action on image 5: run by a click, undone when a restoring hover of image 6 ends, and
// brought to its end by a seek past page 1's time trigger at 1 s.
QString actionPage(const QString &action, const QString &layers = QString(),
                   const QString &elements = QString())
{
    // Both pictures lie at (0, 0), one over the other. That does not matter, as send() names the
    // element in the event instead of hitting a point on the scene.
    const QString body = imageWith(5, trigger(1, "<clickCondition/>", caseOf(action)))
        + imageWith(6, trigger(2, "<hoverCondition restoreState=\"true\"/>", caseOf(action)))
        + elements;
    // Layers, when given, must hold a %1 for the body; an empty string selects the two-layer page,
    // so callers pass QString() here to reach the elements argument. The time trigger follows the
    // layers, which makes it the page's own and not an element's.
    return (layers.isEmpty() ? twoLayers(body) : layers.arg(body))
        + triggers(trigger(3, "<timeCondition type=\"1\" time=\"00:01.000\"/>", caseOf(action)));
}

// A base layer with the elements, layer 2 hidden and layer 3 shown.
QString threeLayers()
{
    // The %1 stays open on purpose: actionPage fills it with its pictures, while
    // casesOnBehalfOfExercises fills it with nothing. With one upper layer hidden and one shown,
    // both showing and hiding have something to change from the start.
    return QStringLiteral(
        "<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\"><elements>%1"
        "</elements></slideLayer><slideLayer id=\"2\" index=\"1\" isBaseLayer=\"false\" "
        "visible=\"false\"><elements/></slideLayer><slideLayer id=\"3\" index=\"2\" "
        "isBaseLayer=\"false\" visible=\"true\"><elements/></slideLayer></slideLayers>");
}

// How the action is reached: a click, a seek past its time trigger, or a hover and its end.
void reach(TriggerStage &stage, const QString &way)
{
    // Any word other than click and seek is taken as a hover, so a misspelt way in a data row
    // would run as a hover without complaint.
    if (way == "click") {
        stage.send(Event::Click, 5);
    } else if (way == "seek") {
        // 3000 ms lies past the time trigger at 1 s and still inside the first page, which lasts
        // 10 s.
        stage.view.seek(3000);
    } else {
        // The hover ends right after it began, so the caller sees only what is left after the
        // undoing. A test that needs the state during the hover sends the two events itself.
        stage.send(Event::HoverEnter, 6);
        stage.send(Event::HoverLeave, 6);
    }
}

// Joins the ids of the visible layers in the page's order: with layers 1 and 3 shown and 2 hidden
// the result is "13". This stays unambiguous only while the layer ids have one digit.
QString visibleLayers(Page *page)
{
    QString shown;
    for (Layer *layer : page->layers())
        shown += layer->currentVisible() ? QString::number(layer->id()) : QString();
    return shown;
}

} // namespace

// QtTest finds the private slots through the meta-object: initTestCase runs first, a slot with a
// _data partner runs once for each row, and cleanupTestCase runs last. A new test therefore needs
// its declaration here among the slots, and its data slot must carry the same name with _data
// added.
class ActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void layers_data();
    void layers();
    void elementStates_data();
    void elementStates();
    void panels_data();
    void panels();
    void assignmentsComeBackExactly_data();
    void assignmentsComeBackExactly();
    void effects_data();
    void effects();
    void elementMedia_data();
    void elementMedia();
    void elementProperties_data();
    void elementProperties();
    void mainMedia_data();
    void mainMedia();
    void liftingRestrictions_data();
    void liftingRestrictions();
    void webLinksOnly_data();
    void webLinksOnly();
    void navigationAfterTheEvent_data();
    void navigationAfterTheEvent();
    void limitSwitch_data();
    void limitSwitch();
    void restudyPages_data();
    void restudyPages();
    void delayedRestudyOfTheCurrentPage();
    void casesOnBehalfOfExercises();

private:
    // Holds the tone that is written once for all rows. A stage looks for resources in its own
    // folder, so a test that plays sound copies the file there.
    QTemporaryDir m_media;
};

void ActionsTest::initTestCase()
{
    Event::registerMetaType();
    QVERIFY(m_media.isValid());
    QString error;
    // The file name matches the url of resource snd in stageResources(), so a copy under the same
    // name is what the page's audio element and sound action refer to.
    QVERIFY2(MediaFiles::tone(m_media.filePath("snd.wav"), 440, 3.0, &error), qPrintable(error));
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void ActionsTest::layers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("shown");

    // Each row is crossed with three ways, which makes 18 tests. The start is "13": showing layer
    // 2 alone turns off 3 but leaves the base layer, giving "12", and hiding all leaves "1" for
    // the same reason. An unknown target changes nothing.
    const struct
    {
        const char *name;
        const char *action;
        const char *shown;
    } rows[] = {
        { "show", "<showLayerAction targetId=\"2\"/>", "123" },
        { "show alone", "<showLayerAction targetId=\"2\" hideOther=\"true\"/>", "12" },
        { "hide", "<hideLayerAction targetId=\"3\"/>", "1" },
        { "show all", "<showAllLayersAction/>", "123" },
        { "hide all", "<hideAllLayersAction/>", "1" },
        { "missing layer", "<showLayerAction targetId=\"9\"/>", "13" },
    };
    for (const auto &row : rows) {
        // Layers stay as a run left them: a hover's end undoes nothing.
        for (const char *way : { "click", "seek", "hover" })
            QTest::addRow("%s, %s", row.name, way) << row.action << way << row.shown;
    }
}

void ActionsTest::layers()
{
    QFETCH(QString, action);
    QFETCH(QString, way);
    QFETCH(QString, shown);
    TriggerStage stage({ actionPage(action, threeLayers()) });
    stage.show();
    // Checked before the action is reached, because the row with the missing layer expects this
    // same text afterwards and would otherwise not tell an untouched page from a changed one.
    QCOMPARE(visibleLayers(stage.page()), QString("13"));
    reach(stage, way);
    QCOMPARE(visibleLayers(stage.page()), shown);
}

// In contrast to layers, an element's state does come back when the restoring hover ends, hence
// "normal" in the last row.
void ActionsTest::elementStates_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("state");

    QTest::newRow("click") << "click"
                           << "done";
    QTest::newRow("seek") << "seek"
                          << "done";
    QTest::newRow("hover undone") << "hover"
                                  << "normal";
}

void ActionsTest::elementStates()
{
    QFETCH(QString, way);
    QFETCH(QString, state);
    const QString target = "<image id=\"7\" res=\"pic\" defaultStateName=\"normal\"><style "
                           "alpha=\"100\" width=\"9\" height=\"9\"/><states><state id=\"1\" "
                           "name=\"normal\"><elements/></state><state id=\"2\" name=\"done\">"
                           "<elements/></state></states></image>";
    // The target goes into the base layer beside the two trigger pictures, and its id 7 keeps
    // clear of their ids 5 and 6.
    TriggerStage stage({ actionPage("<changeElementStateAction targetId=\"7\" stateName=\"done\"/>",
                                    QString(), target) });
    stage.show();
    QCOMPARE(stage.page()->elementById(7, true)->currentState, QString("normal"));
    reach(stage, way);
    QCOMPARE(stage.page()->elementById(7, true)->currentState, state);
}

void ActionsTest::panels_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("panel");

    QTest::newRow("click") << "click"
                           << "b";
    QTest::newRow("seek") << "seek"
                          << "b";
    QTest::newRow("hover undone") << "hover"
                                  << "a";
}

void ActionsTest::panels()
{
    QFETCH(QString, way);
    QFETCH(QString, panel);
    // Panels a and b show pages 42 and 43, which only the panel references.
    const QString target = "<dynamicPanel id=\"7\"><style width=\"50\" height=\"50\"/><states>"
                           "<state name=\"a\" ref=\"42\"/><state name=\"b\" ref=\"43\"/>"
                           "</states></dynamicPanel>";
    const QString panelPage = "<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" "
                              "visible=\"true\"><elements/></slideLayer></slideLayers>";
    // storyOf numbers its pages from 1 and refers to them in the story, so it cannot make pages 42
    // and 43. They are slipped in before the single closing pages tag, which puts them in the
    // chapter but leaves them out of the story.
    const QString xml = coursewareXml(
        triggerVariables() + stageResources()
        + storyOf({ actionPage("<changeDynamicPanelStateAction targetId=\"7\" state=\"b\"/>",
                               QString(), target) })
              .replace("</pages>",
                       "<normalPage id=\"42\" number=\"-1\">" + panelPage
                           + "</normalPage><normalPage id=\"43\" number=\"-1\">" + panelPage
                           + "</normalPage></pages>"));
    // The stage's constructor can only wrap bodies through storyOf, so it starts without pages and
    // the finished text is loaded over it. The player is then given no courseware; the page
    // reaches the script and the view through show().
    TriggerStage stage({});
    stage.lesson.courseware.loadFromXml(xml);
    stage.player.setCourseware(nullptr);
    stage.show();
    // The cast gives null when element 7 is missing or is of another type, and the check after it
    // ends the test before the pointer is used.
    auto *element = dynamic_cast<DynamicPanelElement *>(stage.page()->elementById(7, true));
    QVERIFY(element);
    QCOMPARE(element->currentPanel(), QString("a"));
    reach(stage, way);
    QCOMPARE(element->currentPanel(), panel);
}

// The first column is script source, the second the value it yields. So "\"abc\"" is a quoted
// script text with the value abc, while 5 and false are written bare to become a number and a
// bool.
void ActionsTest::assignmentsComeBackExactly_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QVariant>("restored");

    QTest::newRow("text") << "\"abc\"" << QVariant("abc");
    QTest::newRow("text with a quote") << "\"say \\\"hi\\\" now\"" << QVariant("say \"hi\" now");
    // The value is a quote, then + (b = 9) +, then a quote. Put back between plain quotes without
    // escaping it would read "" + (b = 9) + "" and assign variable b, which the last check of the
    // test would notice.
    QTest::newRow("text that reads as code")
        << "\"\\\" + (b = 9) + \\\"\"" << QVariant("\" + (b = 9) + \"");
    QTest::newRow("text with a backslash and a line") << "\"a\\\\b\\nc\"" << QVariant("a\\b\nc");
    QTest::newRow("text of digits") << "\"12\"" << QVariant("12");
    QTest::newRow("number") << "5" << QVariant(5);
    QTest::newRow("bool") << "false" << QVariant(false);
}

void ActionsTest::assignmentsComeBackExactly()
{
    QFETCH(QString, before);
    QFETCH(QVariant, restored);
    TriggerStage stage(
        { actionPage("<setVariableAction targetId=\"4\" value=\"&quot;hello&quot;\"/>") });
    stage.show();
    // The old value must be in place before the hover begins, since the hover's end is to bring
    // back what the variable held at that moment.
    stage.set(4, before);
    stage.send(Event::HoverEnter, 6);
    QCOMPARE(stage.script.variableValue(4).toString(), QString("hello"));
    stage.send(Event::HoverLeave, 6);
    const QScriptValue value = stage.script.variableValue(4);
    QCOMPARE(value.toVariant(), restored);
    // Comparing QVariants converts between text and number, so the text 12 and the number 12 would
    // pass as equal. The script type is compared separately to keep the row with digits honest.
    QCOMPARE(value.isString(), restored.type() == QVariant::String);
    // Nothing the text held ran as code.
    QCOMPARE(stage.script.variableValue(3).toInt32(), 0);
}

void ActionsTest::effects_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<double>("rotation");

    QTest::newRow("run") << "click" << 90.0;
    QTest::newRow("brought to its end by a seek") << "seek" << 90.0;
    QTest::newRow("undone when the hover ends") << "hover" << 0.0;
}

void ActionsTest::effects()
{
    QFETCH(QString, way);
    QFETCH(double, rotation);
    // Picture 7 turns by 90 degrees in 200 ms when an action performs its effect 8.
    const QString turn = "<effects><eff id=\"8\" type=\"stress\" action=\"rotation\" "
                         "duration=\"200\" rotation=\"90\" direction=\"clockwise\" "
                         "purpose=\"trigger\"/></effects>";
    TriggerStage stage({ actionPage("<effectAction targetId=\"7\" effectId=\"8\"/>", QString(),
                                    imageWith(7, QString(), turn)) });
    stage.show();
    ElementItem *item = stage.view.elementItemById(7);
    QVERIFY(item);
    // A seek sets the end state at once, so the rotation is compared without waiting and the test
    // leaves before the checks on a running performer.
    if (way == "seek") {
        // Nothing performed it before: the end state comes all the same.
        stage.view.seek(3000);
        QCOMPARE(item->rotation(), rotation);
        return;
    }
    stage.send(way == "click" ? Event::Click : Event::HoverEnter, way == "click" ? 5 : 6);
    // The event has just started the effect, so one performer must exist already, before the event
    // loop has turned the picture at all.
    const QList<EffectPerformer *> performers = stage.view.effectManager()->performers();
    QCOMPARE(performers.size(), 1);
    QCOMPARE(performers.first()->state(), 2);
    // The hover rows also wait for the full 90 degrees. Only then does a final rotation of 0 prove
    // an undoing, and not an effect that never got going.
    QTRY_COMPARE_WITH_TIMEOUT(item->rotation(), 90.0, kWaitMs);
    if (way == "hover")
        stage.send(Event::HoverLeave, 6);
    // Compared without polling: the undoing has to be complete when the hover's end has been
    // handled, and a click's result has to stay at 90.
    QCOMPARE(item->rotation(), rotation);
}

void ActionsTest::elementMedia_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("playingBefore");
    QTest::addColumn<bool>("playingDuring");

    QTest::newRow("play") << "<playMediaAction playType=\"1\" targetId=\"7\"/>" << false << true;
    QTest::newRow("play while playing")
        << "<playMediaAction playType=\"1\" targetId=\"7\"/>" << true << true;
    QTest::newRow("pause") << "<playMediaAction playType=\"2\" targetId=\"7\"/>" << true << false;
    QTest::newRow("sound") << "<playAudioEffectAction res=\"snd\"/>" << false << true;
}

void ActionsTest::elementMedia()
{
    QFETCH(QString, action);
    QFETCH(bool, playingBefore);
    QFETCH(bool, playingDuring);
    const QString audio = "<audio id=\"7\" res=\"snd\" mode=\"1\"><style alpha=\"100\" y=\"300\" "
                          "width=\"60\" height=\"36\"/></audio>";
    TriggerStage stage({ actionPage(action, QString(), audio) });
    // The file is put in place before the page is shown, as the resource list only names it.
    // QFile::copy does not overwrite, which is no obstacle in a fresh folder.
    QVERIFY(QFile::copy(m_media.filePath("snd.wav"), stage.folder.filePath("snd.wav")));
    stage.show();
    ElementItem *item = stage.view.elementItemById(7);
    QVERIFY(item);
    // The search is case-sensitive: playAudioEffectAction contains "Audio", playMediaAction does
    // not. It decides below which player is asked.
    const bool sound = action.contains("Audio");
    // The element's medium, or the sound the page view plays of a resource.
    const auto playing = [&] {
        if (!sound)
            return item->isPlaying();
        // Looked up on each call, since the view may have no such player until a sound is asked
        // for. A missing player counts as not playing.
        auto *player = stage.view.findChild<kiv::EngineMediaPlayer *>();
        return player && player->isPlaying();
    };
    if (playingBefore) {
        item->play();
        QTRY_VERIFY_WITH_TIMEOUT(item->isPlaying(), kWaitMs);
    }
    stage.send(Event::HoverEnter, 6);
    // Polled because the media engine starts and stops in its own time. For a medium that was
    // playing already the condition holds at once.
    QTRY_COMPARE_WITH_TIMEOUT(playing(), playingDuring, kWaitMs);
    // The end of the hover brings back what was before it.
    stage.send(Event::HoverLeave, 6);
    QTRY_COMPARE_WITH_TIMEOUT(playing(), playingBefore, kWaitMs);
    // A seek past it does not play it again.
    if (!playingBefore) {
        // Done only in rows that end in silence, since a medium still playing from before could
        // not show whether the seek started it. Events are processed first so that a queued start
        // would come to light.
        stage.view.seek(3000);
        QCoreApplication::processEvents();
        QVERIFY(!playing());
    }
}

// An invalid QVariant in "before" means that the call must return undefined, that is, nothing was
// assigned. "stored" is the text afterwards: an input turns 123456.789 into 12345 and -12.345 into
// -12.34, and undefined becomes "0" in an input but "Undefined" in a text.
void ActionsTest::elementProperties_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("stored");

    // Input 8 holds "7", text 9 "Hello", picture 5 nothing to assign.
    QTest::newRow("number into an input") << 8 << "text"
                                          << "123456.789" << QVariant("7") << "12345";
    QTest::newRow("two decimals at most") << 8 << "text"
                                          << "\"-12.345\"" << QVariant("7") << "-12.34";
    QTest::newRow("no digits into an input") << 8 << "text"
                                             << "\"abc\"" << QVariant("7") << "";
    QTest::newRow("undefined into an input") << 8 << "text"
                                             << "undefined" << QVariant("7") << "0";
    QTest::newRow("text into a text") << 9 << "text"
                                      << "\"hi there\"" << QVariant("Hello") << "hi there";
    QTest::newRow("number into a text") << 9 << "text"
                                        << "6 * 7" << QVariant("Hello") << "42";
    QTest::newRow("undefined into a text") << 9 << "text"
                                           << "undefined" << QVariant("Hello") << "Undefined";
    QTest::newRow("another property") << 8 << "visible"
                                      << "\"9\"" << QVariant() << "7";
    // For this row and the next the stored text is not compared, because the element is neither an
    // input nor a text; only the undefined return value is tested.
    QTest::newRow("a picture") << 5 << "text"
                               << "\"9\"" << QVariant() << QString();
    QTest::newRow("no such element") << 99 << "text"
                                     << "\"9\"" << QVariant() << QString();
}

void ActionsTest::elementProperties()
{
    QFETCH(int, id);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QVariant, before);
    QFETCH(QString, stored);
    const QString targets
        = "<inputText id=\"8\" text=\"7\"><style alpha=\"100\" y=\"300\" width=\"200\" "
          "height=\"40\"/></inputText><text id=\"9\"><style alpha=\"100\" y=\"400\" width=\"200\" "
          "height=\"40\"/><content><![CDATA[<p>Hello</p>]]></content></text>";
    // The action is left empty as no trigger takes part: the property is assigned by calling the
    // view directly.
    TriggerStage stage({ actionPage(QString(), QString(), targets) });
    stage.show();
    kiv::Operand operand;
    operand.target = 2;
    // The content is evaluated as script, which is why 6 * 7 is stored as 42 and why plain texts
    // in the rows carry their own quotes.
    operand.content = value.toStdString();
    const QScriptValue old = stage.view.setElementProperty(id, property, operand);
    QCOMPARE(old.isUndefined(), !before.isValid());
    if (before.isValid())
        QCOMPARE(old.toString(), before.toString());
    Element *element = stage.page()->elementById(id, true);
    if (auto *input = dynamic_cast<InputTextElement *>(element))
        QCOMPARE(input->currentText(), stored);
    else if (auto *text = dynamic_cast<TextElement *>(element))
        QCOMPARE(text->currentText(), stored);
}

void ActionsTest::mainMedia_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("playingBefore");
    QTest::addColumn<bool>("playingAfter");

    QTest::newRow("play") << "<mainMediaAction type=\"1\"/>" << false << true;
    QTest::newRow("play while playing") << "<mainMediaAction type=\"1\"/>" << true << true;
    QTest::newRow("pause") << "<mainMediaAction type=\"2\"/>" << true << false;
    QTest::newRow("pause while paused") << "<mainMediaAction type=\"2\"/>" << false << false;
}

void ActionsTest::mainMedia()
{
    QFETCH(QString, action);
    QFETCH(bool, playingBefore);
    QFETCH(bool, playingAfter);
    TriggerStage stage({ actionPage(action) });
    stage.show();
    // Started directly on the player and not through the host, so the state before the hover owes
    // nothing to the action under test.
    if (playingBefore)
        stage.player.play();
    QCOMPARE(stage.player.isPlaying(), playingBefore);
    stage.send(Event::HoverEnter, 6);
    QCOMPARE(stage.player.isPlaying(), playingAfter);
    // The host lifts the limits while it passes on a play or pause; they must be back in force as
    // soon as the command is done.
    QVERIFY(!stage.player.storyPlayer()->ignoreLimit());
    // The end of the hover brings back what was before it.
    stage.send(Event::HoverLeave, 6);
    QCOMPARE(stage.player.isPlaying(), playingBefore);
    // A seek past it does not repeat it.
    stage.player.pause(UserPause);
    // With the player paused just before, a main medium found playing after this seek could only
    // have been started by the time trigger.
    stage.view.seek(3000);
    QVERIFY(!stage.player.isPlaying());
}

void ActionsTest::liftingRestrictions_data()
{
    QTest::addColumn<int>("story");
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QString>("restricted");

    // The last column lists the pages still restricted. Story 7 does not exist, and page 3 is then
    // found by its id alone and freed, leaving "12". Story 1 does exist but does not play page 3,
    // so nothing is freed and "123" remains.
    QTest::newRow("page of the story") << 1 << 2 << "13";
    QTest::newRow("page in no story") << 7 << 3 << "12";
    QTest::newRow("story without that page") << 1 << 3 << "123";
    QTest::newRow("no such page") << 7 << 99 << "123";
}

void ActionsTest::liftingRestrictions()
{
    QFETCH(int, story);
    QFETCH(int, pageId);
    QFETCH(QString, restricted);
    // Three restricted pages; the story plays the first two.
    const QString action = QStringLiteral("<rescissionRestrictionsAction type=\"skipPage\" "
                                          "id=\"%1\" pageId=\"%2\"/>")
                               .arg(story)
                               .arg(pageId);
    const QString restrictedPage = "prohibitSkipPage=\"true\"";
    // The 2 keeps page 3 out of the story while it stays in the chapter, which is what the rows
    // about a page in no story need.
    TriggerStage stage({ actionPage(action), twoLayers(QString()), twoLayers(QString()) },
                       { restrictedPage, restrictedPage, restrictedPage }, 2);
    stage.show();
    stage.send(Event::Click, 5);
    QString still;
    // Pages are fetched from the courseware by id and not through the story, which would miss page
    // 3.
    for (int id = 1; id <= 3; ++id)
        still += stage.lesson.courseware.pageById(id)->currentProhibitSkip() ? QString::number(id)
                                                                             : QString();
    QCOMPARE(still, restricted);
}

void ActionsTest::webLinksOnly_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");

    QTest::newRow("http") << "http://school.test/a?b=1" << true;
    QTest::newRow("https") << "https://school.test/b" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://school.test/c" << true;
    QTest::newRow("mixed case") << "hTtP://school.test/d" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://school.test/x" << false;
    QTest::newRow("mail") << "mailto:ana@school.test" << false;
    QTest::newRow("own scheme") << "school://open/x" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("relative path") << "lessons/one.html" << false;
    QTest::newRow("no scheme") << "//school.test/x" << false;
    // An allowed scheme is not enough: the link must also name a host, so this one is refused
    // although it begins with http.
    QTest::newRow("web scheme without a host") << "http:one.html" << false;
    QTest::newRow("empty") << "" << false;
}

void ActionsTest::webLinksOnly()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    TriggerStage stage(
        { actionPage(QStringLiteral("<openUrlAction url=\"%1\"/>").arg(url.toHtmlEscaped())) });
    QStringList refused;
    // Installed after the stage is built, so messages from loading the courseware are not
    // collected. The handler writes into a local list.
    kivqbase::installLogHandler(kivqbase::LogHandler([&](int level, const QString &text) {
        if (level == 3)
            refused << text;
    }));
    stage.show();
    stage.send(Event::Click, 5);
    // An end state opens nothing.
    stage.view.seek(3000);
    // The handler refers to the local list and has to be gone before that list is destroyed, so it
    // is removed ahead of the checks, which may leave the test early.
    kivqbase::installLogHandler(kivqbase::LogHandler());
    // One link and not two shows that the seek opened nothing. LinkCatcher also takes file, ftp,
    // mailto and school links, so a refused link of these kinds that got through would be counted
    // here.
    QCOMPARE(stage.links.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(stage.links.opened.first(), QUrl(url));
    QCOMPARE(refused.size(), opened ? 0 : 1);
    // The log line names the scheme, never the rest of the link.
    if (!opened && url.contains('/'))
        QVERIFY2(!refused.first().contains(url.section('/', -1)), qPrintable(refused.first()));
}

void ActionsTest::navigationAfterTheEvent_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("call");

    // The story and page purposes lead to the same host call. The suffix comes from the host,
    // which notes that the limits were lifted while the jump was made.
    QTest::newRow("story") << "<gotoStoryAction purpose=\"story\" id=\"1\" pageId=\"2\"/>"
                           << "gotoStory 1 2 ignoring";
    QTest::newRow("page") << "<gotoStoryAction purpose=\"page\" id=\"1\" pageId=\"2\"/>"
                          << "gotoStory 1 2 ignoring";
    QTest::newRow("restudy") << "<restudyAction/>"
                             << "restudy";
    // The jump goes to the first id listed, page 2, though page 1 is the one shown.
    QTest::newRow("restudy pages") << "<resetPagesAndGotoAction ids=\"2,1\"/>"
                                   << "gotoStory 1 2 ignoring";
}

void ActionsTest::navigationAfterTheEvent()
{
    QFETCH(QString, action);
    QFETCH(QString, call);
    // Page 1 forbids going forward; the action lifts that for its own jump.
    TriggerStage stage({ actionPage(action), twoLayers(QString()) },
                       { "prohibitSkipPage=\"true\"" });
    stage.show();
    QSignalSpy pages(&stage.player, &CoursewarePlayer::currentPageChanged);
    // Connected after the page view: runs once the trigger engine has handled the event.
    QObject::connect(stage.view.scene(), &PageGraphicsScene::eventTriggered, &stage.view,
                     [&] { stage.host.calls << "handled"; });
    stage.send(Event::Click, 5);
    // Right after the click only the marker is there: the navigation waits for the event loop, so
    // no page is left while its trigger is still being handled.
    QCOMPARE(stage.host.calls, QStringList({ "handled" }));
    QTRY_COMPARE_WITH_TIMEOUT(stage.host.calls, QStringList({ "handled", call }), 2000);
    // The restudy row has no page change to check, because the host only notes that command when
    // no restudied callback is set. For the others, index 1 is page 2.
    if (call.startsWith("gotoStory")) {
        QCOMPARE(pages.count(), 1);
        QCOMPARE(stage.player.currentPageIndex(), 1);
    }
    // A seek past it never navigates again.
    stage.view.seek(3000);
    QCoreApplication::processEvents();
    QCOMPARE(stage.host.calls.size(), 2);
}

void ActionsTest::limitSwitch_data()
{
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("limits lifted")
        << true << QStringList { "gotoStory 1 2 ignoring", "nextPage ignoring" };
    QTest::newRow("limits kept") << false << QStringList { "gotoStory 1 2", "nextPage" };
}

void ActionsTest::limitSwitch()
{
    QFETCH(bool, ignore);
    QFETCH(QStringList, calls);
    // Three pages, so that after the jump to page 2 there is still a page for nextPage to go to.
    TriggerStage stage({ twoLayers(QString()), twoLayers(QString()), twoLayers(QString()) });
    stage.show();
    stage.view.gotoStory(1, 2, ignore);
    stage.view.nextPage(ignore);
    QCOMPARE(stage.host.calls, calls);
    QVERIFY(!stage.player.storyPlayer()->ignoreLimit());
}

// The discards are counted by page index: { 0, 2, 1 } means none for page 1, two for page 2's
// successor and one for page 2.
void ActionsTest::restudyPages_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<int>>("discards");
    QTest::addColumn<int>("pageIndex");

    // Page 2 is shown and played. Leaving a page, the courseware player discards it unless it
    // keeps its state, and restudying discards a kept page once more when it has been left.
    QTest::newRow("the shown page first")
        << QList<int> { 2, 3 } << false << QStringList() << QList<int> { 0, 1, 1 } << 1;
    QTest::newRow("another page first")
        << QList<int> { 3, 2 } << false << QStringList { "gotoStory 1 3 ignoring" }
        << QList<int> { 0, 2, 1 } << 2;
    QTest::newRow("another page first, the shown one kept")
        << QList<int> { 3, 2 } << true << QStringList { "gotoStory 1 3 ignoring" }
        << QList<int> { 0, 2, 1 } << 2;
    QTest::newRow("the shown page kept and not listed")
        << QList<int> { 1 } << true << QStringList { "gotoStory 1 1 ignoring" }
        << QList<int> { 1, 0, 0 } << 0;
    // An unknown first id means no jump and no host call, yet page 2 further down the list is
    // still discarded, and it stays the current page.
    QTest::newRow("first page unknown")
        << QList<int> { 99, 2 } << false << QStringList() << QList<int> { 0, 1, 0 } << 1;
    QTest::newRow("none") << QList<int>() << false << QStringList() << QList<int> { 0, 0, 0 } << 1;
}

void ActionsTest::restudyPages()
{
    QFETCH(QList<int>, ids);
    QFETCH(bool, kept);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, discards);
    QFETCH(int, pageIndex);
    const QString keep = kept ? "recordLeavingStateEnabled=\"true\"" : "";
    TriggerStage stage({ twoLayers(QString()), twoLayers(QString()), twoLayers(QString()) },
                       { QString(), keep, QString() });
    // show() moves only the script and the view, so the player is brought to page 2 by hand to
    // agree with them.
    stage.player.gotoPage(1, true);
    stage.show(1);
    // Created once page 2 is up, so discards on the way there are not counted. A spy is a QObject
    // and cannot be copied, hence the shared pointers in the list.
    QList<QSharedPointer<QSignalSpy>> spies;
    for (int i = 0; i < 3; ++i)
        spies << QSharedPointer<QSignalSpy>::create(stage.page(i), &Page::discarded);
    stage.view.restudyPages(ids);
    QList<int> counted;
    for (const auto &spy : spies)
        counted << spy->count();
    QCOMPARE(stage.host.calls, calls);
    QCOMPARE(counted, discards);
    QCOMPARE(stage.player.currentPageIndex(), pageIndex);
    // Restarting the shown page leaves its time at -1; in the other rows the view's time stays 0.
    // value(0) yields 0 for an empty list, where at(0) would assert.
    QCOMPARE(stage.view.pageTime(), ids.value(0) == 2 ? qint64(-1) : qint64(0));
    QVERIFY(!stage.player.storyPlayer()->ignoreLimit());
}

void ActionsTest::delayedRestudyOfTheCurrentPage()
{
    // A delayed restudy of the shown page: its discard clears the trigger engine, which owns
    // the component that asked for it.
    TriggerStage stage(
        { twoLayers(
              imageWith(5,
                        trigger(1, "<clickCondition/>",
                                caseOf("<showLayerAction targetId=\"2\"/><resetPagesAndGotoAction "
                                       "ids=\"1\" delayTime=\"30\"/>")))),
          twoLayers(QString()) });
    stage.show();
    stage.send(Event::Click, 5);
    // Layer 2 is visible at once, which proves that the case ran while its delayed second action
    // is still waiting.
    QCOMPARE(visibleLayers(stage.page()), QString("12"));
    // The event loop has not run since the click, so the delayed action cannot have come before
    // the spy.
    QSignalSpy discarded(stage.page(), &Page::discarded);
    QVERIFY(discarded.wait(2000));
    QCOMPARE(visibleLayers(stage.page()), QString("1"));
    // Polled, as components may be deleted somewhat later than the signal. Reaching zero shows
    // that the one that asked for the restudy is gone as well.
    QTRY_COMPARE_WITH_TIMEOUT(stage.liveComponents(), 0, 2000);
    QCOMPARE(stage.view.pageTime(), qint64(-1));
}

void ActionsTest::casesOnBehalfOfExercises()
{
    TriggerStage stage({ threeLayers().arg(QString()) });
    // Built by hand from the model and tied to no page or event. Its case has no condition, so it
    // matches whenever it is run.
    kiv::Trigger trigger;
    trigger.AppendCase("c")->AppendAction(new kiv::ShowAllLayersAction);
    // The view has no page yet, so running the cases must change nothing; the same call after
    // show() reveals layer 2.
    stage.view.executeMatchedCases(trigger);
    QCOMPARE(visibleLayers(stage.page()), QString("13"));
    stage.show();
    stage.view.executeMatchedCases(trigger);
    QCOMPARE(visibleLayers(stage.page()), QString("123"));
}

// Supplies main() with the application object that the page view needs as a widget. The moc output
// is included afterwards because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(ActionsTest)
#include "tst_actions.moc"
