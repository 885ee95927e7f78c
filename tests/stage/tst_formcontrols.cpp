/*
 * Qt Test cases for a page's radio buttons, check box and input boxes. Cases that need the page
 * build their own ControlsStage, so no checked state or text carries over from one row to the
 * next. They drive the controls with simulated clicks, keys and focus events or by setting the
 * element directly, then compare the events the scene emitted, the element's state, the editor's
 * contents or rendered pixels. The rows rely on the ids, sizes and initial values written in the
 * page.
 */
#include "viewedstage.h"

#include "stage/graphicsproxywidget.h"
#include "stage/inputtextelementitem.h"
#include "stage/lineedit.h"
#include "stage/textedit.h"

#include "runtime/checkboxelement.h"
#include "runtime/inputtextelement.h"
#include "runtime/radiobuttonelement.h"

#include <QFocusEvent>
#include <QValidator>

using namespace kivqplayer;

namespace {

// Two radio buttons of one group, the second checked; a check box; two number boxes, one
// limited to 5 characters and one without a limit; a free-text box.
QString controlsPage()
{
    // The tests depend on these values: radio 2 starts checked, box 6 starts with "abc", and the
    // 300 by 100 boxes give the expected editor geometry.
    return layerWith(QStringLiteral(
        "<radioButton id=\"1\" radioGroupId=\"3\"><style alpha=\"100\" x=\"10\" y=\"10\"/>"
        "</radioButton>"
        "<radioButton id=\"2\" radioGroupId=\"3\" checked=\"true\"><style alpha=\"100\" "
        "x=\"100\" y=\"10\"/></radioButton>"
        "<checkBox id=\"3\"><style alpha=\"100\" x=\"200\" y=\"10\"/></checkBox>"
        "<inputText id=\"4\" contentType=\"number\" maxLength=\"5\" placeholderText=\"n\">"
        "<style alpha=\"100\" x=\"10\" y=\"100\" width=\"300\" height=\"100\"/>"
        "<format fontSize=\"16\"/></inputText>"
        "<inputText id=\"5\" contentType=\"number\"><style alpha=\"100\" x=\"10\" y=\"250\" "
        "width=\"300\" height=\"100\"/></inputText>"
        "<inputText id=\"6\" text=\"abc\"><style alpha=\"100\" x=\"400\" y=\"100\" width=\"300\" "
        "height=\"100\"/></inputText>"));
}

// A page that is already shown once construction ends, so a spy made afterwards does not record
// what opening the page emits.
struct ControlsStage : ViewedStage
{
    ControlsStage()
        : ViewedStage(controlsPage())
    {
        showInView();
    }

    QPoint centreOf(int id) const { return element(id)->rect().center(); }
    // The cast is unchecked, so the id must be that of an input box: 4, 5 or 6.
    InputTextElementItem *input(int id) const
    {
        return static_cast<InputTextElementItem *>(item(id));
    }
};

// "type:element" for each event the spy caught.
QStringList events(const QSignalSpy &spy)
{
    QStringList seen;
    for (const QList<QVariant> &arguments : spy) {
        // Reading the argument back as an Event, like recording it in the spy, needs the meta type
        // that initTestCase() registers.
        const auto event = arguments.at(0).value<Event>();
        seen << QStringLiteral("%1:%2").arg(event.type).arg(event.elementId);
    }
    return seen;
}

// Delivers the focus event straight to the widget and returns once it is handled, so the caller
// can compare results on the next line. It does not depend on the window system moving the real
// focus.
void sendFocus(QWidget *widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}

// Whatever is not a radio button is taken for a check box without a check, so only elements 1 to 3
// may be passed.
bool isChecked(Element *element)
{
    if (auto *radio = dynamic_cast<RadioButtonElement *>(element))
        return radio->isCurrentChecked();
    return static_cast<CheckBoxElement *>(element)->isCurrentChecked();
}

} // namespace

class FormControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test function, so the type is registered before any spy
    // is made.
    void initTestCase() { Event::registerMetaType(); }
    void toggles_data();
    void toggles();
    void picturesFollowTheCheckedState_data();
    void picturesFollowTheCheckedState();
    void validator_data();
    void validator();
    void inputEvents_data();
    void inputEvents();
    void returnWritesOnlyANumber();
    void scriptTextReachesTheEditorQuietly();
    void editorGeometry_data();
    void editorGeometry();
    void nineParts_data();
    void nineParts();
    void frameFollowsTheFocus();
};

