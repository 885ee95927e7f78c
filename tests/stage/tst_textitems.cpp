/*
 * Puts text elements on a test stage and checks what the reader sees and can do with them. A test
 * builds the XML with textElement(), hands it to a TextStage and calls showInView(). It then looks
 * at the QTextEdit inside the item, at the runtime element behind it, or at rendered pixels.
 * Changes come in through the runtime element or through simulated mouse input, so both directions
 * between the two are covered.
 */
#include "effectfixture.h"
#include "viewedstage.h"

#include "stage/graphicsproxywidget.h"
#include "stage/textcontentitem.h"
#include "stage/textedit.h"
#include "stage/textelementitem.h"

#include "runtime/textelement.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace kivqplayer;

namespace {

// A text element 300 x 60 at (0, 0) with the attributes, content and further children given.
QString textElement(int id, const QString &attributes, const QString &content,
                    const QString &more = QString(), int x = 0)
{
    // The markers are filled in three passes: %1, then %2 to %4 together, then the lowest one
    // left, which is %5 for x. The texts passed in must hold no percent sign followed by a digit,
    // or x would land there instead. "line-height:150%;" is fine, as a semicolon follows the sign.
    return QStringLiteral("<text id=\"%1\" %2><style alpha=\"100\" x=\"%5\" y=\"0\" width=\"300\" "
                          "height=\"60\"/>%3<content><![CDATA[%4]]></content></text>")
        .arg(id)
        .arg(attributes, more, content)
        .arg(x);
}

// The accessors cast without a check, so an id must belong to a text element of this stage. The
// default 1 is the id the tests give their first text.
struct TextStage : ViewedStage
{
    explicit TextStage(const QString &elements)
        : ViewedStage(layerWith(elements))
    {
    }

    TextElementItem *text(int id = 1) const { return static_cast<TextElementItem *>(item(id)); }
    TextContentItem *content(int id = 1) const { return text(id)->textContentItem(); }
    TextElement *runtime(int id = 1) const { return static_cast<TextElement *>(element(id)); }
    QTextEdit *edit(int id = 1) const { return text(id)->edit(); }
};

// The size comes first and the optional style after it, so 20 pixels without a style give
// "font-size:20px;".
QString spanned(int pixels, const QString &text, const QString &style = QString())
{
    return QStringLiteral("<span style=\"font-size:%1px;%2\">%3</span>")
        .arg(pixels)
        .arg(style, text);
}

} // namespace

// Qt Test calls the slot named like a test plus "_data" first and then runs the test once per row.
// Renaming one of a pair without the other leaves QFETCH without data.
class TextItemsTest : public QObject
{
    Q_OBJECT

private slots:
    // Signal spies keep arguments as QVariant, so the event type has to be registered before the
    // first spy is made.
    void initTestCase() { Event::registerMetaType(); }
    void placeholders_data();
    void placeholders();
    void wrapping_data();
    void wrapping();
    void proxyWidth_data();
    void proxyWidth();
    void scriptTextIsShownAndWrittenBack();
    void assignmentKeepsTheFirstCharacter();
    void assignmentKeepsTheLineHeightRatio();
    void assignmentKeepsAPercentLineHeight();
    void assignmentIntoAnEmptyText();
    void boxFrame_data();
    void boxFrame();
    void mouseReachesTheTextOrTheItem_data();
    void mouseReachesTheTextOrTheItem();
    void selectionSignalsOnceAtTheRelease();
};

void TextItemsTest::placeholders_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("correct");
    QTest::addColumn<QString>("shown");

    QTest::newRow("user") << "Hi {user}!"
                          << "Ana" << 0 << 0 << "Hi Ana!";
    // Without a name the placeholder stays as written and leaves no gap in the sentence.
    QTest::newRow("no user yet") << "Hi {user}!"
                                 << "" << 0 << 0 << "Hi {user}!";
    QTest::newRow("empty") << "a{empty}b{empty}"
                           << "" << 0 << 0 << "ab";
    // 6 of 7 is 85.7 percent, so 86% shows that the value is rounded and not cut off.
    QTest::newRow("accuracy") << "{accuracy}"
                              << "" << 7 << 6 << "86%";
    QTest::newRow("all correct") << "{accuracy}"
                                 << "" << 7 << 7 << "100%";
    // With a total of 0 there is nothing to divide by; the text must still be a plain 0%.
    QTest::newRow("no score") << "{accuracy}"
                              << "" << 0 << 0 << "0%";
}

