/*
 * Drives effect components on a small test page and checks what they do to an item, to rendered
 * pixels and to sound. Effect settings are written as XML attribute text, put into a page element,
 * read back as an effect and handed to the factory, which makes the component for the item. Most
 * cases then set the component's time by hand and compare item values or colours, so they need no
 * waiting. The performer cases add the layer that starts components and steps them from a clock,
 * which is frozen and moved by hand where exact times matter. Sound cases rely on the tone file
 * and media engine set up before the first case.
 */
#include "effectfixture.h"

#include "stage/effectcomponentmanager.h"
#include "stage/effects/animatedeffectcomponents_p.h"
#include "stage/effects/effectcomponent.h"
#include "stage/effects/effectperformer.h"
#include "stage/effects/texteffectcomponents_p.h"
#include "stage/effects/wipeeffectcomponent.h"
#include "stage/effects/wipegraphicseffect.h"

#include "runtime/effectlist.h"

#include "model/effect.h"

#include "enginemediaplayer.h"
#include "mediaengine.h"
#include "mediafiles.h"

#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kivqplayer;
using localschool::MediaFiles;

namespace {

// Upper limit for the waits that run the event loop. A wait returns as soon as its condition
// holds, so a long limit costs time only when a case fails.
constexpr int kWaitMs = 5000;

// The element every case animates: alpha 80, turned by 30 degrees, at (100, 50).
const char kStyle[] = "alpha=\"80\" x=\"100\" y=\"50\" width=\"40\" height=\"20\" rotation=\"30\"";

// Gives a short name for the concrete class of a component, so that a table row can state the
// expected class as text and a mismatch prints readable names. A null component gets a name too,
// because null is the expected answer for several rows.
QString className(const EffectComponent *component)
{
    // Derived classes before their bases.
    if (!component)
        return QStringLiteral("null");
    // All casts are evaluated while the array is built, so an object of a derived class may set
    // several entries to true. The position in the list then decides the name, and a new subclass
    // must be entered above its base.
    const std::pair<bool, const char *> kinds[] = {
        { !!dynamic_cast<const TextFadeEffectComponent *>(component), "TextFade" },
        { !!dynamic_cast<const FadeInEffectComponent *>(component), "FadeIn" },
        { !!dynamic_cast<const FadeOutEffectComponent *>(component), "FadeOut" },
        { !!dynamic_cast<const WipeEffectComponent *>(component), "Wipe" },
        { !!dynamic_cast<const FadeZoomInEffectComponent *>(component), "FadeZoomIn" },
        { !!dynamic_cast<const TypewriteEffectComponent *>(component), "Typewrite" },
        { !!dynamic_cast<const TextFillEffectComponent *>(component), "TextFill" },
        { !!dynamic_cast<const ZoomEffectComponent *>(component), "Zoom" },
        { !!dynamic_cast<const TextSparkEffectComponent *>(component), "TextSpark" },
        { !!dynamic_cast<const SparkEffectComponent *>(component), "Spark" },
        { !!dynamic_cast<const RotateEffectComponent *>(component), "Rotate" },
        { !!dynamic_cast<const MoveEffectComponent *>(component), "Move" },
        { !!dynamic_cast<const ColorEffectComponent *>(component), "Color" },
        { !!dynamic_cast<const UnderlineEffectComponent *>(component), "Underline" },
        { !!dynamic_cast<const HighlightEffectComponent *>(component), "Highlight" },
        { !!dynamic_cast<const BoldEffectComponent *>(component), "Bold" },
        { !!dynamic_cast<const StrikeoutEffectComponent *>(component), "Strikeout" },
        { !!dynamic_cast<const ItalicEffectComponent *>(component), "Italic" },
    };
    for (const auto &kind : kinds) {
        if (kind.first)
            return QString::fromLatin1(kind.second);
    }
    // Kept apart from "null", so that a component of an unlisted class is not mistaken for a
    // refusal by the factory.
    return QStringLiteral("other");
}

// One picture element with one effect (id 7) on a white page, and the engine as the factory.
struct OneEffect
{
    // The attributes go into effect 7 of picture element 1. A case may pass another style, but the
    // expected values in the tables below are worked out from the default one. The picture file is
    // written before the page is shown, so the resource is in place by then.
    explicit OneEffect(const QString &attributes, const QString &style = QLatin1String(kStyle))
        : stage(layerWith(picture(1, style, eff(7, attributes))), 400, 300)
    {
        stage.writePicture(QStringLiteral("pic"), QSize(4, 4));
        stage.show();
    }

    ElementItem *item() const { return stage.item(1); }
    // Looks the effect up in the element again on each call, so nothing is cached between the
    // component and the element.
    Effect effect() const { return EffectList(stage.element(1)).effectById(7); }
    // Made as the engine makes them: with the duration given, or the effect's own.
    std::unique_ptr<EffectComponent> make(int duration = -1)
    {
        // The caller owns the component. In the cases it is declared after the fixture and
        // therefore destroyed before the item and the scene it works on.
        std::unique_ptr<EffectComponent> component(factory.create(item(), effect()));
        // Zero is a real length and is passed on; a negative value leaves the component with the
        // length the factory gave it. The null test matters for effects the factory refuses.
        if (component && duration >= 0)
            component->setDuration(duration);
        return component;
    }

    // Must stay above the factory: members are built in order of declaration, and the factory is
    // given the address of this page's scene.
    StagePage stage;
    EffectComponentManager factory { &stage.scene };
};

// The colours of the points of a rendered scene: "x,y:colour" separated by spaces.
QString colourDifferences(const QImage &canvas, const QString &expected)
{
    QStringList wrong;
    for (const QString &entry : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList at = entry.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(','));
        const QColor want(entry.section(QLatin1Char(':'), 1));
        const QColor got = canvas.pixelColor(at.at(0).toInt(), at.at(1).toInt());
        // Blending rounds, so each channel may be off by two. Green at half opacity over white
        // gives 127.5 for red and blue, which is compared with 128 in #80ff80.
        const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
        if (!near(got.red(), want.red()) || !near(got.green(), want.green())
            || !near(got.blue(), want.blue()))
            wrong << QStringLiteral("%1 is %2").arg(entry, got.name());
    }
    return wrong.join(QStringLiteral("; "));
}