void FormControlsTest::toggles_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("checkedAfter");

    // The order counts: the event of the clicked radio 1 comes before that of radio 2, which loses
    // its check.
    QTest::newRow("an unchecked radio checks and unchecks its group")
        << QList<int> { 1 } << int(Qt::LeftButton) << QStringList { "22:1", "23:2" }
        << QList<int> { 1 };
    QTest::newRow("a checked radio stays checked")
        << QList<int> { 2 } << int(Qt::LeftButton) << QStringList() << QList<int> { 2 };
    // Two clicks bring the box back to unchecked, which leaves only radio 2, checked by the page
    // itself.
    QTest::newRow("a check box flips each time")
        << QList<int> { 3, 3 } << int(Qt::LeftButton) << QStringList { "22:3", "23:3" }
        << QList<int> { 2 };
    QTest::newRow("the right button flips nothing")
        << QList<int> { 3, 1 } << int(Qt::RightButton) << QStringList() << QList<int> { 2 };
}

void FormControlsTest::toggles()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, button);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, checkedAfter);
    ControlsStage stage;
    QSignalSpy spy(&stage.scene, &PageGraphicsScene::eventTriggered);
    for (int id : clicks)
        stage.click(stage.centreOf(id), Qt::MouseButton(button));
    QCOMPARE(events(spy), expected);
    QList<int> checked;
    // Ids are collected in ascending order, so checkedAfter must list them that way too.
    for (int id : { 1, 2, 3 }) {
        if (isChecked(stage.element(id)))
            checked << id;
    }
    QCOMPARE(checked, checkedAfter);
}

void FormControlsTest::picturesFollowTheCheckedState_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QColor>("unchecked");
    QTest::addColumn<QColor>("checked");

    // The ids must belong to controls that start unchecked; radio 2 would fail the first
    // comparison.
    QTest::newRow("radio button") << 1 << QColor(Qt::red) << QColor(Qt::green);
    QTest::newRow("check box") << 3 << QColor(Qt::yellow) << QColor(Qt::blue);
}

void FormControlsTest::picturesFollowTheCheckedState()
{
    QFETCH(int, id);
    QFETCH(QColor, unchecked);
    QFETCH(QColor, checked);
    ControlsStage stage;
    const QRect area = stage.element(id)->rect();
    // The 8-pixel pictures are stretched over the whole item.
    const QPoint inside(area.width() / 4, area.height() * 3 / 4);
    // The point counts from the item's top left corner, in its lower left part: for a 40 by 40
    // item it would be (10, 30).
    QCOMPARE(renderScene(stage.scene, area).pixelColor(inside), unchecked);
    // The state is set on the element and not by a click, so the colour changes only if the item
    // follows its element.
    if (auto *radio = dynamic_cast<RadioButtonElement *>(stage.element(id)))
        radio->setCurrentChecked(true, nullptr);
    else
        static_cast<CheckBoxElement *>(stage.element(id))->setCurrentChecked(true, nullptr);
    QCOMPARE(renderScene(stage.scene, area).pixelColor(inside), checked);
}

void FormControlsTest::validator_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");

    QTest::newRow("two decimals") << 4 << "12.34" << int(QValidator::Acceptable);
    QTest::newRow("negative") << 4 << "-1.25" << int(QValidator::Acceptable);
    QTest::newRow("one decimal") << 4 << "1.5" << int(QValidator::Acceptable);
    // These are five characters, within the box's limit, so it is the third decimal that makes the
    // text invalid.
    QTest::newRow("three decimals") << 4 << "1.234" << int(QValidator::Invalid);
    // Intermediate lets the user go on typing: "12" can still become "12.5".
    QTest::newRow("no point yet") << 4 << "12" << int(QValidator::Intermediate);
    QTest::newRow("six digits") << 4 << "123456.1" << int(QValidator::Invalid);
    QTest::newRow("letters") << 4 << "1a" << int(QValidator::Invalid);
    // Eight digits before the point pass here because box 5 sets no maxLength.
    QTest::newRow("no limit") << 5 << "12345678.9" << int(QValidator::Acceptable);
}