void TextItemsTest::placeholders()
{
    QFETCH(QString, content);
    QFETCH(QString, userName);
    QFETCH(int, total);
    QFETCH(int, correct);
    QFETCH(QString, shown);
    TextStage stage(textElement(1, QString(), "<p>" + content + "</p>")
                    + "<widget id=\"41\" key=\"quiz\"><style/></widget>");
    stage.host.name = userName;
    // The score belongs to widget 41, which the page's XML declares above. It is set before the
    // page is shown, so the first display must already have it.
    stage.lesson.courseware.setWidgetScore(1, 41, { total, correct, correct, true });
    stage.showInView();
    QCOMPARE(stage.edit()->toPlainText(), shown);
    // The replaced text has to reach the runtime element as well, not just the edit on the screen.
    QCOMPARE(stage.runtime()->currentText(), shown);
}

void TextItemsTest::wrapping_data()
{
    QTest::addColumn<QString>("lineLetters");
    QTest::addColumn<int>("mode");

    const int wraps = QTextOption::WrapAtWordBoundaryOrAnywhere;
    // The attribute is present here but empty, which must count as no limit to one line.
    QTest::newRow("none given") << "" << wraps;
    QTest::newRow("two lines") << "12,15" << wraps;
    QTest::newRow("one line") << "12" << int(QTextOption::NoWrap);
    // The empty part after the last comma is no line of its own: "12," is still one line, while
    // "12,15" is two and may wrap.
    QTest::newRow("a comma at the end") << "12," << int(QTextOption::NoWrap);
}

void TextItemsTest::wrapping()
{
    QFETCH(QString, lineLetters);
    QFETCH(int, mode);
    TextStage stage(textElement(1, "lineLetters=\"" + lineLetters + "\"", "<p>text</p>"));
    stage.showInView();
    QCOMPARE(int(stage.edit()->wordWrapMode()), mode);
}

void TextItemsTest::proxyWidth_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("narrowed");

    // Narrowing needs a single line that does not wrap and runs from the left. The three rows
    // after this one each break one of these conditions and keep the full 300.
    QTest::newRow("one left-aligned line") << "lineLetters=\"12\""
                                           << "<p>short</p>" << true;
    QTest::newRow("centred") << "lineLetters=\"12\""
                             << "<p align=\"center\">short</p>" << false;
    QTest::newRow("wrapping") << ""
                              << "<p>short</p>" << false;
    QTest::newRow("right to left") << "lineLetters=\"12\""
                                   << "<p dir=\"rtl\">short</p>" << false;
}

void TextItemsTest::proxyWidth()
{
    QFETCH(QString, attributes);
    QFETCH(QString, content);
    QFETCH(bool, narrowed);
    TextStage stage(textElement(1, attributes, content));
    stage.showInView();
    const auto *edit = static_cast<TextEdit *>(stage.edit());
    const double width = stage.content()->proxy()->geometry().width();
    // A single left-aligned line takes only what it needs, with its margins and 8 more.
    QCOMPARE(width, narrowed ? edit->documentIdealWidth() + 16 + 8 : 300.0);
    // The comparison above would also pass for a line whose ideal width plus 24 reaches 300, so
    // this makes sure that the proxy really became narrower.
    QVERIFY(!narrowed || width < 300);
}

void TextItemsTest::scriptTextIsShownAndWrittenBack()
{
    TextStage stage(textElement(1, QString(), "<p>old</p>"));
    stage.showInView();
    QStringList changes;
    // Connected after the stage is shown, so changes made while showing are not recorded. A null
    // trigger marks a change from outside, a set one a change the item wrote back.
    connect(stage.page(), &Page::elementChanged, this, [&](Element *, int code, void *trigger) {
        changes << QStringLiteral("%1%2").arg(code).arg(trigger ? " by the item" : "");
    });
    // Text set at run time goes through the placeholders too, so "new {user}" must come out as
    // "new Ana".
    stage.runtime()->setCurrentHtml(QStringLiteral("<p>new {user}</p>"), nullptr);
    QCOMPARE(stage.edit()->toPlainText(), QStringLiteral("new Ana"));
    QCOMPARE(stage.runtime()->currentText(), QStringLiteral("new Ana"));
    // What the item writes back names it and does not come back to it.
    changes.sort();
    // One change from outside and two from the item; a longer list would mean that the item
    // answers its own writes. The list is sorted because notices sent from within another one may
    // arrive in either order.
    QCOMPARE(changes, QStringList({ "1", "1 by the item", "1 by the item" }));
}

