/*
 * Makes styled widgets through a pair of functions stored in the test row, and checks the font
 * they end up with before and after a style sheet. Elided labels are painted with grab(), which
 * also delivers a pending resize, and elidedText() then tells what was cut; it is empty when no
 * cut text is in use. The line edit's menu is opened by emitting a signal and then looked up among
 * the window's children.
 */
#include "styledwidgets.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <functional>
#include <memory>

namespace {

// Each styled class made and given a style sheet through its own type.
struct Styled
{
    std::function<QWidget *()> make;
    // QWidget::setStyleSheet() is not virtual, so a call through QWidget * would pass by a class's
    // own version. The cast goes to W and therefore holds only for a widget from the same entry's
    // make.
    std::function<void(QWidget *, const QString &)> restyle;
};

template<typename W> Styled styled()
{
    return { [] { return new W(nullptr); },
             [](QWidget *w, const QString &sheet) { static_cast<W *>(w)->setStyleSheet(sheet); } };
}

QString textWiderThan(const QFontMetrics &metrics, int width)
{
    QString text;
    while (metrics.horizontalAdvance(text) <= width)
        text += QStringLiteral("word ");
    return text;
}

} // namespace

// Lets a Styled travel in a QVariant, which the test's data columns use; it has to stand before
// the first column of this type.
Q_DECLARE_METATYPE(Styled)

// The styled widgets' font rule, the elided label's cut text and the line edit's arrow menu.
class StyledWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fontPoints_data();
    void fontPoints();
    void oneLineElision();
    void wrappedElision_data();
    void wrappedElision();
    void sameTextKeepsElision();
    void arrowMenu_data();
    void arrowMenu();
    void menuKinds();
};

void StyledWidgetsTest::initTestCase()
{
    QFont font = QApplication::font();
    // The sizes in fontPoints_data() are written for a 13 point application font, so it is set
    // before a widget is made.
    font.setPointSizeF(13);
    QApplication::setFont(font);
}

void StyledWidgetsTest::fontPoints_data()
{
    QTest::addColumn<Styled>("kind");
    QTest::addColumn<qreal>("points");
    QTest::newRow("label big 2") << styled<PlatformLabelBig2>() << 15.0;
    QTest::newRow("label big 3") << styled<PlatformLabelBig3>() << 16.0;
    QTest::newRow("elided normal") << styled<PlatformElidedLabelNormal>() << 13.0;
    QTest::newRow("elided big 2") << styled<PlatformElidedLabelBig2>() << 15.0;
    QTest::newRow("elided big 3") << styled<PlatformElidedLabelBig3>() << 16.0;
    QTest::newRow("elided big 4") << styled<PlatformElidedLabelBig4>() << 17.0;
    QTest::newRow("check box big") << styled<PlatformCheckBoxBig>() << 14.0;
    QTest::newRow("push button") << styled<PlatformPushButtonNormal>() << 13.0;
    QTest::newRow("combo box") << styled<PlatformComboBoxNormal>() << 13.0;
    QTest::newRow("line edit") << styled<PlatformLineEditNormal>() << 13.0;
}

void StyledWidgetsTest::fontPoints()
{
    QFETCH(Styled, kind);
    QFETCH(qreal, points);
    std::unique_ptr<QWidget> widget(kind.make());
    QCOMPARE(widget->font().pointSizeF(), points);
    // A sheet that sets a family: the family is the sheet's, the size stays the class's.
    QFont small = widget->font();
    // Five points is a size no row expects, so a right size after the restyle was put back and is
    // not left over from before.
    small.setPointSizeF(5);
    widget->setFont(small);
    kind.restyle(widget.get(), QStringLiteral("font-family: \"DejaVu Serif\";"));
    QCOMPARE(widget->font().pointSizeF(), points);
    widget->show();
    QCOMPARE(widget->font().pointSizeF(), points);
    QCOMPARE(widget->font().family(), QStringLiteral("DejaVu Serif"));
}

void StyledWidgetsTest::oneLineElision()
{
    ElidedLabel label;
    const QFontMetrics metrics = label.fontMetrics();
    const QString text = textWiderThan(metrics, 300);
    label.setText(text);
    label.resize(100, 30);
    label.grab();
    QCOMPARE(label.elidedText(), metrics.elidedText(text, Qt::ElideRight, 100));
    QVERIFY(label.elidedText().endsWith(QChar(0x2026)));

    // Only a new width recomputes: a font set past the label's own setter goes unnoticed
    // while the label only grows taller.
    QFont bigger = label.font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    // The cast calls QWidget::setFont(), passing by the label's own. The metrics above are a copy
    // for the old font, so they still give the expected text.
    static_cast<QWidget &>(label).setFont(bigger);
    label.resize(100, 60);
    label.grab();
    QCOMPARE(label.elidedText(), metrics.elidedText(text, Qt::ElideRight, 100));

    label.setFont(label.font());
    label.resize(metrics.horizontalAdvance(text) * 3, 60);
    label.grab();
    QVERIFY(label.elidedText().isEmpty());
}