// Paints the scene one to one: source and target rectangles are equal, so a scene coordinate is
// also the pixel coordinate used in the expected colours.
QImage render(QGraphicsScene &scene, const QSize &size)
{
    QImage canvas(size, QImage::Format_ARGB32);
    // Black is neither the page's white nor the picture's green, so a point the scene did not
    // paint stands out.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    scene.render(&painter, QRectF(QPointF(), size), QRectF(QPointF(), size));
    return canvas;
}

// A table element of 200 x 100 at (10, 10), its green picture stretched over it, with a wipe.
struct WipeStage
{
    // The duration is 1000, so a time in milliseconds is also the share of the wipe in
    // thousandths: 500 is half the element, an edge at x = 110 for a wipe to the right. The
    // component is made last, for the item of the page already shown.
    explicit WipeStage(const QString &direction, int alpha = 100)
        : stage(layerWith(element(
                    QStringLiteral("table"), 1,
                    QStringLiteral("alpha=\"%1\" x=\"10\" y=\"10\" width=\"200\" height=\"100\"")
                        .arg(alpha),
                    eff(7,
                        QStringLiteral("type=\"in\" action=\"wipe\" duration=\"1000\" "
                                       "direction=\"%1\"")
                            .arg(direction)),
                    QStringLiteral("res=\"tbl\""))),
                220, 120)
    {
        // Qt::green is full green, #00ff00. The colour name for it in the expected values is
        // "lime", because the name "green" means a darker colour.
        stage.writePicture(QStringLiteral("tbl"), QSize(4, 4), Qt::green);
        stage.show();
        wipe.reset(factory.create(stage.item(1), EffectList(stage.element(1)).effectById(7)));
    }

    QImage picture() { return render(stage.scene, QSize(220, 120)); }

    StagePage stage;
    EffectComponentManager factory { &stage.scene };
    // Declared last so that it is destroyed first, while its item, scene and factory still exist.
    std::unique_ptr<EffectComponent> wipe;
};

} // namespace

// Qt Test calls the private slots as cases and runs a case once for each row of the slot with the
// same name and the ending _data. Every case builds its own page, so no item state passes from one
// row to the next.
class EffectComponentsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after the last case. The pages, components and performers are local to the cases, so
    // they are gone before the engine is shut down.
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }

    void factoryTable_data();
    void factoryTable();
    void animatedValues_data();
    void animatedValues();
    void endPictureWithoutSound_data();
    void endPictureWithoutSound();
    void restoreUndoesOnce_data();
    void restoreUndoesOnce();
    void pausedAnimationWaits();

    void wipeReveals_data();
    void wipeReveals();
    void wipeIgnoresTimesOutsideAndRestoresEachTime();
    void wipeKeepsTheClipAroundIt();

    void performerRestartsTheSameComponent();
    void performerEndsOnTheClock_data();
    void performerEndsOnTheClock();
    void performerRunsByTheWallClock();
    void performerWithoutEffect_data();
    void performerWithoutEffect();

    void repeatSound_data();
    void repeatSound();
    void soundRestartsWithTheSamePlayer();
    void missingSoundMeansNoSound_data();
    void missingSoundMeansNoSound();

private:
    // Lives as long as the test object, so the sound cases share one tone file. A case that wants
    // sound must point its courseware's resource root here.
    QTemporaryDir m_tones;
};

// A failure here keeps the cases from running at all, which is better than sound cases failing one
// by one for lack of a file or an engine. The file name without its ending is the resource id
// "snd" used in the effects.
void EffectComponentsTest::initTestCase()
{
    QVERIFY(m_tones.isValid());
    QString error;
    QVERIFY2(MediaFiles::tone(m_tones.filePath("snd.wav"), 440, 2.0, &error), qPrintable(error));
    QVERIFY(kiv::MediaEngine::init(QString()));
}

