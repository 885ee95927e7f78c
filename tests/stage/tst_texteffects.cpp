/*
 * Runs text effects on the letters of a shown text element and reads the outcome back from the
 * editor's character formats. A TextStage builds a page holding one text with one effect, the
 * factory makes the component for it, and operate() leads the component through a written list of
 * steps. Afterwards alphas() and styles() reduce the editor to one mark per letter, to be compared
 * with a row's expected string. Letter positions count from 0, and a hidden letter keeps an alpha
 * of 1 or, for text fill, 3, not 0.
 */
#include "effectfixture.h"

#include "stage/effectcomponentmanager.h"
#include "stage/effects/effectcomponent.h"
#include "stage/effects/effectutility.h"
#include "stage/effects/texteffectcomponents_p.h"

#include "runtime/effectlist.h"
#include "runtime/textelement.h"

#include "textutility.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace kivqplayer;

namespace {

// "Hello world": 11 letters and the paragraph's end, 12 positions.
const char kHello[] = "Hello world";

// Writes the XML of a text element. The words go into a CDATA section unescaped, so a caller can
// pass markup in them, as the scrolling test does to get forty paragraphs. The black colour is
// explicit, which gives the letters a foreground brush to read back.
QString textElement(int id, const QString &words, const QString &effects,
                    const QString &extra = QString(), int height = 60)
{
    return QStringLiteral("<text id=\"%1\" %4><style alpha=\"100\" x=\"10\" y=\"10\" "
                          "width=\"400\" height=\"%5\"/><content><![CDATA[<p><span "
                          "style=\"color:#000000;\">%2</span></p>]]></content><effects>%3"
                          "</effects></text>")
        .arg(id)
        .arg(words, effects, extra)
        .arg(height);
}

int alphaAt(QTextEdit *edit, int position)
{
    const QBrush brush = formatAt(edit, position).foreground();
    // Without a brush of its own a letter is drawn in the default text colour, which counts as
    // opaque.
    return brush.style() == Qt::NoBrush ? 255 : brush.color().alpha();
}

// The foreground alphas of the letters of the first paragraph, joined by spaces.
QString alphas(QTextEdit *edit)
{
    QStringList list;
    // The length of a block includes its end, so Hello world counts 12 and leaves 11 letters.
    const int letters = edit->document()->firstBlock().length() - 1;
    for (int i = 0; i < letters; ++i)
        list << QString::number(alphaAt(edit, i));
    return list.join(QLatin1Char(' '));
}

// Letters by what they show: "u" underlined, "b" bold, "i" italic, "s" struck out, "-" none.
QString styles(QTextEdit *edit)
{
    // One group of marks per letter in the fixed order u, b, i, s, so a bold underlined letter
    // gives ub. The blank after the last group is trimmed before returning.
    QString marks;
    const int letters = edit->document()->firstBlock().length() - 1;
    for (int i = 0; i < letters; ++i) {
        const QTextCharFormat format = formatAt(edit, i);
        QString mark;
        if (format.fontUnderline())
            mark += QLatin1Char('u');
        if (format.fontWeight() >= QFont::Bold)
            mark += QLatin1Char('b');
        if (format.fontItalic())
            mark += QLatin1Char('i');
        if (format.fontStrikeOut())
            mark += QLatin1Char('s');
        marks += (mark.isEmpty() ? QStringLiteral("-") : mark) + QLatin1Char(' ');
    }
    return marks.trimmed();
}

QString repeated(const QString &each, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << each;
    return list.join(QLatin1Char(' '));
}

// One text element with one effect (id 7), shown, and the engine as the factory.
struct TextStage
{
    explicit TextStage(const QString &attributes, const QString &words = QLatin1String(kHello),
                       const QString &extra = QString(), int height = 60)
        : stage(layerWith(textElement(1, words, eff(7, attributes), extra, height)), 600, 400)
    {
        stage.show();
    }

    ElementItem *item() const { return stage.item(1); }
    QTextEdit *edit() const { return item()->textEdit(); }
    // Gives the caller a new component with each call. The tests declare it after the fixture, so
    // it is destroyed before the stage and the factory it came from.
    std::unique_ptr<EffectComponent> make()
    {
        return std::unique_ptr<EffectComponent>(
            factory.create(item(), EffectList(stage.element(1)).effectById(7)));
    }

