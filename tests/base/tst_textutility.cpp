// The text and HTML helpers of the text effects, on small documents.
#include "textutility.h"

#include "model/effect.h"

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QtTest>

namespace tu = kivqbase::text_utility;

namespace {

// An editor holding `text` in opaque black.
std::unique_ptr<QTextEdit> editor(const QString &text)
{
    // The merge gives every character an explicit foreground, so tests start from a known colour
    // with alpha 255. It works through a separate cursor, which leaves the editor's own cursor at
    // 0.
    auto edit = std::make_unique<QTextEdit>();
    edit->setPlainText(text);
    QTextCursor all(edit->document());
    all.select(QTextCursor::Document);
    QTextCharFormat black;
    black.setForeground(QColor(0, 0, 0));
    all.mergeCharFormat(black);
    return edit;
}

QTextCharFormat formatAt(QTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    // A cursor's charFormat describes the character before it, so character 0 is read from
    // position 1.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The foreground alpha of each character, as "255,1,…".
QString alphas(QTextEdit *edit)
{
    QStringList out;
    // The plain text leaves out the closing paragraph mark, so "abcd" gives four values and no
    // fifth.
    const int length = edit->toPlainText().size();
    for (int i = 0; i < length; ++i)
        out << QString::number(formatAt(edit, i).foreground().color().alpha());
    return out.join(',');
}

// "u" for each underlined character, "-" for the others.
QString underlines(QTextEdit *edit)
{
    QString out;
    const int length = edit->toPlainText().size();
    for (int i = 0; i < length; ++i)
        out += formatAt(edit, i).fontUnderline() ? 'u' : '-';
    return out;
}

QString repeated(const QString &item, int times)
{
    // Builds expected alpha lists: repeated("1", 3) gives "1,1,1".
    return QStringList(QVector<QString>(times, item).toList()).join(',');
}

} // namespace

// Qt Test runs the private slots, and calls a slot ending in _data first to supply the rows for
// the test of the same name. The names and types in QFETCH must match the columns added there.
class TextUtilityTest : public QObject
{
    Q_OBJECT

private slots:
    void verticalAlign_data();
    void verticalAlign();
    void verticalAlignSetsTheSize();
    void lineHeight_data();
    void lineHeight();
    void lineHeightIsFixedInTheDocument();
    void partTextKinds_data();
    void partTextKinds();
    void selectedAndReplacedHtml_data();
    void selectedAndReplacedHtml();
    void foregroundAlphaKeepsColourAndSignals();
    void fadeAlphas_data();
    void fadeAlphas();
    void typewriter_data();
    void typewriter();
    void spark_data();
    void spark();
    void colourMovesTowardsTarget();
    void backgroundAlphaScales();
    void underlineCoversRoundedShare_data();
    void underlineCoversRoundedShare();
    void boldStrikeItalicClamp();
    void fill_data();
    void fill();
};

// A matching vertical-align declaration gets font-size:10px put directly before it; the rows fix
// where it goes and when the HTML must stay as it is.
void TextUtilityTest::verticalAlign_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("align");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sub") << R"(<span style=" vertical-align:sub;">2</span>)"
                         << "sub"
                         << R"(<span style=" font-size:10px; vertical-align:sub;">2</span>)";
    // The declaration is neither first in its style nor closed by a semicolon, and the outer
    // paragraph's style must stay untouched.
    QTest::newRow("super among others")
        << R"(<p style="margin:0;"><span style="color:#f00; vertical-align:super">n</span></p>)"
        << "super"
        << R"(<p style="margin:0;"><span style="color:#f00; font-size:10px; vertical-align:super">n</span></p>)";
    // A size that is already there wins, so 14pt is kept and no second font-size appears.
    QTest::newRow("size already set")
        << R"(<span style=" font-size:14pt; vertical-align:sub;">2</span>)"
        << "sub"
        << R"(<span style=" font-size:14pt; vertical-align:sub;">2</span>)";
    QTest::newRow("other alignment") << R"(<span style=" vertical-align:super;">2</span>)"
                                     << "sub"
                                     << R"(<span style=" vertical-align:super;">2</span>)";
    // Neither piece is a style attribute inside a tag, and "subtle" merely begins with "sub", so a
    // plain text search would change too much.
    QTest::newRow("text that looks like a style")
        << R"(<p>style=&quot;vertical-align:sub;&quot; style="vertical-align:subtle;"</p>)"
        << "sub"
        << R"(<p>style=&quot;vertical-align:sub;&quot; style="vertical-align:subtle;"</p>)";
}