// Lists which class is expected for a category, a kind, the item type and a letter range. Letters
// matter for fades on text: text with letters gets TextFade, while an image with letters still
// gets the plain fade. Spark goes by the item alone, so text without letters already gets
// TextSpark. The last rows hold pairs for which no component may be made.
void EffectComponentsTest::factoryTable_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("onText");
    QTest::addColumn<bool>("letters");
    QTest::addColumn<QString>("expected");
    using K = kiv::Effect::Kind;
    const struct
    {
        int category, kind;
        bool onText, letters;
        const char *expected;
    } rows[] = {
        { 0, K::FadeIn, false, false, "FadeIn" },
        { 0, K::FadeIn, false, true, "FadeIn" },
        { 0, K::FadeIn, true, false, "FadeIn" },
        { 0, K::FadeIn, true, true, "TextFade" },
        { 0, K::FadeInAtOnce, false, true, "FadeIn" },
        { 0, K::FadeInAtOnce, true, true, "TextFade" },
        { 0, K::WipeIn, true, false, "Wipe" },
        { 0, K::ZoomIn, false, false, "FadeZoomIn" },
        { 0, K::Typewriter, true, false, "Typewrite" },
        { 0, K::TextFill, true, true, "TextFill" },
        { 1, K::FadeOut, false, true, "FadeOut" },
        { 1, K::FadeOut, true, false, "FadeOut" },
        { 1, K::FadeOut, true, true, "TextFade" },
        { 1, K::FadeOutAtOnce, true, false, "FadeOut" },
        { 1, K::FadeOutAtOnce, true, true, "TextFade" },
        { 1, K::ZoomOut, true, false, "Zoom" },
        { 2, K::Spark, false, true, "Spark" },
        { 2, K::Spark, true, false, "TextSpark" },
        { 2, K::Rotation, true, false, "Rotate" },
        { 2, K::Move, false, false, "Move" },
        { 2, K::TextColourChange, true, true, "Color" },
        { 2, K::TextUnderline, true, true, "Underline" },
        { 2, K::TextHighlight, true, true, "Highlight" },
        { 2, K::TextBold, false, false, "Bold" },
        { 2, K::TextStrikeOut, true, false, "Strikeout" },
        { 2, K::TextItalic, true, true, "Italic" },
        // Kinds of another category, and numbers that are no kind.
        { 0, K::FadeOut, false, false, "null" },
        { 0, K::Rotation, true, false, "null" },
        { 1, K::FadeIn, false, false, "null" },
        { 1, K::Spark, true, false, "null" },
        { 2, K::FadeIn, true, true, "null" },
        { 2, K::ZoomOut, false, false, "null" },
        { 0, K::None, false, false, "null" },
        { 2, K::Unset, true, false, "null" },
        { 2, 19, false, false, "null" },
        { 3, K::Spark, false, false, "null" },
    };
    // The row name is put together from the inputs, so two rows with the same inputs would carry
    // the same name.
    for (const auto &row : rows)
        QTest::addRow("%d/%d on %s%s", row.category, row.kind, row.onText ? "text" : "image",
                      row.letters ? " with letters" : "")
            << row.category << row.kind << row.onText << row.letters
            << QString::fromLatin1(row.expected);
}

// Builds the effect model directly instead of from XML, which lets the table use categories and
// kinds that are not valid, such as kind 19 or category 3.
void EffectComponentsTest::factoryTable()
{
    QFETCH(int, category);
    QFETCH(int, kind);
    QFETCH(bool, onText);
    QFETCH(bool, letters);
    QFETCH(QString, expected);
    // Element 1 is a picture without an effect of its own, and element 2 is a text. Its five
    // letters leave room for the range from 1 to 3 used below.
    StagePage stage(layerWith(picture(1, QLatin1String(kStyle), QString())
                              + QStringLiteral("<text id=\"2\"><style alpha=\"100\" "
                                               "width=\"100\" height=\"40\"/><content>"
                                               "<![CDATA[<p>Hello</p>]]></content></text>")));
    stage.show();
    EffectComponentManager factory(&stage.scene);
    // The effect handed to the factory is built on this object's address, so the model is declared
    // before the component and outlives it.
    kiv::Effect model(77);
    model.type = category;
    model.action = kind;
    // A range of 0 to 0 stands for no letters; 1 to 3 picks out part of the text.
    model.startLetter = letters ? 1 : 0;
    model.endLetter = letters ? 3 : 0;
    std::unique_ptr<EffectComponent> component(
        factory.create(stage.item(onText ? 2 : 1), Effect(&model)));
    QCOMPARE(className(component.get()), expected);
    // Without an item the factory must answer null, also for a kind it would otherwise accept.
    QCOMPARE(factory.create(nullptr, Effect(&model)), nullptr);
}