    // Has to stay above the factory, which is initialised with this stage's scene; members are
    // built in the order of declaration.
    StagePage stage;
    EffectComponentManager factory { &stage.scene };
};

} // namespace

class TextEffectsTest : public QObject
{
    Q_OBJECT

private slots:
    void letterAlphas_data();
    void letterAlphas();
    void letterStyles_data();
    void letterStyles();
    void letterColours_data();
    void letterColours();
    void typewriteShowsTheItem();
    void restorePutsTheSavedHtmlBack_data();
    void restorePutsTheSavedHtmlBack();
    void nothingOutsideTheText_data();
    void nothingOutsideTheText();
    void textAreaScrollsAfterAnEffect_data();
    void textAreaScrollsAfterAnEffect();
    void sameColourQueries();
};

namespace {

// Runs the operations on the component: "start", a number (a time to show), "stop" (after a
// run), "end" (straight to its end), "restore".
void operate(EffectComponent &component, const QString &operations)
{
    // Steps run from left to right. A word that is none of the four names is taken as a time in
    // milliseconds, and one that is no number gives 0, so a misspelt step shows the first frame
    // instead of failing.
    for (const QString &step : operations.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("start"))
            component.start(false);
        else if (step == QLatin1String("stop"))
            component.stop(false);
        else if (step == QLatin1String("end"))
            component.gotoEnd();
        else if (step == QLatin1String("restore"))
            component.restore();
        else
            component.setCurrentTime(step.toLongLong());
    }
}

// Start and length pick the letters: 2 and 5 mean positions 2 to 6.
QString fadeOf(const char *type, int duration, int start, int length)
{
    return QStringLiteral("type=\"%1\" action=\"fade\" duration=\"%2\" startLetter=\"%3\" "
                          "letterLength=\"%4\"")
        .arg(QLatin1String(type))
        .arg(duration)
        .arg(start)
        .arg(length);
}

} // namespace

void TextEffectsTest::letterAlphas_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("operations");
    QTest::addColumn<QString>("expected");
    const QString hello = QLatin1String(kHello);
    const QString fadeIn = fadeOf("in", 1000, 2, 5);
    // Hidden means an alpha of 1, set by start() before a time is shown; the letters outside 2 to
    // 6 keep 255.
    QTest::newRow("fade in of letters hides them first") << fadeIn << hello << "start"
                                                         << "255 255 1 1 1 1 1 255 255 255 255";
    QTest::newRow("fade in of letters at half") << fadeIn << hello << "start 500"
                                                << "255 255 127 127 127 127 127 255 255 255 255";
    QTest::newRow("fade in of letters at its end")
        << fadeIn << hello << "start 500 stop" << repeated("255", 11);
    // With a duration of 0, the first time shown is already the end.
    QTest::newRow("appear of no duration shows at once")
        << fadeOf("in", 0, 0, 3) << hello << "start 0" << repeated("255", 11);
    // A quarter remains: 0.25 x 255 = 63.75, cut to 63.
    QTest::newRow("fade out of letters at three quarters")
        << fadeOf("out", 1000, 0, 5) << hello << "start 750"
        << "63 63 63 63 63 255 255 255 255 255 255";
    // Stopping leaves the letters at alpha 1, so a fade out ends in the state a fade in starts
    // from.
    QTest::newRow("fade out of letters ends hidden")
        << fadeOf("out", 1000, 0, 5) << hello << "start 750 stop"
        << "1 1 1 1 1 255 255 255 255 255 255";
    QTest::newRow("disappear of no duration hides at once")
        << fadeOf("out", 0, 6, 5) << hello << "start 0"
        << "255 255 255 255 255 255 1 1 1 1 1";
    const QString fill = QStringLiteral("type=\"in\" action=\"text_fill\" duration=\"500\" "
                                        "startLetter=\"6\" letterLength=\"5\"");
    // At 250 of 500 ms the blanks still stand at alpha 3: this kind does not fade but fills them
    // in at its end.
    QTest::newRow("text fill leaves blanks first") << fill << hello << "start 250"
                                                   << "255 255 255 255 255 255 3 3 3 3 3";
    QTest::newRow("text fill fills them at its end")
        << fill << hello << "start 250 stop" << repeated("255", 11);
    QTest::newRow("typewrite hides everything first")
        << "type=\"in\" action=\"text_type\" duration=\"1000\"" << hello << "start"
        << repeated("1", 11);
    // Nine letters and the paragraph's end make ten positions, and half of them, five, are shown.
    QTest::newRow("typewrite by letters at half of ten positions")
        << "type=\"in\" action=\"text_type\" duration=\"1000\""
        << "Abcdefghi"
        << "start 500"
        << "255 255 255 255 255 1 1 1 1";
    // By words, Hello and big show with the blank after each, 10 of the 15 letters; at half of
    // three words the second is shown whole.
    QTest::newRow("typewrite by words at half")
        << "type=\"in\" action=\"text_type\" duration=\"1000\" textTypeMode=\"1\""
        << "Hello big world"
        << "start 500"
        << "255 255 255 255 255 255 255 255 255 255 1 1 1 1 1";
    QTest::newRow("typewrite at its end") << "type=\"in\" action=\"text_type\" duration=\"1000\""
                                          << hello << "start 100 stop" << repeated("255", 11);
    QTest::newRow("spark of letters at a quarter")
        << "type=\"stress\" action=\"spark\" duration=\"1000\" startLetter=\"6\" "
           "letterLength=\"5\""
        << hello << "start 250"
        << "255 255 255 255 255 255 127 127 127 127 127";
    // One repeat makes two runs. 1500 ms is 500 ms into the second, its darkest point.
    QTest::newRow("spark at its darkest, again in its second run")
        << "type=\"stress\" action=\"spark\" duration=\"1000\" repeatCount=\"1\"" << hello
        << "start 1500" << repeated("1", 11);
    QTest::newRow("spark of no duration stays shown")
        << "type=\"stress\" action=\"spark\" duration=\"0\"" << hello << "start 500"
        << repeated("255", 11);
}