void StyledWidgetsTest::wrappedElision_data()
{
    QTest::addColumn<double>("heightInLines");
    QTest::addColumn<int>("lines");
    QTest::newRow("two and a half") << 2.5 << 2;
    QTest::newRow("just two") << 2.0 << 2;
    QTest::newRow("under one") << 0.95 << 1;
    QTest::newRow("all five fit") << 6.0 << 0;
}

void StyledWidgetsTest::wrappedElision()
{
    QFETCH(double, heightInLines);
    QFETCH(int, lines);
    ElidedLabel label;
    label.setWordWrap(true);
    const QFontMetrics metrics = label.fontMetrics();
    const int width = 150;
    // Five lines of text at that width.
    QString text;
    QTextLayout layout;
    int count = 0;
    // The text is laid out anew after each addition, until it fills five lines. The layout later
    // tells where the label should break.
    while (count != 5) {
        text += QStringLiteral("many words ");
        layout.setText(text);
        layout.setFont(label.font());
        layout.beginLayout();
        count = 0;
        while (layout.createLine().isValid()) {
            // The width decides where this line ends, so it must be set before the next
            // createLine().
            layout.lineAt(count).setLineWidth(width);
            ++count;
        }
        layout.endLayout();
    }
    label.setText(text);
    // int() cuts the product: with a spacing of 20, 2.5 lines give 50 and 0.95 give 19.
    label.resize(width, int(metrics.lineSpacing() * heightInLines));
    label.grab();
    if (lines == 0) {
        QVERIFY(label.elidedText().isEmpty());
        return;
    }
    QString expected;
    for (int i = 0; i + 1 < lines; ++i)
        expected += text.mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength());
    const QString rest = text.mid(layout.lineAt(lines - 1).textStart());
    expected += metrics.elidedText(rest, Qt::ElideRight, width);
    QCOMPARE(label.elidedText(), expected);

    // With word wrap a height change alone recomputes.
    label.resize(width, metrics.lineSpacing() * 6);
    label.grab();
    QVERIFY(label.elidedText().isEmpty());
}

void StyledWidgetsTest::sameTextKeepsElision()
{
    ElidedLabel label;
    const QString text = textWiderThan(label.fontMetrics(), 300);
    label.setText(text);
    label.setText(text, false);
    label.resize(100, 30);
    label.grab();
    QVERIFY(!label.elidedText().isEmpty());
    // New text with false drops the cut text without making another, although the label is still
    // 100 wide; the same text with false, above, left elision working.
    label.setText(text + QStringLiteral("more"), false);
    label.grab();
    QVERIFY(label.elidedText().isEmpty());
}

void StyledWidgetsTest::arrowMenu_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QList<bool>>("enabled");
    // The states stand for Cut, Copy, Paste and Select All, in that order. Read-only turns off Cut
    // and Paste even with a selection and text on the clipboard.
    QTest::newRow("read-only with selection")
        << true << "abc" << true << "x" << QList<bool> { false, true, false, true };
    QTest::newRow("empty, empty clipboard")
        << false << "" << false << "" << QList<bool> { false, false, false, false };
    QTest::newRow("editable with selection and clipboard")
        << false << "abc" << true << "x" << QList<bool> { true, true, true, true };
    QTest::newRow("editable, text, no selection")
        << false << "abc" << false << "x" << QList<bool> { false, false, true, true };
}

void StyledWidgetsTest::arrowMenu()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(bool, select);
    QFETCH(QString, clipboard);
    QFETCH(QList<bool>, enabled);
    QApplication::clipboard()->setText(clipboard);
    QWidget window;
    auto *edit = new PlatformLineEditNormal(&window);
    edit->setText(text);
    edit->setReadOnly(readOnly);
    if (select)
        edit->selectAll();
    window.show();
    // Emitting the signal stands in for a right click. The menu must open without blocking, or the
    // lines below would not run until it closed.
    emit edit->customContextMenuRequested(QPoint(2, 2));
    const auto menus = window.findChildren<ArrowMenu *>();
    QCOMPARE(menus.size(), 1);
    const QList<QAction *> actions = menus.first()->actions();
    const QStringList texts { "Cut", "Copy", "Paste", "Select All" };
    QCOMPARE(actions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(actions.at(i)->text(), texts.at(i));
        QCOMPARE(actions.at(i)->isEnabled(), enabled.at(i));
    }
    edit->deselect();
    // The selection was cleared, so what is selected now comes from Select All. In the row with no
    // text the action is disabled and does nothing, and both sides are empty.
    actions.at(3)->trigger();
    QCOMPARE(edit->selectedText(), text);
}

void StyledWidgetsTest::menuKinds()
{
    PlatformLineEditNormal arrow(nullptr);
    PlatformLineEditNormal standard(QStringLiteral("text"), nullptr);
    QCOMPARE(arrow.contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(standard.contextMenuPolicy(), Qt::DefaultContextMenu);
    QCOMPARE(standard.text(), QStringLiteral("text"));
    QVERIFY(!arrow.testAttribute(Qt::WA_MacShowFocusRect));
}

QTEST_MAIN(StyledWidgetsTest)
#include "tst_styledwidgets.moc"