// Each row gives an effect, a length, a time and the item values expected at that time. The start
// values come from the default style: opacity 0.8, rotation 30 and position (100, 50).
void EffectComponentsTest::animatedValues_data()
{
    QTest::addColumn<QString>("effect");
    // The component's running length as the engine or a performer sets it; -1 keeps it.
    QTest::addColumn<int>("duration");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("expected");
    const QString fadeIn = QStringLiteral("type=\"in\" action=\"fade\" duration=\"1000\"");
    const QString rotate = QStringLiteral("type=\"stress\" action=\"rotation\" duration=\"1000\" "
                                          "rotation=\"360\" direction=\"anticlockwise\"");
    // The points are child elements, so this text ends the opening tag itself, adds them, closes
    // effect 7 and leaves an effect 99 open to take whatever the fixture writes after the
    // attributes. The marker stands before the end of the tag so that a row can add attributes
    // there.
    const QString straight = QStringLiteral("type=\"stress\" action=\"move\" duration=\"1000\" "
                                            "moveType=\"0\"%1><points><point x=\"100\" "
                                            "y=\"40\"/></points></eff><eff id=\"99\" ");
    const QString steps = QStringLiteral("type=\"stress\" action=\"move\" duration=\"1000\" "
                                         "moveType=\"1\"><customPoints value=\"0,0|10,0|20,0|"
                                         "30,0\"/></eff><eff id=\"99\" ");
    // A quarter of the way from 0 to the element's own opacity: 0.8 * 0.25 = 0.2. Fading to 1
    // instead would give 0.25.
    QTest::newRow("fade in at a quarter")
        << fadeIn << 1000 << qint64(250) << "opacity=0.2 visible=1";
    // The effect itself has length 0, but the component is told to run for 100, so time 50 is half
    // way: 0.8 * 0.5 = 0.4.
    QTest::newRow("fade in of no time runs over the span")
        << "type=\"in\" action=\"fade\" duration=\"0\"" << 100 << qint64(50) << "opacity=0.4";
    QTest::newRow("triggered appear shows at once")
        << "type=\"in\" action=\"fade\" duration=\"0\" purpose=\"trigger\"" << 0 << qint64(0)
        << "opacity=0.8 visible=1";
    // The fade ends at 0.01, not at 0. At three quarters that gives 0.8 - 0.79 * 0.75 = 0.2075,
    // where a fade to 0 would give 0.2.
    QTest::newRow("fade out at three quarters")
        << "type=\"out\" action=\"fade\" duration=\"1000\"" << 1000 << qint64(750)
        << "opacity=0.2075 visible=1";
    // With no length the item is hidden at time 0 while its opacity stays at 0.8. Going to the
    // end, tested further down, also lowers the opacity to 0.01.
    QTest::newRow("triggered disappear hides at once")
        << "type=\"out\" action=\"fade\" duration=\"0\" purpose=\"trigger\"" << 0 << qint64(0)
        << "opacity=0.8 visible=0";
    // The turn is added to the element's own angle: 30 - 360 / 2 = -150. The full turn ends at
    // -330 and is not brought back into the range from 0 to 360.
    QTest::newRow("rotate anticlockwise at half") << rotate << -1 << qint64(500) << "rotation=-150";
    QTest::newRow("rotate anticlockwise at the end")
        << rotate << -1 << qint64(1000) << "rotation=-330";
    QTest::newRow("rotate clockwise at half")
        << "type=\"stress\" action=\"rotation\" duration=\"1000\" rotation=\"90\" "
           "direction=\"clockwise\""
        << -1 << qint64(500) << "rotation=75";
    // The time within the run counts: 1500 is 500 into the second run, which gives the same angle
    // as the half-way row.
    QTest::newRow("a repeat runs the period again")
        << rotate + QStringLiteral(" repeatCount=\"2\"") << -1 << qint64(1500) << "rotation=-150";
    // Time 2000 is a multiple of the 1000 ms period and so falls on the start of a run, which
    // shows the element's own angle of 30 and not the end angle of -330.
    QTest::newRow("a whole period changes nothing")
        << rotate + QStringLiteral(" repeatCount=\"2\"") << -1 << qint64(2000) << "rotation=30";
    // With a period of 0 there is no time within a run to work out, so the component has to treat
    // this case apart; it shows the end angle, 30 - 360.
    QTest::newRow("a repeat of no period sets the time")
        << "type=\"stress\" action=\"rotation\" duration=\"0\" rotation=\"360\" repeatCount=\"1\""
        << -1 << qint64(0) << "rotation=-330";
    // A spark goes from the element's opacity down to 0 at half time and back up. At a quarter it
    // is half way down: 0.8 * 0.5 = 0.4.
    QTest::newRow("spark at its darkest")
        << "type=\"stress\" action=\"spark\" duration=\"1000\"" << -1 << qint64(500) << "opacity=0";
    QTest::newRow("spark at a quarter") << "type=\"stress\" action=\"spark\" duration=\"1000\""
                                        << -1 << qint64(250) << "opacity=0.4";
    QTest::newRow("zoom out at half") << "type=\"out\" action=\"zoom\" duration=\"1000\"" << 1000
                                      << qint64(500) << "scale=0.5 visible=1 opacity=0.8";
    // The scale reaches 0 before the length is over, so the shrinking is not spread evenly over
    // the whole run.
    QTest::newRow("zoom out gone at nine tenths")
        << "type=\"out\" action=\"zoom\" duration=\"1000\"" << 1000 << qint64(900) << "scale=0";
    // The opacity is half of 0.8, but the scale is already above 1. It passes the normal size and
    // comes back to 1 by the end.
    QTest::newRow("fade-zoom in at half") << "type=\"in\" action=\"zoom\" duration=\"1000\"" << 1000
                                          << qint64(500) << "scale=1.1 opacity=0.4 visible=1";
    // By default the point is an offset from the element: half of (100, 40) added to (100, 50) is
    // (150, 70).
    QTest::newRow("move towards the point, from the element")
        << straight.arg(QString()) << 1000 << qint64(500) << "x=150 y=70";
    // With endPosType 1 the same point is a position on the page. The way from (100, 50) to (100,
    // 40) is half done at (100, 45).
    QTest::newRow("move to the point itself")
        << straight.arg(QStringLiteral(" endPosType=\"1\"")) << 1000 << qint64(500) << "x=100 y=45";
    // A reversed move takes twice the length it is given: it stands on the full offset at 1000 and
    // is back at the origin at 2000.
    QTest::newRow("move back when reversed, at the turn")
        << straight.arg(QStringLiteral(" isReverse=\"true\"")) << 1000 << qint64(1000)
        << "x=200 y=90";
    QTest::newRow("move back when reversed, at the end")
        << straight.arg(QStringLiteral(" isReverse=\"true\"")) << 1000 << qint64(2000)
        << "x=100 y=50";
    // Moving by steps jumps between the listed offsets without values in between. Of the offsets
    // 0, 10, 20 and 30 the item stands on 20 here, where an even movement would give 18.
    QTest::newRow("move by steps at 0.6 stands on the third")
        << steps << 1000 << qint64(600) << "x=120 y=50";
    QTest::newRow("move by steps at the end stands on the last")
        << steps << 1000 << qint64(1000) << "x=130 y=50";
}