void FormControlsTest::validator()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(int, state);
    ControlsStage stage;
    LineEdit *edit = stage.input(id)->lineEdit();
    QVERIFY(edit);
    // validate() takes both the text and the position by non-const reference, so each has to be a
    // variable.
    int position = 0;
    QCOMPARE(int(edit->validator()->validate(text, position)), state);
}

void FormControlsTest::inputEvents_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    // Box 4 starts empty, so the typed text is all that is written; box 6 starts with "abc", so
    // "de" is added to it.
    QTest::newRow("number") << 4 << "7.5"
                            << "7.5";
    QTest::newRow("free text") << 6 << "de"
                               << "abcde";
}

void FormControlsTest::inputEvents()
{
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    ControlsStage stage;
    QSignalSpy spy(&stage.scene, &PageGraphicsScene::eventTriggered);
    InputTextElementItem *box = stage.input(id);
    // Keys and focus events go to the editor itself, but a text edit receives its mouse events on
    // its viewport, hence the two click targets below.
    QWidget *editor = box->editor();
    auto *input = static_cast<InputTextElement *>(stage.element(id));
    QStringList changes;
    connect(stage.page(), &Page::elementChanged, this,
            [&](Element *element, int code, void *trigger) {
                // The trigger is compared as a bare address, so the box is first converted to its
                // ElementItem base, whose address can differ from the box's own.
                if (element == input && code == Element::TextChange)
                    changes << input->currentText()
                            + (trigger == static_cast<ElementItem *>(box) ? " by the box" : "");
            });
    // A click gives the editor the focus.
    QTest::mouseClick(box->isDigitsOnly() ? editor : box->freeTextEdit()->viewport(),
                      Qt::LeftButton);
    // The click may put the cursor anywhere in "abc"; without this move "de" could land inside it.
    // A number box has no free-text editor, hence the test.
    if (box->freeTextEdit())
        box->freeTextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, typed);
    // Typing alone writes nothing back.
    QCOMPARE(changes, QStringList());
    sendFocus(editor, QEvent::FocusOut);
    // The whole list is compared, so losing the focus must write the text exactly once, with the
    // box as the trigger.
    QCOMPARE(changes, QStringList { written + " by the box" });
    const QString me = QString::number(id);
    QCOMPARE(events(spy), QStringList({ "19:" + me, "2:" + me, "20:" + me }));
}

void FormControlsTest::returnWritesOnlyANumber()
{
    ControlsStage stage;
    LineEdit *edit = stage.input(4)->lineEdit();
    auto *input = static_cast<InputTextElement *>(stage.element(4));
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Return);
    // "12" is only Intermediate to the validator, and a QLineEdit does not report Return for such
    // text, so the element stays empty while the editor keeps "12".
    QCOMPARE(input->currentText(), QString());
    QTest::keyClicks(edit, ".50");
    QTest::keyClick(edit, Qt::Key_Return);
    // The keys follow the "12" still in the editor, giving "12.50", which is acceptable and
    // exactly 5 characters long.
    QCOMPARE(input->currentText(), QStringLiteral("12.50"));
    // Longer than the box's 5 characters does not fit.
    edit->setText(QStringLiteral("123.45"));
    QCOMPARE(edit->text(), QStringLiteral("123.4"));
}

void FormControlsTest::scriptTextReachesTheEditorQuietly()
{
    ControlsStage stage;
    QSignalSpy spy(&stage.scene, &PageGraphicsScene::eventTriggered);
    auto *number = static_cast<InputTextElement *>(stage.element(4));
    auto *free = static_cast<InputTextElement *>(stage.element(6));
    // A plain setText() with new text emits textChanged, so a count of 0 proves that the item
    // updates its editor without letting that signal out.
    QSignalSpy edited(stage.input(4)->lineEdit(), &QLineEdit::textChanged);
    number->setCurrentText(QStringLiteral("3.25"), nullptr);
    free->setCurrentText(QStringLiteral("script"), nullptr);
    QCOMPARE(stage.input(4)->lineEdit()->text(), QStringLiteral("3.25"));
    QCOMPARE(stage.input(6)->freeTextEdit()->toPlainText(), QStringLiteral("script"));
    QCOMPARE(edited.count(), 0);
    QCOMPARE(spy.count(), 0);
}