void TextUtilityTest::verticalAlign()
{
    QFETCH(QString, html);
    QFETCH(QString, align);
    QFETCH(QString, expected);
    tu::displaceVerticalAlign(html, align, false);
    QCOMPARE(html, expected);
}

void TextUtilityTest::verticalAlignSetsTheSize()
{
    QTextDocument source;
    source.setHtml(R"(<p>H<span style="vertical-align:sub;">2</span>O</p>)");
    // Using Qt's own HTML output tests the helper on the spacing and order of declarations that
    // QTextDocument writes, not just on handwritten styles.
    QString html = source.toHtml();
    tu::displaceVerticalAlign(html, "sub", false);
    QTextEdit edit;
    edit.setHtml(html);
    QCOMPARE(formatAt(&edit, 1).verticalAlignment(), QTextCharFormat::AlignSubScript);
    QCOMPARE(formatAt(&edit, 1).font().pixelSize(), 10);
    // The H has no alignment, so the small size must not spread to it.
    QVERIFY(formatAt(&edit, 0).font().pixelSize() != 10);
}

// Pixel line heights lose their unit and gain Qt's own fixed type: 24px becomes 24 followed by
// -qt-line-height-type: fixed.
void TextUtilityTest::lineHeight_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pixels")
        << R"(<p style="margin:0; line-height:24px;">a</p>)"
        << R"(<p style="margin:0; line-height:24; -qt-line-height-type: fixed;">a</p>)";
    // With no closing semicolon in the input, one has to be added before the type, or the two
    // declarations would run together. The space and the fraction are kept.
    QTest::newRow("last declaration")
        << R"(<p style="line-height: 1.5px">a</p>)"
        << R"(<p style="line-height: 1.5; -qt-line-height-type: fixed;">a</p>)";
    QTest::newRow("percent stays") << R"(<p style="line-height:150%;">a</p>)"
                                   << R"(<p style="line-height:150%;">a</p>)";
    QTest::newRow("text stays") << "<p>line-height:24px;</p>"
                                << "<p>line-height:24px;</p>";
}

void TextUtilityTest::lineHeight()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    tu::displacePlayerLineHeight(html);
    QCOMPARE(html, expected);
}

void TextUtilityTest::lineHeightIsFixedInTheDocument()
{
    QString html = R"(<p style="line-height:30px;">one</p>)";
    tu::displacePlayerLineHeight(html);
    QTextDocument document;
    document.setHtml(html);
    const QTextBlockFormat block = document.firstBlock().blockFormat();
    // Checks that Qt's HTML parser accepts the rewritten style: the height arrives as a fixed 30,
    // not as a percentage or a minimum.
    QCOMPARE(block.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(block.lineHeight(), 30.0);
}

// The first result depends on the kind alone. The enter and out results also look at the letters:
// kind 1 is an enter effect with letters 2 and 5 but not with 0 and 0.
void TextUtilityTest::partTextKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("startLetter");
    QTest::addColumn<int>("endLetter");
    QTest::addColumn<bool>("partText");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("out");

    QTest::newRow("fade, whole text") << 1 << 0 << 0 << true << false << false;
    QTest::newRow("fade, a part") << 1 << 2 << 5 << true << true << false;
    // One non-zero letter is enough to make a part, here the start with an end of 0; the fade-out
    // row with 0 and 4 shows the reverse.
    QTest::newRow("instant fade from a letter") << 2 << 3 << 0 << true << true << false;
    QTest::newRow("wipe") << 3 << 2 << 5 << false << false << false;
    QTest::newRow("typewriter") << 5 << 2 << 5 << false << false << false;
    // Unlike the fades, kind 6 counts as an enter effect even when both letters are 0.
    QTest::newRow("fill, whole text") << 6 << 0 << 0 << true << true << false;
    QTest::newRow("spark") << 7 << 1 << 2 << true << false << false;
    QTest::newRow("rotation") << 8 << 0 << 0 << false << false << false;
    QTest::newRow("colour") << 10 << 0 << 0 << true << false << false;
    QTest::newRow("italic") << 15 << 0 << 0 << true << false << false;
    QTest::newRow("fade out, a part") << 16 << 0 << 4 << true << false << true;
    QTest::newRow("instant fade out, whole") << 17 << 0 << 0 << true << false << false;
    QTest::newRow("zoom out") << 18 << 1 << 2 << false << false << false;
    // The letters name a part, but without a known kind all three answers are false.
    QTest::newRow("no kind") << -1 << 1 << 2 << false << false << false;
}