void EffectComponentsTest::animatedValues()
{
    QFETCH(QString, effect);
    QFETCH(int, duration);
    QFETCH(qint64, time);
    QFETCH(QString, expected);
    OneEffect fixture(effect);
    std::unique_ptr<EffectComponent> component = fixture.make(duration);
    QVERIFY(component);
    // The argument is false to start without sound, so the null player checked at the end shows
    // that moving the time does not bring up a player either.
    component->start(false);
    // The event loop is not entered between this call and the checks, so the running animation
    // cannot move past the time set here.
    component->setCurrentTime(time);
    const QString wrong = differences(fixture.item(), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(component->state(), int(EffectComponent::Running));
    QCOMPARE(component->soundPlayer(), nullptr);
}

// The values an item must have once the effect is over. The sound resource is added to every row,
// so the check for no player is made on effects that do name one.
void EffectComponentsTest::endPictureWithoutSound_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("expected");
    const QString sound = QStringLiteral(" res=\"snd\"");
    QTest::newRow("fade in") << "type=\"in\" action=\"fade\" duration=\"1000\"" + sound
                             << "opacity=0.8 visible=1";
    QTest::newRow("fade out") << "type=\"out\" action=\"fade\" duration=\"1000\"" + sound
                              << "opacity=0.01 visible=0";
    QTest::newRow("triggered disappear")
        << "type=\"out\" action=\"fade\" duration=\"0\" purpose=\"trigger\"" + sound
        << "opacity=0.01 visible=0";
    QTest::newRow("rotate") << "type=\"stress\" action=\"rotation\" duration=\"800\" "
                               "rotation=\"90\" direction=\"clockwise\""
            + sound << "rotation=120";
    QTest::newRow("spark") << "type=\"stress\" action=\"spark\" duration=\"800\"" + sound
                           << "opacity=0.8";
    // A zoomed-out item is hidden but gets its scale and opacity back, so showing it later gives
    // the element at its normal size.
    QTest::newRow("zoom out is hidden at its size")
        << "type=\"out\" action=\"zoom\" duration=\"800\"" + sound
        << "visible=0 scale=1 opacity=0.8";
    QTest::newRow("fade-zoom in") << "type=\"in\" action=\"zoom\" duration=\"800\"" + sound
                                  << "visible=1 scale=1 opacity=0.8";
    QTest::newRow("move") << "type=\"stress\" action=\"move\" duration=\"800\" moveType=\"0\""
            + sound + "><points><point x=\"-20\" y=\"30\"/></points></eff><eff id=\"99\" "
                          << "x=80 y=80";
    QTest::newRow("wipe") << "type=\"in\" action=\"wipe\" duration=\"800\" direction=\"up\"" + sound
                          << "opacity=0.8 visible=1";
}

void EffectComponentsTest::endPictureWithoutSound()
{
    QFETCH(QString, effect);
    QFETCH(QString, expected);
    OneEffect fixture(effect);
    // An opacity no row expects. A row that lists an opacity passes only if going to the end
    // really sets it.
    fixture.item()->setOpacity(0.3);
    std::unique_ptr<EffectComponent> component = fixture.make();
    // Called without a start before it: a component must be able to show its end picture straight
    // from the stopped state.
    component->gotoEnd();
    const QString wrong = differences(fixture.item(), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(component->state(), int(EffectComponent::Stopped));
    QCOMPARE(component->soundPlayer(), nullptr);
    // Matters for the wipe, whose clip is a graphics effect on the item and must not stay behind.
    QCOMPARE(fixture.item()->graphicsEffect(), nullptr);
}

// Restoring puts the item back to before the effect: an entrance leaves it hidden at opacity 0.01,
// an exit leaves it shown at 0.8, and a stress effect gives back the element's own angle, opacity
// or position.
void EffectComponentsTest::restoreUndoesOnce_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fade in hides") << "type=\"in\" action=\"fade\" duration=\"500\""
                                   << "opacity=0.01 visible=0";
    QTest::newRow("fade out shows") << "type=\"out\" action=\"fade\" duration=\"500\""
                                    << "opacity=0.8 visible=1";
    QTest::newRow("rotate turns back") << "type=\"stress\" action=\"rotation\" duration=\"500\""
                                       << "rotation=30";
    QTest::newRow("spark shows") << "type=\"stress\" action=\"spark\" duration=\"500\""
                                 << "opacity=0.8";
    QTest::newRow("zoom out shows at its size") << "type=\"out\" action=\"zoom\" duration=\"500\""
                                                << "visible=1 opacity=0.8 scale=1";
    QTest::newRow("fade-zoom in hides") << "type=\"in\" action=\"zoom\" duration=\"500\""
                                        << "visible=0 opacity=0.01 scale=1";
    QTest::newRow("move goes back to the origin")
        << "type=\"stress\" action=\"move\" duration=\"500\" moveType=\"0\"><points><point "
           "x=\"50\" y=\"50\"/></points></eff><eff id=\"99\" "
        << "x=100 y=50";
}