void FormControlsTest::editorGeometry_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QRectF>("geometry");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("placeholder");

    // The editor leaves 12 pixels free on both sides: 300 - 2 * 12 = 276.
    QTest::newRow("number box") << 4 << QRectF(12, 0, 276, 100) << 5 << "n";
    QTest::newRow("number box without a limit") << 5 << QRectF(12, 0, 276, 100) << 999 << "";
    // Here 7 pixels stay free above and 100 - 7 - 89 = 4 below. The last two columns are not
    // compared for a free-text box.
    QTest::newRow("free text") << 6 << QRectF(12, 7, 276, 89) << -1 << "";
}

void FormControlsTest::editorGeometry()
{
    QFETCH(int, id);
    QFETCH(QRectF, geometry);
    QFETCH(int, maxLength);
    QFETCH(QString, placeholder);
    ControlsStage stage;
    InputTextElementItem *box = stage.input(id);
    QCOMPARE(box->proxy()->geometry(), geometry);
    QCOMPARE(box->editor()->objectName(), QStringLiteral("edit"));
    // lineEdit() is null for a free-text box, which selects the other branch.
    if (LineEdit *edit = box->lineEdit()) {
        QCOMPARE(edit->maxLength(), maxLength);
        QCOMPARE(edit->placeholderText(), placeholder);
    } else {
        QCOMPARE(box->freeTextEdit()->toPlainText(), QStringLiteral("abc"));
        QVERIFY(!box->freeTextEdit()->isReadOnly());
    }
}

void FormControlsTest::nineParts_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");

    // The frame picture: red 16-pixel corners, blue edges, a white centre.
    const QSize box(100, 40);
    QTest::newRow("top left corner") << box << QPoint(0, 0) << QColor(Qt::red);
    QTest::newRow("top right corner") << box << QPoint(99, 15) << QColor(Qt::red);
    QTest::newRow("bottom left corner") << box << QPoint(15, 39) << QColor(Qt::red);
    QTest::newRow("bottom right corner") << box << QPoint(84, 24) << QColor(Qt::red);
    QTest::newRow("top edge") << box << QPoint(50, 0) << QColor(Qt::blue);
    QTest::newRow("left edge") << box << QPoint(0, 20) << QColor(Qt::blue);
    // With 16-pixel borders the centre of a 100 by 40 frame is 68 by 8 pixels: columns 16 to 83
    // and rows 16 to 23. The rows below probe one pixel past each end.
    QTest::newRow("centre's first pixel") << box << QPoint(16, 16) << QColor(Qt::white);
    QTest::newRow("centre's last pixel") << box << QPoint(83, 23) << QColor(Qt::white);
    QTest::newRow("right of the centre") << box << QPoint(84, 20) << QColor(Qt::blue);
    QTest::newRow("below the centre") << box << QPoint(50, 24) << QColor(Qt::blue);
}

void FormControlsTest::nineParts()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    const QPixmap picture(
        QStringLiteral(":/kivqplayer/style/images/player/elements/inputbox_normal.svg"));
    // A resource that fails to load gives a null pixmap; stopping here keeps that apart from a
    // wrong colour.
    QVERIFY(!picture.isNull());
    const QImage frame = InputTextElementItem::nineParts(picture, size).toImage();
    QCOMPARE(frame.size(), size);
    QCOMPARE(frame.pixelColor(at), colour);
}

void FormControlsTest::frameFollowsTheFocus()
{
    ControlsStage stage;
    // Box 6 is used because its editor starts 7 pixels down, so row 2 shows the frame; a number
    // box's editor starts at row 0.
    const QRect area = stage.element(6)->rect();
    // The edge outside the editor shows the frame's colour: blue normally, green with focus.
    const QPoint edge(area.width() / 2, 2);
    QCOMPARE(renderScene(stage.scene, area).pixelColor(edge), QColor(Qt::blue));
    // A widget has the focus only while its window is active, and activation may arrive later
    // through the event loop, so the test waits up to 2 seconds before it renders.
    stage.view.activateWindow();
    stage.input(6)->freeTextEdit()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(stage.input(6)->freeTextEdit()->hasFocus(), 2000);
    QCOMPARE(renderScene(stage.scene, area).pixelColor(edge), QColor(Qt::green));
}

// Creates the QApplication that the widgets and pixmaps need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(FormControlsTest)
#include "tst_formcontrols.moc"