void TextEffectsTest::letterAlphas()
{
    QFETCH(QString, effect);
    QFETCH(QString, words);
    QFETCH(QString, operations);
    QFETCH(QString, expected);
    TextStage fixture(effect, words);
    QVERIFY(fixture.edit());
    std::unique_ptr<EffectComponent> component = fixture.make();
    operate(*component, operations);
    QCOMPARE(alphas(fixture.edit()), expected);
    // After a run the element takes over what the editor shows.
    if (operations.endsWith(QLatin1String("stop")))
        QCOMPARE(static_cast<TextElement *>(fixture.stage.element(1))->currentHtml(),
                 fixture.edit()->toHtml());
}

void TextEffectsTest::letterStyles_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("operations");
    QTest::addColumn<QString>("expected");
    const QString underline = QStringLiteral("type=\"stress\" action=\"text_underline\" "
                                             "duration=\"1000\" startLetter=\"2\" "
                                             "letterLength=\"5\"");
    // The underline grows along the range with time, and a part of a letter counts as a whole one.
    QTest::newRow("underline at half: 2.5 letters make 3") << underline << "start 500"
                                                           << "- - u u u - - - - - -";
    QTest::newRow("underline at a tenth: half a letter makes 1") << underline << "start 100"
                                                                 << "- - u - - - - - - - -";
    QTest::newRow("underline past its end stays whole") << underline << "start 3000"
                                                        << "- - u u u u u - - - -";
    QTest::newRow("underline at its end") << underline << "start 500 stop"
                                          << "- - u u u u u - - - -";
    // Bold and strikeout do not grow: their whole range has the style as soon as a time is shown,
    // 0 included.
    QTest::newRow("bold on its first step")
        << "type=\"stress\" action=\"text_bold\" duration=\"1000\""
        << "start 0" << repeated("b", 11);
    QTest::newRow("strikeout of letters")
        << "type=\"stress\" action=\"text_strikeout\" duration=\"1000\" startLetter=\"6\" "
           "letterLength=\"5\""
        << "start 0"
        << "- - - - - - s s s s s";
    // Goes to its end without a start before, which has to apply the style all the same.
    QTest::newRow("italic at its end")
        << "type=\"stress\" action=\"text_italic\" duration=\"1000\" startLetter=\"0\" "
           "letterLength=\"2\""
        << "end"
        << "i i - - - - - - - - -";
}

void TextEffectsTest::letterStyles()
{
    QFETCH(QString, effect);
    QFETCH(QString, operations);
    QFETCH(QString, expected);
    TextStage fixture(effect);
    std::unique_ptr<EffectComponent> component = fixture.make();
    operate(*component, operations);
    QCOMPARE(styles(fixture.edit()), expected);
}