void TextItemsTest::assignmentKeepsTheFirstCharacter()
{
    TextStage stage(textElement(1, QString(),
                                "<p>" + spanned(20, "B", "color:#ff0000;font-weight:700;")
                                    + spanned(20, "lue") + "</p>"));
    stage.showInView();
    QTextEdit *edit = stage.edit();
    // Read back from the edit instead of written as 700, since Qt's number for a weight need not
    // be the CSS one.
    const int bold = formatAt(edit, 0).fontWeight();
    QVERIFY(bold > formatAt(edit, 2).fontWeight());
    stage.runtime()->setTextAssignment(QStringLiteral("brand new"), nullptr);
    QCOMPARE(edit->toPlainText(), QStringLiteral("brand new"));
    // These are the first letter, the end of "brand" and the last of the nine letters, so the
    // format must cover the whole new text and not just the place of the old "B".
    for (int i : { 0, 4, 8 }) {
        const QTextCharFormat format = formatAt(edit, i);
        QCOMPARE(format.foreground().color(), QColor(Qt::red));
        QCOMPARE(format.fontWeight(), bold);
        QCOMPARE(format.fontFamily(), TextContentItem::kFontFamily);
    }
    QCOMPARE(stage.runtime()->currentText(), QStringLiteral("brand new"));
    QVERIFY(stage.runtime()->assignmentHtml().contains(QStringLiteral("brand new")));
}