void TextUtilityTest::partTextKinds()
{
    QFETCH(int, kind);
    QFETCH(int, startLetter);
    QFETCH(int, endLetter);
    QFETCH(bool, partText);
    QFETCH(bool, enter);
    QFETCH(bool, out);
    kiv::Effect effect;
    effect.action = kind;
    effect.startLetter = startLetter;
    effect.endLetter = endLetter;
    QCOMPARE(tu::isPartTextEffect(kind), partText);
    QCOMPARE(tu::isPartTextEnterEffect(effect), enter);
    QCOMPARE(tu::isPartTextOutEffect(effect), out);
}

void TextUtilityTest::selectedAndReplacedHtml_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("afterReplace");

    QTest::newRow("a word") << 6 << 11 << "world"
                            << "Hello <there>";
    // The end is cut to the 11 characters of the text, so 100 acts like 11.
    QTest::newRow("end past the text") << 6 << 100 << "world"
                                       << "Hello <there>";
    // An empty range selects nothing, but replacing it is still valid and inserts at position 5.
    QTest::newRow("empty range") << 5 << 5 << ""
                                 << "Hello<there> world";
    // A negative start is refused, not moved to 0: nothing is selected and the replacement leaves
    // the text alone. The next row expects the same of a reversed range.
    QTest::newRow("negative start") << -1 << 3 << ""
                                    << "Hello world";
    QTest::newRow("end before start") << 4 << 2 << ""
                                      << "Hello world";
}

void TextUtilityTest::selectedAndReplacedHtml()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, selected);
    QFETCH(QString, afterReplace);

    auto edit = editor("Hello world");
    const QString html = tu::selectedHtml(edit.get(), start, end);
    // Compared as plain text, since the returned HTML may also carry document markup and styles.
    QCOMPARE(QTextDocumentFragment::fromHtml(html).toPlainText(), selected);
    // Reading a range must not move the user's cursor or leave a selection behind.
    QCOMPARE(edit->textCursor().position(), 0);
    // The entities must come out as literal angle brackets, which shows that the replacement is
    // parsed as HTML and not inserted as plain text.
    tu::replaceHtml(edit.get(), start, end, "<b>&lt;there&gt;</b>");
    QCOMPARE(edit->toPlainText(), afterReplace);
}

void TextUtilityTest::foregroundAlphaKeepsColourAndSignals()
{
    auto edit = editor("abcd");
    QTextCursor red(edit->document());
    // Moving with KeepAnchor from 1 to 2 selects only the b, so the range tested below holds two
    // different colours.
    red.setPosition(1);
    red.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(QColor(200, 0, 0));
    red.mergeCharFormat(format);

    // The spy is attached after the setup edits, so it counts only signals sent during the
    // helper's change.
    QSignalSpy changed(edit.get(), &QTextEdit::textChanged);
    tu::setTextForegroundAlpha(edit.get(), 1, 3, 100);
    // The end is exclusive: the range 1 to 3 changes b and c and leaves d opaque.
    QCOMPARE(alphas(edit.get()), QString("255,100,100,255"));
    // Only the alpha is replaced; red and black each keep their own colour values.
    QCOMPARE(formatAt(edit.get(), 1).foreground().color(), QColor(200, 0, 0, 100));
    QCOMPARE(formatAt(edit.get(), 2).foreground().color(), QColor(0, 0, 0, 100));
    QCOMPARE(changed.size(), 0);
    QVERIFY(!edit->signalsBlocked());

    // The helper has to restore the blocked state it found. Simply unblocking at the end would
    // pass the check above but fail here.
    edit->blockSignals(true);
    tu::setTextForegroundAlpha(edit.get(), 0, 100, 7);
    QVERIFY(edit->signalsBlocked());
    QCOMPARE(alphas(edit.get()), QString("7,7,7,7"));
    // A start after the end changes nothing.
    tu::setTextForegroundAlpha(edit.get(), 2, 1, 50);
    QCOMPARE(alphas(edit.get()), QString("7,7,7,7"));
}