void TextEffectsTest::letterColours_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("operations");
    // The foreground and background of the letters 2 to 6 after the operations; those before
    // keep a black foreground and no background.
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    const QString range = QStringLiteral(" startLetter=\"2\" letterLength=\"5\"");
    const QString colour = QStringLiteral("type=\"stress\" action=\"text_color_changed\" "
                                          "duration=\"1000\" textColorChanged=\"#ff0000\"")
        + range;
    const QString highlight = QStringLiteral("type=\"stress\" action=\"text_highlight\" "
                                             "duration=\"1000\" textBgColor=\"#ffff00\"")
        + range;
    // Black to red at half: 0.5 x 255 = 127.5, cut to 127 in the red part.
    QTest::newRow("colour at half") << colour << "start 500" << QColor(127, 0, 0) << QColor();
    QTest::newRow("colour at its end") << colour << "start 500 stop" << QColor(Qt::red) << QColor();
    // The highlight fades in through its alpha, with yellow itself unchanged, and leaves the
    // foreground black.
    QTest::newRow("highlight at half")
        << highlight << "start 500" << QColor(Qt::black) << QColor(255, 255, 0, 127);
    QTest::newRow("highlight past its end")
        << highlight << "start 2000" << QColor(Qt::black) << QColor(Qt::yellow);
    QTest::newRow("highlight at its end")
        << highlight << "end" << QColor(Qt::black) << QColor(Qt::yellow);
}

void TextEffectsTest::letterColours()
{
    QFETCH(QString, effect);
    QFETCH(QString, operations);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    TextStage fixture(effect);
    std::unique_ptr<EffectComponent> component = fixture.make();
    operate(*component, operations);
    for (int position = 0; position < 11; ++position) {
        // Letters outside the range are checked too, so a format spilling over to position 1 or 7
        // fails.
        const bool inRange = position >= 2 && position < 7;
        const QTextCharFormat format = formatAt(fixture.edit(), position);
        const QColor front = format.foreground().color();
        // A brush without a style still returns black from color(), so a missing background is
        // turned into an invalid colour to tell the two apart.
        const QColor back
            = format.background().style() == Qt::NoBrush ? QColor() : format.background().color();
        QCOMPARE(front, inRange ? foreground : QColor(Qt::black));
        QCOMPARE(back, inRange ? background : QColor());
    }
}