void EffectComponentsTest::restoreUndoesOnce()
{
    QFETCH(QString, effect);
    QFETCH(QString, expected);
    OneEffect fixture(effect);
    std::unique_ptr<EffectComponent> component = fixture.make();
    // There is nothing to undo until the component has been started; the restore itself clears the
    // flag again.
    QVERIFY(!component->canRestore());
    component->start(false);
    component->setCurrentTime(250);
    QVERIFY(component->canRestore());
    component->restore();
    QString wrong = differences(fixture.item(), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(!component->canRestore());
    QCOMPARE(component->state(), int(EffectComponent::Stopped));
    // A second restore has nothing left to undo.
    ElementItem *item = fixture.item();
    // These values differ from the ones any row expects, so a second restore that wrote to the
    // item would show up in the comparison.
    item->setOpacity(0.5);
    item->setVisible(true);
    item->setRotation(77);
    item->setScale(2);
    item->setPos(1, 2);
    component->restore();
    wrong = differences(item, QStringLiteral("opacity=0.5 visible=1 rotation=77 scale=2 x=1 y=2"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Checks that the pause reaches the Qt animation inside the component and not just the component's
// state, and that both resume and start continue from the paused time.
void EffectComponentsTest::pausedAnimationWaits()
{
    OneEffect fixture(QStringLiteral("type=\"stress\" action=\"rotation\" duration=\"400\" "
                                     "rotation=\"360\" direction=\"clockwise\""));
    std::unique_ptr<EffectComponent> component = fixture.make();
    component->start(false);
    component->setCurrentTime(100);
    component->pause();
    QCOMPARE(component->state(), int(EffectComponent::Paused));
    // The cast is unchecked. It holds because the rotation component is a variant-based one, and
    // it gives access to the inner animation.
    auto *animated = static_cast<VariantEffectComponent *>(component.get());
    QCOMPARE(animated->animation()->state(), QAbstractAnimation::Paused);
    // While another animation runs to its end, the paused one does not move on by itself.
    QVariantAnimation other;
    other.setStartValue(0);
    other.setEndValue(1);
    other.setDuration(40);
    // The spy is set up before the start so that the finished signal cannot be missed. Waiting on
    // it runs the event loop, which would also move the first animation if it were not paused.
    QSignalSpy otherDone(&other, &QAbstractAnimation::finished);
    other.start();
    QVERIFY(otherDone.wait(kWaitMs));
    QCOMPARE(animated->animation()->currentTime(), 100);
    // 100 of 400 ms is a quarter turn: 30 + 90 = 120.
    QCOMPARE(fixture.item()->rotation(), 120.0);
    component->resume();
    QCOMPARE(component->state(), int(EffectComponent::Running));
    QCOMPARE(animated->animation()->state(), QAbstractAnimation::Running);
    // Starting a paused one goes on from where it stood.
    component->pause();
    component->start(false);
    // An exact comparison works because the event loop has not run since the resume, so no
    // animation step came in between.
    QCOMPARE(animated->animation()->currentTime(), 100);
}

// The points lie close to both sides of the expected edge, so a wipe that runs the wrong way or is
// off by more than a few pixels is caught. For half way to the right the edge is at x = 10 + 100 =
// 110, between the points at 105 and 115.
void EffectComponentsTest::wipeReveals_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("time");
    QTest::addColumn<QString>("expected");
    // The element covers (10, 10) to (210, 110); its centre is (110, 60).
    QTest::newRow("right at half")
        << "right" << 100 << 500 << "20,60:lime 105,60:lime 115,60:white 200,60:white";
    QTest::newRow("left at half") << "left" << 100 << 500
                                  << "20,60:white 105,60:white 115,60:lime 200,60:lime";
    QTest::newRow("down at half") << "down" << 100 << 500
                                  << "110,20:lime 110,55:lime 110,65:white 110,100:white";
    QTest::newRow("up at half") << "up" << 100 << 500
                                << "110,20:white 110,55:white 110,65:lime 110,100:lime";
    QTest::newRow("right at the start") << "right" << 100 << 0 << "20,60:white 110,60:white";
    QTest::newRow("right at the end") << "right" << 100 << 1000 << "20,60:lime 200,100:lime";
    // A quarter of the time is a 90 degree sector around the centre (110, 60). The three green
    // points lie in the upper right part, two of them close to its borders; the white ones lie in
    // the other three parts.
    QTest::newRow("clockwise at a quarter: twelve to three")
        << "clockwise" << 100 << 250
        << "140,30:lime 115,15:lime 190,55:lime 80,30:white 140,90:white 80,90:white";
    QTest::newRow("anticlockwise at a quarter: twelve to nine")
        << "anticlockwise" << 100 << 250
        << "80,30:lime 105,15:lime 30,55:lime 140,30:white 140,90:white 80,90:white";
    // A direction the wipe does not know has no partial picture: the item stays unpainted up to
    // 999 and appears whole at 1000.
    QTest::newRow("another direction paints nothing")
        << "diagonal" << 100 << 999 << "20,20:white 110,60:white 200,100:white";
    QTest::newRow("another direction shows all at the end")
        << "diagonal" << 100 << 1000 << "20,20:lime 110,60:lime 200,100:lime";
    // Half opacity mixes green with the white page to #80ff80, so the wipe must paint the item
    // with its opacity and not as a solid picture.
    QTest::newRow("the revealed part at the element's alpha")
        << "right" << 50 << 500 << "20,60:#80ff80 200,60:white";
    QTest::newRow("outside the element nothing changes") << "right" << 100 << 1000 << "5,5:white";
}

void EffectComponentsTest::wipeReveals()
{
    QFETCH(QString, direction);
    QFETCH(int, alpha);
    QFETCH(int, time);
    QFETCH(QString, expected);
    WipeStage fixture(direction, alpha);
    fixture.wipe->start(false);
    fixture.wipe->setCurrentTime(time);
    const QString wrong = colourDifferences(fixture.picture(), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // A stop takes the clip away and shows the item whole.
    fixture.wipe->stop(false);
    QCOMPARE(fixture.stage.item(1)->graphicsEffect(), nullptr);
    const QString whole = colourDifferences(fixture.picture(),
                                            alpha == 100 ? QStringLiteral("200,100:lime")
                                                         : QStringLiteral("200,100:#80ff80"));
    QVERIFY2(whole.isEmpty(), qPrintable(whole));
}

void EffectComponentsTest::wipeIgnoresTimesOutsideAndRestoresEachTime()
{
    WipeStage fixture(QStringLiteral("right"));
    auto *wipe = static_cast<WipeEffectComponent *>(fixture.wipe.get());
    wipe->start(false);
    wipe->setCurrentTime(500);
    // Valid times run from 0 to 1000. The last value does not fit into 32 bits; cut down to an int
    // it would become 0, a valid time, and the wipe would jump to its start instead of staying at
    // 500.
    for (qint64 outside : { qint64(-1), qint64(1001), qint64(1) << 40 }) {
        wipe->setCurrentTime(outside);
        QCOMPARE(wipe->graphicsEffect()->currentTime(), 500);
    }
    const QString half
        = colourDifferences(fixture.picture(), QStringLiteral("20,60:lime 200,60:white"));
    QVERIFY2(half.isEmpty(), qPrintable(half));
    // Another graphics effect on the item takes the wipe's place; the wipe lets it be.
    fixture.stage.item(1)->setGraphicsEffect(new QGraphicsOpacityEffect);
    QVERIFY(!wipe->graphicsEffect());
    wipe->setCurrentTime(700);
    wipe->stop(true);
    QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(fixture.stage.item(1)->graphicsEffect()));
    fixture.stage.item(1)->setGraphicsEffect(nullptr);

    ElementItem *item = fixture.stage.item(1);
    wipe->restore();
    QVERIFY(!item->isVisible());
    // Unlike the animated components, a wipe can still be restored after a restore. The item is
    // shown again by hand and the second call has to hide it once more.
    QVERIFY(wipe->canRestore());
    item->setVisible(true);
    item->setOpacity(1.0);
    wipe->restore();
    QVERIFY(!item->isVisible());
    QCOMPARE(item->opacity(), 0.01);
}

// Paints with its own painter instead of the shared helper, because the clip has to be set before
// the scene is rendered.
void EffectComponentsTest::wipeKeepsTheClipAroundIt()
{
    // A parent that clips its children, or a view showing part of the page, has clipped the
    // painter already: the revealed band stays inside that clip.
    WipeStage fixture(QStringLiteral("right"));
    fixture.wipe->start(false);
    // At 800 the revealed band reaches x = 10 + 160 = 170. The point at 150 is inside the band but
    // outside the painter's clip, so it must stay black; a wipe that replaced the clip would paint
    // it green.
    fixture.wipe->setCurrentTime(800);
    QImage canvas(220, 120, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setClipRect(0, 0, 110, 120);
    fixture.stage.scene.render(&painter, QRectF(0, 0, 220, 120), QRectF(0, 0, 220, 120));
    painter.end();
    const QString wrong = colourDifferences(
        canvas, QStringLiteral("20,60:lime 105,60:lime 150,60:black 200,60:black"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Starting the same effect again must reuse the component, set it back to 0 and count from the new
// start. The clock moves only where the case moves it, while the performer's timer runs in real
// time and picks up the new value on its next step.
void EffectComponentsTest::performerRestartsTheSameComponent()
{
    OneEffect fixture(QStringLiteral("type=\"in\" action=\"wipe\" duration=\"1000\" "
                                     "direction=\"down\" purpose=\"trigger\" res=\"snd\""));
    fixture.stage.lesson.courseware.setResourceRootDir(m_tones.path());
    FrozenClock clock;
    EffectPerformer performer(&fixture.factory, fixture.item());
    // Set before the start, so that the start time and the later steps are read from the same
    // clock.
    performer.setTimeSource(clock.source());
    performer.start(7);
    auto *first = static_cast<WipeEffectComponent *>(performer.component());
    QVERIFY(first);
    QCOMPARE(performer.state(), int(EffectComponent::Running));
    QCOMPARE(first->duration(), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(performer.isSoundPlaying(), kWaitMs);
    clock.now += 400;
    QTRY_COMPARE_WITH_TIMEOUT(first->graphicsEffect()->currentTime(), 400, kWaitMs);

    performer.start(7);
    QCOMPARE(performer.component(), first);
    QCOMPARE(first->graphicsEffect()->currentTime(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(performer.isSoundPlaying(), kWaitMs);
    clock.now += 100;
    // 100 and not 500: the 400 ms of the first run must not be counted in the second.
    QTRY_COMPARE_WITH_TIMEOUT(first->graphicsEffect()->currentTime(), 100, kWaitMs);
    QCOMPARE(performer.effectId(), 7);
    QCOMPARE(performer.effectValue(), int(kiv::Effect::WipeIn));
    QCOMPARE(performer.effectType(), 0);
    QCOMPARE(performer.elementId(), 1);

    performer.stop();
    QCOMPARE(performer.state(), int(EffectComponent::Stopped));
    QVERIFY(!performer.isSoundPlaying());
    // The timer is a child of the performer. If it stayed active after a stop, it would go on
    // stepping a stopped component.
    QVERIFY(!performer.findChild<QTimer *>()->isActive());
}

// An effect ends at the first time past its total length, not on it. With 300 ms, one repeat and a
// way back, the total is 300 * 2 * 2 = 1200, so it still runs at 1200 and ends at 1201. A length
// of 0 ends at 1 by the same rule.
void EffectComponentsTest::performerEndsOnTheClock_data()
{
    QTest::addColumn<QString>("effect");
    // The first elapsed time that ends it.
    QTest::addColumn<qint64>("elapsed");
    QTest::newRow("no duration, on the first step after the start")
        << "type=\"in\" action=\"wipe\" duration=\"0\" direction=\"up\" purpose=\"trigger\""
        << qint64(1);
    QTest::newRow("past a repeated run")
        << "type=\"in\" action=\"wipe\" duration=\"300\" repeatCount=\"1\" isReverse=\"true\" "
           "direction=\"up\" purpose=\"trigger\""
        << qint64(1201);
}

void EffectComponentsTest::performerEndsOnTheClock()
{
    QFETCH(QString, effect);
    QFETCH(qint64, elapsed);
    OneEffect fixture(effect);
    FrozenClock clock;
    EffectPerformer performer(&fixture.factory, fixture.item());
    performer.setTimeSource(clock.source());
    // Hidden first, so that the visible item checked at the end is the work of the effect.
    fixture.item()->setVisible(false);
    performer.start(7);
    QCOMPARE(performer.component()->duration(), fixture.effect().totalDuration());
    // One millisecond short of the end it still runs.
    clock.now += elapsed - 1;
    // The clock has already moved when the spy is set up, so the step it waits for has seen the
    // new time. Checking the state without a step would pass whatever the performer does.
    QSignalSpy steps(performer.findChild<QTimer *>(), &QTimer::timeout);
    QVERIFY(steps.wait(kWaitMs));
    QCOMPARE(performer.state(), int(EffectComponent::Running));
    clock.now += 1;
    QTRY_COMPARE_WITH_TIMEOUT(performer.state(), int(EffectComponent::Stopped), kWaitMs);
    QVERIFY(!performer.findChild<QTimer *>()->isActive());
    QCOMPARE(fixture.item()->graphicsEffect(), nullptr);
    const QString wrong = differences(fixture.item(), QStringLiteral("visible=1 opacity=0.8"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// No time source is set here, so this covers the performer's own clock. Only the order of the
// states is checked, as the exact moment of the end depends on the machine.
void EffectComponentsTest::performerRunsByTheWallClock()
{
    OneEffect fixture(QStringLiteral("type=\"in\" action=\"wipe\" duration=\"100\" "
                                     "direction=\"up\" purpose=\"trigger\""));
    EffectPerformer performer(&fixture.factory, fixture.item());
    performer.start(7);
    QCOMPARE(performer.state(), int(EffectComponent::Running));
    QTRY_COMPARE_WITH_TIMEOUT(performer.state(), int(EffectComponent::Stopped), kWaitMs);
    QCOMPARE(fixture.item()->graphicsEffect(), nullptr);
}

void EffectComponentsTest::performerWithoutEffect_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("effectId");
    QTest::newRow("an id the element lacks") << "type=\"in\" action=\"fade\" duration=\"100\"" << 8;
    QTest::newRow("a kind nothing plays")
        << "type=\"in\" action=\"rotation\" duration=\"100\"" << 7;
}

// A performer that found nothing to play reports the effect type as -1, because 0 is a real type,
// and creates no timer. The other calls must then be harmless and leave the item as it was.
void EffectComponentsTest::performerWithoutEffect()
{
    QFETCH(QString, effect);
    QFETCH(int, effectId);
    OneEffect fixture(effect);
    EffectPerformer performer(&fixture.factory, fixture.item());
    performer.start(effectId);
    QCOMPARE(performer.component(), nullptr);
    QCOMPARE(performer.state(), 0);
    QCOMPARE(performer.effectId(), 0);
    QCOMPARE(performer.effectType(), -1);
    QVERIFY(!performer.findChild<QTimer *>());
    performer.gotoEnd();
    performer.restore();
    performer.stop();
    const QString wrong = differences(fixture.item(), QStringLiteral("visible=1 opacity=0.8"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void EffectComponentsTest::repeatSound_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("played");
    // Runs of 1000 ms, two repeats: the sound comes back in the first 200 ms of the second and
    // third run, never on a run's first millisecond.
    const struct
    {
        qint64 time;
        bool played;
    } rows[] = { { 100, false }, { 200, false },  { 900, false },  { 1000, false },
                 { 1001, true }, { 1200, true },  { 1201, false }, { 2000, false },
                 { 2150, true }, { 2250, false }, { 2999, false } };
    for (const auto &row : rows)
        QTest::addRow("%lld", row.time) << row.time << row.played;
}

// Each row uses a new component started without sound, so a player can only come from the time set
// here. Time 2150 is 150 into the third run and plays; 1201 is 201 into the second and is too
// late; 100 lies in the first run, whose sound belongs to the start.
void EffectComponentsTest::repeatSound()
{
    QFETCH(qint64, time);
    QFETCH(bool, played);
    OneEffect fixture(QStringLiteral("type=\"stress\" action=\"spark\" duration=\"1000\" "
                                     "repeatCount=\"2\" isRepeatSound=\"true\" res=\"snd\""));
    fixture.stage.lesson.courseware.setResourceRootDir(m_tones.path());
    // The length covers all three runs of 1000 ms, so every time in the table lies inside it.
    std::unique_ptr<EffectComponent> component = fixture.make(3000);
    component->start(false);
    component->setCurrentTime(time);
    QCOMPARE(component->soundPlayer() != nullptr, played);
}

void EffectComponentsTest::soundRestartsWithTheSamePlayer()
{
    OneEffect fixture(
        QStringLiteral("type=\"stress\" action=\"spark\" duration=\"3000\" res=\"snd\""));
    fixture.stage.lesson.courseware.setResourceRootDir(m_tones.path());
    std::unique_ptr<EffectComponent> component = fixture.make();
    component->start(true);
    kiv::EngineMediaPlayer *player = component->soundPlayer();
    QVERIFY(player);
    // Lets the sound get well past 400 first. A position below 400 after the second call can then
    // only come from playing again from the beginning.
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() > 400, kWaitMs);
    component->playSound();
    QCOMPARE(component->soundPlayer(), player);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() < 400, kWaitMs);
    QVERIFY(component->isSoundPlaying());
    // A soft stop lets the sound go on; a hard one ends it.
    component->stop(false);
    QCOMPARE(component->soundPlayer(), player);
    component->stop(true);
    // The hard stop also gives up the player, so the pointer kept above must not be used from here
    // on.
    QCOMPARE(component->soundPlayer(), nullptr);
    QVERIFY(!component->isSoundPlaying());
}

void EffectComponentsTest::missingSoundMeansNoSound_data()
{
    QTest::addColumn<QString>("resource");
    QTest::newRow("none") << QString();
    QTest::newRow("an id the courseware lacks") << "res=\"nosuch\"";
}

// An effect without a usable sound must still run: at 150 of 300 ms the spark is at its darkest,
// with opacity 0.
void EffectComponentsTest::missingSoundMeansNoSound()
{
    QFETCH(QString, resource);
    OneEffect fixture(QStringLiteral("type=\"stress\" action=\"spark\" duration=\"300\" ")
                      + resource);
    std::unique_ptr<EffectComponent> component = fixture.make();
    component->start(true);
    QCOMPARE(component->soundPlayer(), nullptr);
    QVERIFY(!component->isSoundPlaying());
    component->setCurrentTime(150);
    QCOMPARE(fixture.item()->opacity(), 0.0);
}

// The test class is declared in a source file, so its generated meta-object code has to be
// included after the class at the end of this same file.
QTEST_MAIN(EffectComponentsTest)
#include "tst_effectcomponents.moc"