void TextItemsTest::assignmentKeepsTheLineHeightRatio()
{
    // The first character is small, the tallest one large; the line is 1.5 times the tallest.
    QFont small, large;
    small.setPixelSize(16);
    large.setPixelSize(32);
    // The integer division can lose half a pixel: a height of 37 gives 55, not 55.5. The ratio is
    // therefore computed again below from the rounded value, about 1.486 in that case.
    const int lineHeight = QFontMetrics(large).height() * 3 / 2;
    TextStage stage(textElement(1, QString(),
                                QStringLiteral("<p style=\"line-height:%1px;\">").arg(lineHeight)
                                    + spanned(16, "a") + spanned(32, "B") + "</p>"));
    stage.showInView();
    QTextEdit *edit = stage.edit();
    // Makes sure of the starting point: a line height in pixels has become a fixed height, the
    // kind that has to be scaled by hand.
    QCOMPARE(edit->document()->firstBlock().blockFormat().lineHeightType(),
             int(QTextBlockFormat::FixedHeight));
    stage.runtime()->setTextAssignment(QStringLiteral("all small now"), nullptr);
    // Every character took the first one's font; the line keeps its ratio to the tallest.
    const QTextBlockFormat block = edit->document()->firstBlock().blockFormat();
    QCOMPARE(block.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    const double ratio = double(lineHeight) / QFontMetrics(large).height();
    const int tallest = QFontMetrics(formatAt(edit, 0).font()).height();
    QVERIFY2(
        qAbs(block.lineHeight() - ratio * tallest) < 0.01,
        qPrintable(QStringLiteral("%1 against %2").arg(block.lineHeight()).arg(ratio * tallest)));
    // Rules out that the old height in pixels was simply kept, which would be too tall for the 16
    // pixel text.
    QVERIFY(block.lineHeight() < lineHeight);
}

void TextItemsTest::assignmentKeepsAPercentLineHeight()
{
    TextStage stage(
        textElement(1, QString(), "<p style=\"line-height:150%;\">" + spanned(20, "one") + "</p>"));
    stage.showInView();
    stage.runtime()->setTextAssignment(QStringLiteral("two"), nullptr);
    const QTextBlockFormat block = stage.edit()->document()->firstBlock().blockFormat();
    // A percentage already follows the font, so it must come through as the same 150 and not be
    // turned into a fixed height.
    QCOMPARE(block.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(block.lineHeight(), 150.0);
}

void TextItemsTest::assignmentIntoAnEmptyText()
{
    // {empty} is replaced by nothing, so there is no first character to take a format from. The
    // new text must still get the item's own font family.
    TextStage stage(textElement(1, QString(), "<p>{empty}</p>"));
    stage.showInView();
    QCOMPARE(stage.edit()->toPlainText(), QString());
    stage.runtime()->setTextAssignment(QStringLiteral("filled"), nullptr);
    QCOMPARE(stage.edit()->toPlainText(), QStringLiteral("filled"));
    QCOMPARE(formatAt(stage.edit(), 2).fontFamily(), TextContentItem::kFontFamily);
    QVERIFY(!stage.runtime()->assignmentHtml().isEmpty());
}

void TextItemsTest::boxFrame_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QColor>("edge");
    QTest::addColumn<QColor>("corner");

    // The alpha value comes first: #ff00ff00 is opaque green, and #00000000 in the last row is
    // fully transparent.
    const QString fill = "fillColor=\"#ff00ff00\" ";
    QTest::newRow("frame and fill") << fill + "lineType=\"0\" color=\"#ffff0000\" thickness=\"4\""
                                    << QColor(Qt::red) << QColor(Qt::red);
    // A radius of 12 leaves the pixel at (0, 0) outside the shape, where the white background
    // shows. The edge pixel at height 30 lies on the straight part of the side, between 12 and 48.
    QTest::newRow("rounded corners")
        << fill + "lineType=\"0\" color=\"#ffff0000\" thickness=\"4\" roundRadius=\"12\""
        << QColor(Qt::red) << QColor(Qt::white);
    QTest::newRow("no thickness: the fill alone")
        << fill + "lineType=\"0\" color=\"#ffff0000\" thickness=\"0\"" << QColor(Qt::green)
        << QColor(Qt::green);
    QTest::newRow("no line: the fill alone")
        << fill + "lineType=\"-1\" color=\"#ffff0000\" thickness=\"4\"" << QColor(Qt::green)
        << QColor(Qt::green);
    QTest::newRow("nothing") << "fillColor=\"#00000000\" lineType=\"-1\"" << QColor(Qt::white)
                             << QColor(Qt::white);
}

void TextItemsTest::boxFrame()
{
    QFETCH(QString, shape);
    QFETCH(QColor, edge);
    QFETCH(QColor, corner);
    // The content is empty so that no letters can cover the sampled pixels.
    TextStage stage(textElement(1, QString(), QString(), "<shapeStyle " + shape + "/>"));
    stage.showInView();
    const QImage shown = renderScene(stage.scene, QRect(0, 0, 300, 60));
    QCOMPARE(shown.pixelColor(0, 30), edge);
    QCOMPARE(shown.pixelColor(0, 0), corner);
}

void TextItemsTest::mouseReachesTheTextOrTheItem_data()
{
    QTest::addColumn<QString>("triggers");
    QTest::addColumn<int>("interaction");
    QTest::addColumn<QList<int>>("events");

    QTest::newRow("plain: the reader selects")
        << QString() << int(Qt::TextBrowserInteraction) << QList<int>();
    // The numbers are press, release and click, in the order in which they must arrive.
    QTest::newRow("clickable: the item takes the click")
        << "<triggers><trigger id=\"9\"><clickCondition/><cases/></trigger></triggers>"
        << int(Qt::NoTextInteraction) << QList<int> { 0, 1, 2 };
}

void TextItemsTest::mouseReachesTheTextOrTheItem()
{
    QFETCH(QString, triggers);
    QFETCH(int, interaction);
    QFETCH(QList<int>, events);
    TextStage stage(textElement(1, QString(), "<p>click me</p>", triggers));
    stage.showInView();
    QCOMPARE(int(stage.edit()->textInteractionFlags()), interaction);
    // The flag on the proxy and the edit's interaction flags have to agree: if the edit kept the
    // mouse, the item would get no click.
    QCOMPARE(stage.content()->proxy()->passMouseThrough, !events.isEmpty());
    QSignalSpy spy(&stage.scene, &PageGraphicsScene::eventTriggered);
    stage.click(QPoint(20, 20));
    QCOMPARE(eventTypes(spy, false), events);
}

void TextItemsTest::selectionSignalsOnceAtTheRelease()
{
    // The second text starts at x = 400, clear of the first one's right edge at 300, so (412, 20)
    // below lies 12 pixels into it.
    TextStage stage(textElement(1, QString(), "<p>select these words</p>")
                    + textElement(2, QString(), "<p>and these</p>", QString(), 400));
    stage.showInView();
    QSignalSpy selected(stage.text(), &TextElementItem::selectionChanged);
    QSignalSpy pageSelected(&stage.scene, &PageGraphicsScene::selectionChanged);
    // A click that selects nothing says nothing.
    stage.click(QPoint(30, 20));
    QCOMPARE(selected.count(), 0);
    stage.press(QPoint(12, 20));
    // Two moves with the button held, so that a signal sent on each move would show in the count
    // before the release.
    stage.move(QPoint(80, 20), Qt::LeftButton);
    stage.move(QPoint(150, 20), Qt::LeftButton);
    QCOMPARE(selected.count(), 0);
    stage.release(QPoint(150, 20));
    QCOMPARE(selected.count(), 1);
    const QString text = selected.first().at(0).toString();
    QVERIFY(!text.isEmpty());
    QCOMPARE(text, stage.edit()->textCursor().selectedText());
    const QRectF start = selected.first().at(1).toRectF();
    const QRectF end = selected.first().at(2).toRectF();
    QVERIFY(start.isValid() && end.isValid());
    // The drag runs from left to right within one line, so the rectangle at the selection's end
    // lies further right.
    QVERIFY(end.x() > start.x());
    QCOMPARE(pageSelected.count(), 1);
    // Selecting in the other text clears this one's selection.
    stage.press(QPoint(412, 20));
    stage.move(QPoint(460, 20), Qt::LeftButton);
    stage.release(QPoint(460, 20));
    QVERIFY(!stage.edit(2)->textCursor().selectedText().isEmpty());
    QVERIFY(stage.edit()->textCursor().selectedText().isEmpty());
}

// The moc output is included below because the Q_OBJECT class is declared in this source and not
// in a header.
QTEST_MAIN(TextItemsTest)
#include "tst_textitems.moc"