void TextEffectsTest::typewriteShowsTheItem()
{
    TextStage fixture(QStringLiteral("type=\"in\" action=\"text_type\" duration=\"1000\""));
    // Hidden and almost transparent on purpose: start() has to show the item in full, and hiding
    // is then left to the alpha of the letters.
    fixture.item()->setVisible(false);
    fixture.item()->setOpacity(0.01);
    std::unique_ptr<EffectComponent> component = fixture.make();
    component->start(false);
    const QString wrong = differences(fixture.item(), QStringLiteral("visible=1 opacity=1"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(alphas(fixture.edit()), repeated("1", 11));
}

void TextEffectsTest::restorePutsTheSavedHtmlBack_data()
{
    QTest::addColumn<QString>("effect");
    // The letters after the restore: the first frame again for the fades and fills.
    QTest::addColumn<QString>("alphas");
    QTest::addColumn<QString>("styles");
    const QString plain = repeated("-", 11);
    QTest::newRow("bold of the whole text")
        << "type=\"stress\" action=\"text_bold\" duration=\"1000\"" << repeated("255", 11) << plain;
    QTest::newRow("underline of letters")
        << "type=\"stress\" action=\"text_underline\" duration=\"1000\" startLetter=\"2\" "
           "letterLength=\"5\""
        << repeated("255", 11) << plain;
    QTest::newRow("colour of letters")
        << "type=\"stress\" action=\"text_color_changed\" duration=\"1000\" "
           "textColorChanged=\"#ff0000\" startLetter=\"2\" letterLength=\"5\""
        << repeated("255", 11) << plain;
    // Restoring goes back to the first frame of the run, not to the text before it: letters 2 to 6
    // are hidden again.
    QTest::newRow("fade in of letters hides them again")
        << fadeOf("in", 1000, 2, 5) << "255 255 1 1 1 1 1 255 255 255 255" << plain;
    // A blank is an underlined letter with alpha 3, so this row expects marks in both columns.
    QTest::newRow("text fill empties its blanks again")
        << "type=\"in\" action=\"text_fill\" duration=\"1000\" startLetter=\"6\" "
           "letterLength=\"5\""
        << "255 255 255 255 255 255 3 3 3 3 3"
        << "- - - - - - u u u u u";
}

void TextEffectsTest::restorePutsTheSavedHtmlBack()
{
    QFETCH(QString, effect);
    QFETCH(QString, alphas);
    QFETCH(QString, styles);
    TextStage fixture(effect);
    QTextEdit *edit = fixture.edit();
    const QString plain = edit->toPlainText();
    // name() gives a colour without its alpha, so letters hidden by the restore still match the
    // colours taken before the effect.
    const auto colours = [edit] {
        QStringList names;
        for (int i = 0; i < 11; ++i)
            names << formatAt(edit, i).foreground().color().name();
        return names;
    };
    const QStringList before = colours();
    std::unique_ptr<EffectComponent> component = fixture.make();
    component->start(false);
    component->setCurrentTime(600);
    component->stop(false);
    component->restore();
    QCOMPARE(edit->toPlainText(), plain);
    // The leading :: reaches the helper functions, as the fetched locals of the same name hide
    // them.
    QCOMPARE(::styles(edit), styles);
    QCOMPARE(::alphas(edit), alphas);
    QCOMPARE(colours(), before);
    QCOMPARE(static_cast<TextElement *>(fixture.stage.element(1))->currentHtml(), edit->toHtml());
    // The saved HTML is used up by the restore.
    QVERIFY(!component->canRestore());
    // Once only: a second restore leaves what was made since.
    kivqbase::text_utility::setTextBoldEffect(edit, 0, 1);
    component->restore();
    QCOMPARE(::styles(edit).left(1), QStringLiteral("b"));
}

void TextEffectsTest::nothingOutsideTheText_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("words");
    QTest::newRow("a start letter past the text")
        << "type=\"stress\" action=\"text_bold\" duration=\"100\" startLetter=\"40\" "
           "letterLength=\"2\""
        << QString::fromLatin1(kHello);
    QTest::newRow("an empty range")
        << "type=\"stress\" action=\"text_underline\" duration=\"100\" startLetter=\"3\" "
           "letterLength=\"0\""
        << QString::fromLatin1(kHello);
    // Clipped to the text, -2 and 4 would still reach letters 0 and 1; the row asks that the text
    // ends up as it was.
    QTest::newRow("a negative start letter")
        << "type=\"in\" action=\"fade\" duration=\"100\" startLetter=\"-2\" letterLength=\"4\""
        << QString::fromLatin1(kHello);
}

void TextEffectsTest::nothingOutsideTheText()
{
    QFETCH(QString, effect);
    QFETCH(QString, words);
    TextStage fixture(effect, words);
    const QString before = fixture.edit()->toHtml();
    std::unique_ptr<EffectComponent> component = fixture.make();
    operate(*component, QStringLiteral("start 50 stop restore"));
    QCOMPARE(fixture.edit()->toHtml(), before);

    // A text kind on a picture changes nothing and goes through its states.
    StagePage pictures(layerWith(picture(2,
                                         QStringLiteral("alpha=\"100\" width=\"10\" "
                                                        "height=\"10\""),
                                         eff(7, effect))));
    pictures.show();
    EffectComponentManager factory(&pictures.scene);
    // The factory makes a component for the picture too, and 50 of 100 ms puts it in the middle of
    // its run.
    std::unique_ptr<EffectComponent> onPicture(
        factory.create(pictures.item(2), EffectList(pictures.element(2)).effectById(7)));
    QVERIFY(onPicture);
    operate(*onPicture, QStringLiteral("start 50"));
    QCOMPARE(onPicture->state(), int(EffectComponent::Running));
    operate(*onPicture, QStringLiteral("stop restore"));
    QCOMPARE(onPicture->state(), int(EffectComponent::Stopped));
}

void TextEffectsTest::textAreaScrollsAfterAnEffect_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("operations");
    QTest::newRow("underline of letters")
        << "type=\"stress\" action=\"text_underline\" duration=\"1000\" startLetter=\"3\" "
           "letterLength=\"40\""
        << "start 500 stop";
    QTest::newRow("typewrite that ran") << "type=\"in\" action=\"text_type\" duration=\"1000\""
                                        << "start 500 stop";
    // The ways of leaving an effect differ by row: stopped, sent to its end without a start, and
    // restored while still running.
    QTest::newRow("typewrite sent to its end")
        << "type=\"in\" action=\"text_type\" duration=\"1000\""
        << "end";
    QTest::newRow("fade in of letters restored")
        << fadeOf("in", 1000, 0, 30) << "start 900 restore";
}