// Alphas are cut to whole numbers and kept at 1 or more: fading in at 0.5 gives 127.5, so 127,
// while 0.0 gives 1. Fading out uses the remaining share, so 0.25 gives 255 × 0.75 = 191.25, so
// 191.
void TextUtilityTest::fadeAlphas_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("alpha");

    QTest::newRow("fade in, half") << 1 << 0.5 << 127;
    QTest::newRow("fade in, start") << 1 << 0.0 << 1;
    QTest::newRow("fade in, nearly nothing") << 1 << 0.005 << 1;
    QTest::newRow("fade in, nearly all") << 1 << 0.998 << 254;
    QTest::newRow("fade in, end") << 1 << 1.0 << 255;
    // This kind has no steps between: it stays at 1 until progress reaches 1.0.
    QTest::newRow("instant, before the end") << 2 << 0.9 << 1;
    QTest::newRow("instant, at the end") << 2 << 1.0 << 255;
    QTest::newRow("fade out, a quarter") << 16 << 0.25 << 191;
    QTest::newRow("fade out, start") << 17 << 0.0 << 255;
    QTest::newRow("fade out, end") << 16 << 1.0 << 1;
    // A kind that is not a fade leaves the range hidden at 1 even at half progress.
    QTest::newRow("other kind") << 3 << 0.5 << 1;
}

void TextUtilityTest::fadeAlphas()
{
    QFETCH(int, kind);
    QFETCH(double, progress);
    QFETCH(int, alpha);
    auto edit = editor("xyz");
    // The range covers only the y, so the opaque x and z show that the fade stays inside it.
    tu::setTextFadeEffect(edit.get(), 1, 2, kind, progress);
    QCOMPARE(alphas(edit.get()), QStringLiteral("255,%1,255").arg(alpha));
}

void TextUtilityTest::typewriter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("expected");

    // One entry for each of the 13 characters of "one two three", spaces included; a hidden
    // character has alpha 1, not 0.
    const QString hidden = repeated("1", 13);
    QTest::newRow("nothing yet") << 0 << 0.0 << hidden;
    // 14 positions with the closing paragraph mark: half of them is 7 characters.
    QTest::newRow("letters, half") << 0 << 0.5 << repeated("255", 7) + "," + repeated("1", 6);
    QTest::newRow("letters, all") << 0 << 1.0 << repeated("255", 13);
    // Word stops at 4, 8 and 13.
    QTest::newRow("words, a third") << 1 << 0.34 << repeated("255", 8) + "," + repeated("1", 5);
    // Words are not split: even 0.1 shows everything up to the first stop, which is "one " with
    // its space.
    QTest::newRow("words, a little") << 1 << 0.1 << repeated("255", 4) + "," + repeated("1", 9);
    QTest::newRow("words, all") << 1 << 1.0 << repeated("255", 13);
}

void TextUtilityTest::typewriter()
{
    QFETCH(int, mode);
    QFETCH(double, progress);
    QFETCH(QString, expected);
    auto edit = editor("one two three");
    // The editor starts fully opaque, so the effect is first set to 0.0 to hide the text; the
    // second call then has to reveal characters from that state.
    tu::setTextTypewriteEffect(edit.get(), mode, 0.0);
    tu::setTextTypewriteEffect(edit.get(), mode, progress);
    QCOMPARE(alphas(edit.get()), expected);
}

// The alpha falls to its minimum at the middle and rises again: at 0.75 half of the way back is
// done, so 127.5 is cut to 127.
void TextUtilityTest::spark_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("alpha");
    QTest::newRow("start") << 0.0 << 255;
    QTest::newRow("middle") << 0.5 << 1;
    QTest::newRow("three quarters") << 0.75 << 127;
    QTest::newRow("end") << 1.0 << 255;
}

void TextUtilityTest::spark()
{
    QFETCH(double, progress);
    QFETCH(int, alpha);
    auto edit = editor("ab");
    tu::setTextSparkEffect(edit.get(), 0, 1, progress);
    QCOMPARE(alphas(edit.get()), QStringLiteral("%1,255").arg(alpha));
}

// Each channel moves by the given share from the character's present colour: halfway from black to
// #ff0080, red is 127.5, cut to 127, and blue is 128 / 2 = 64.
void TextUtilityTest::colourMovesTowardsTarget()
{
    auto edit = editor("abcd");
    tu::setTextColorEffect(edit.get(), 1, 3, "#ff0080", 0.5);
    QCOMPARE(formatAt(edit.get(), 1).foreground().color(), QColor(127, 0, 64));
    QCOMPARE(formatAt(edit.get(), 2).foreground().color(), QColor(127, 0, 64));
    QCOMPARE(formatAt(edit.get(), 3).foreground().color(), QColor(0, 0, 0));
    // At full progress the target is reached exactly, and the end of 100 is cut to the text.
    tu::setTextColorEffect(edit.get(), 2, 100, "#ffffff", 1.0);
    QCOMPARE(formatAt(edit.get(), 3).foreground().color(), QColor(255, 255, 255));
}

void TextUtilityTest::backgroundAlphaScales()
{
    auto edit = editor("abc");
    // The colour string puts alpha first: 80 in hex is 128, and half progress scales it to 64
    // while the red stays full.
    tu::setTextBackgroundColorEffect(edit.get(), 0, 2, "#80ff0000", 0.5);
    QCOMPARE(formatAt(edit.get(), 0).background().color(), QColor(255, 0, 0, 64));
    // The character at the exclusive end must have no background at all, not one that is merely
    // transparent.
    QCOMPARE(formatAt(edit.get(), 2).background().style(), Qt::NoBrush);
}

// The underlined count is the range length times progress, rounded to the nearest whole: 3 × 0.5 =
// 1.5 gives 2, and 1 × 0.4 gives 0. An end past the text is clamped.
void TextUtilityTest::underlineCoversRoundedShare_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half of four") << 4 << 0.5 << "uu----";
    QTest::newRow("half of three rounds up") << 3 << 0.5 << "uu----";
    QTest::newRow("less than a half") << 1 << 0.4 << "------";
    QTest::newRow("all, clamped") << 100 << 1.0 << "uuuuuu";
}

void TextUtilityTest::underlineCoversRoundedShare()
{
    QFETCH(int, end);
    QFETCH(double, progress);
    QFETCH(QString, expected);
    auto edit = editor("abcdef");
    tu::setTextUnderlineEffect(edit.get(), 0, end, progress);
    QCOMPARE(underlines(edit.get()), expected);
}

void TextUtilityTest::boldStrikeItalicClamp()
{
    auto edit = editor("abc");
    // The end of 100 is cut to the text, so c turns bold, while a lies before the start and keeps
    // its normal weight.
    tu::setTextBoldEffect(edit.get(), 1, 100);
    tu::setTextStrikeoutEffect(edit.get(), 0, 1);
    tu::setTextItalicEffect(edit.get(), 2, 3);
    // A negative start makes the call do nothing. Were it moved to 0, b would turn italic and the
    // last check would fail.
    tu::setTextItalicEffect(edit.get(), -1, 3);
    QCOMPARE(formatAt(edit.get(), 0).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(edit.get(), 2).fontWeight(), 75);
    QVERIFY(formatAt(edit.get(), 0).fontStrikeOut());
    QVERIFY(!formatAt(edit.get(), 1).fontStrikeOut());
    QVERIFY(formatAt(edit.get(), 2).fontItalic());
    QVERIFY(!formatAt(edit.get(), 1).fontItalic());
}

void TextUtilityTest::fill_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("alphas");
    QTest::addColumn<QString>("underlines");
    // Of "abcd", a is hidden and underlined, b shown, c an empty blank; d lies outside.
    QTest::newRow("empty the blanks") << false << "1,3,3,255"
                                      << "-u--";
    QTest::newRow("fill the blanks") << true << "1,255,255,255"
                                     << "--u-";
}

void TextUtilityTest::fill()
{
    QFETCH(bool, filled);
    QFETCH(QString, alphas);
    QFETCH(QString, underlines);
    auto edit = editor("abcd");
    // These calls build the mixed starting state, one character at a time; b keeps the opaque
    // black from the editor.
    tu::setTextForegroundAlpha(edit.get(), 0, 1, 1);
    tu::setTextUnderlineEffect(edit.get(), 0, 1, 1.0);
    tu::setTextForegroundAlpha(edit.get(), 2, 3, 3);
    tu::setTextFillEffect(edit.get(), 0, 3, filled);
    // QFETCH declares local variables with the same names as the helper functions, so the leading
    // :: is needed to reach the functions.
    QCOMPARE(::alphas(edit.get()), alphas);
    QCOMPARE(::underlines(edit.get()), underlines);
    // The underline moves with the direction, so the colour is read from c after filling and from
    // b after emptying.
    QCOMPARE(formatAt(edit.get(), filled ? 2 : 1).underlineColor(), QColor(51, 51, 51));
}

// QTextEdit is a widget, so these tests need the full application object that this macro creates.
QTEST_MAIN(TextUtilityTest)
#include "tst_textutility.moc"