void TextEffectsTest::textAreaScrollsAfterAnEffect()
{
    QFETCH(QString, effect);
    QFETCH(QString, operations);
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // The join closes one paragraph and opens the next inside the span textElement() writes, so 40
    // lines overflow the height of 80 and need a scroll bar.
    TextStage fixture(effect,
                      lines.join(QStringLiteral("</span></p><p><span style=\"color:#000000;\">")),
                      QStringLiteral("isTextArea=\"true\""), 80);
    QTextEdit *edit = fixture.edit();
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    std::unique_ptr<EffectComponent> component = fixture.make();
    operate(*component, operations);
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Moving the bar scrolls the text: the bar tells the editor, which repaints what shows at
    // the top, now no longer the first line.
    QScrollBar *bar = edit->verticalScrollBar();
    // The layout may finish later than the steps above, so the range of the bar is waited for.
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(edit->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
    QSignalSpy moved(bar, &QScrollBar::valueChanged);
    bar->setValue(bar->maximum());
    // The signal must come once: the editor scrolls on it, so a bar left with its signals blocked
    // would move alone.
    QCOMPARE(moved.count(), 1);
    QVERIFY(edit->cursorForPosition(QPoint(4, 4)).blockNumber() > 0);
}

void TextEffectsTest::sameColourQueries()
{
    // A duration of 0 and gotoEnd() put the full green behind letters 0 to 4 at once, the known
    // ground for the queries below.
    TextStage fixture(QStringLiteral("type=\"stress\" action=\"text_highlight\" "
                                     "duration=\"0\" textBgColor=\"#00ff00\" startLetter=\"0\" "
                                     "letterLength=\"5\""));
    std::unique_ptr<EffectComponent> component = fixture.make();
    component->gotoEnd();
    using namespace effect_utility;
    QTextEdit *edit = fixture.edit();
    // The range runs from the start up to but not including the end: 0 to 5 gives five formats, 3
    // to 3 none. A negative start gives none as well, where a too large one is clamped.
    QCOMPARE(getTextCharFormats(edit, 0, 5).size(), 5);
    QCOMPARE(getTextCharFormats(edit, 3, 3).size(), 0);
    QCOMPARE(getTextCharFormats(edit, -1, 3).size(), 0);
    // Clamped to the characters there are, from the last position on for a start past the end.
    QCOMPARE(getTextCharFormats(edit, 8, 100).size(), 4);
    // Of the 12 positions, 8 to 11 made the 4 above; a start at 50 falls back to 11, which leaves
    // 1.
    QCOMPARE(getTextCharFormats(edit, 50, 100).size(), 1);
    // Starts as a colour found nowhere in the text, so a result written to it can be seen.
    QColor colour(Qt::blue);
    QVERIFY(isSameBackgroundColor(getTextCharFormats(edit, 0, 5), &colour));
    QCOMPARE(colour, QColor(Qt::green));
    // Letters 3 and 4 are green, 5 and 6 have no background. On a mismatch the colour passed in
    // stays as it was.
    QVERIFY(!isSameBackgroundColor(getTextCharFormats(edit, 3, 7), &colour));
    QCOMPARE(colour, QColor(Qt::green));
    QVERIFY(isSameForegroundColor(getTextCharFormats(edit, 0, 11), &colour));
    QCOMPARE(colour, QColor(Qt::black));
    // An empty list counts as the same colour, but there is none to report, so the argument is
    // left alone.
    QVERIFY(isSameBackgroundColor({}, &colour));
    QCOMPARE(colour, QColor(Qt::black));
    QVERIFY(isSameBackgroundColor(getTextCharFormats(edit, 0, 2), nullptr));
}

QTEST_MAIN(TextEffectsTest)
#include "tst_texteffects.moc"
