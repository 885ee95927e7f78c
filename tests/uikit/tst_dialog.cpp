// The frameless dialog and its title bar as a user meets them: window buttons, dragging by the
// band and by the bar, and the eye-guard mask.
#include "dialog.h"
#include "mouse.h"
#include "pushbutton.h"
#include "titlebar.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace qcorvane;

namespace {

// Shows real dialogs and sends them mouse events, then compares positions, sizes and the buttons
// that can be seen. visibleButtons gives the object names of the bar's buttons that are not hidden
// within their window, and the tests compare that list in order. Events go two ways: sendMouse and
// drag hand them straight to a widget, whatever lies above it, while clicks on a window handle go
// through Qt's search for the widget under the cursor. Dialogs live on the stack of their test, so
// nothing is carried over except the environment variable that cleanup removes.
QStringList visibleButtons(const QWidget *bar)
{
    QStringList names;
    for (const PushButton *button : bar->findChildren<PushButton *>()) {
        if (button->isVisibleTo(bar->window()))
            names.append(button->objectName());
    }
    return names;
}

} // namespace

class DialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The variable belongs to the whole process, and a failed check leaves its test at once, so it
    // is removed here and not at the end of the test that sets it.
    void cleanup() { qunsetenv("GLOABLE_MASK_STYLE"); }

    void windowButtonsFollowTheFlags_data()
    {
        QTest::addColumn<Qt::WindowFlags>("flags");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("doubleClickMaximises");
        QTest::newRow("fixed size") << Qt::WindowFlags(Qt::MSWindowsFixedSizeDialogHint)
                                    << QStringList { "close" } << false;
        QTest::newRow("resizable")
            << Qt::WindowFlags() << QStringList { "minimize", "maximize", "close" } << true;
    }
    void windowButtonsFollowTheFlags()
    {
        QFETCH(Qt::WindowFlags, flags);
        QFETCH(QStringList, buttons);
        QFETCH(bool, doubleClickMaximises);
        Dialog dialog(nullptr, flags, true, 8, 0);
        dialog.resize(400, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *bar = dialog.findChild<TitleBar *>("dialog");
        QVERIFY(bar);
        QCOMPARE(visibleButtons(bar), buttons);
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));

        dialog.setWindowTitle("Evaluation");
        QCOMPARE(bar->findChild<QLabel *>("text")->text(), QString("Evaluation"));

        // The point near the left edge lies on the bar itself, clear of the window buttons.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(20, bar->height() / 2));
        QCOMPARE(dialog.isMaximized(), doubleClickMaximises);
        // A dialog of fixed size was not maximised, so there is nothing to restore.
        if (!doubleClickMaximises)
            return;
        // "restore" takes the place of "maximize". It is waited for, as the change of state may
        // come back from the window system later.
        QTRY_COMPARE(visibleButtons(bar), (QStringList { "minimize", "restore", "close" }));
        // A double click that reaches the bar over one of its buttons restores nothing.
        const auto *restore = bar->findChild<PushButton *>("restore");
        // Sent to the bar itself, since an ordinary click at this point would go to the button.
        sendMouse(bar, QEvent::MouseButtonDblClick, restore->geometry().center());
        QVERIFY(dialog.isMaximized());
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(20, bar->height() / 2));
        QTRY_COMPARE(visibleButtons(bar), buttons);
        QVERIFY(!dialog.isMaximized());
    }

    void titleFollowsOnlyABar()
    {
        Dialog dialog(nullptr, {}, false, 4, 0);
        dialog.setWindowTitle("ignored");
        QVERIFY(!dialog.findChild<TitleBar *>());
        // Without a bar the client frame sits directly in the dialog, and setting a title has
        // nothing to update.
        QCOMPARE(dialog.findChild<QFrame *>("dialog_client")->parentWidget(), &dialog);
    }

    void dragBandMovesTheDialog_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<QPoint>("press"); // x < 0 counts from the right edge
        QTest::addColumn<bool>("moves");
        QTest::newRow("band's top left") << 44 << QPoint(4, 4) << true;
        // With a margin of 4 and a band of 44 the band covers rows 4 to 47: 47 still drags and 48
        // does not.
        QTest::newRow("band's last row") << 44 << QPoint(100, 47) << true;
        QTest::newRow("below the band") << 44 << QPoint(4, 48) << false;
        // In a dialog 300 wide, -4 stands for x = 296, the first column of the right margin.
        QTest::newRow("in the right margin") << 44 << QPoint(-4, 10) << false;
        QTest::newRow("in the top margin") << 44 << QPoint(100, 3) << false;
        QTest::newRow("no band") << 0 << QPoint(4, 4) << false;
    }
    void dragBandMovesTheDialog()
    {
        QFETCH(int, band);
        QFETCH(QPoint, press);
        QFETCH(bool, moves);
        Dialog dialog(nullptr, Qt::MSWindowsFixedSizeDialogHint, false, 4, band);
        dialog.setGeometry(100, 100, 300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Worked out only now, from the width the shown dialog really has.
        if (press.x() < 0)
            press.setX(dialog.width() + press.x());
        const QPoint start = dialog.pos();
        drag(&dialog, press, press + QPoint(30, 20));
        QCOMPARE(dialog.pos(), moves ? start + QPoint(30, 20) : start);
        // After the release, moves move nothing.
        sendMouse(&dialog, QEvent::MouseMove, press + QPoint(60, 60));
        QCOMPARE(dialog.pos(), moves ? start + QPoint(30, 20) : start);
    }

    void titleBarDragsTheWindow()
    {
        Dialog dialog(nullptr, {}, true, 8, 0);
        dialog.setGeometry(100, 100, 300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *bar = dialog.findChild<TitleBar *>();
        // A fixed height keeps the points used below inside the bar; the layout applies it later,
        // hence the wait.
        bar->setFixedHeight(30);
        QTRY_COMPARE(bar->height(), 30);
        const QPoint start = dialog.pos();
        // From (10, 10) to (50, 25) is a move of (40, 15), which the window has to follow exactly.
        drag(bar, QPoint(10, 10), QPoint(50, 25));
        QCOMPARE(dialog.pos(), start + QPoint(40, 15));
        // The bar's outer 3 pixels at the left and the top are no handle.
        drag(bar, QPoint(2, 10), QPoint(50, 25));
        drag(bar, QPoint(10, 2), QPoint(50, 25));
        QCOMPARE(dialog.pos(), start + QPoint(40, 15));
    }

    void draggingAMaximisedWindowRestoresItUnderTheCursor()
    {
        Dialog dialog(nullptr, {}, true, 8, 0);
        dialog.setGeometry(100, 100, 300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.showMaximized();
        // The maximised size comes from the window system after the call, and the geometry read
        // next is of use only once it is there.
        QTRY_VERIFY(dialog.width() > 300);
        const QRect maximised = dialog.frameGeometry();
        auto *bar = dialog.findChild<TitleBar *>();
        // Pressed a quarter of the way along the maximised window, dragged by (5, 7).
        const QPoint press(bar->mapFrom(&dialog, QPoint(maximised.width() / 4, 0)).x(),
                           bar->height() / 2);
        // Where the move leaves the cursor.
        const int cursor = bar->mapToGlobal(press).x() + 5;
        drag(bar, press, press + QPoint(5, 7));
        QVERIFY(!dialog.isMaximized());
        QTRY_COMPARE(dialog.size(), QSize(300, 200));
        // The cursor stands at the same fraction of the restored window's width as of the
        // maximised one's; then the window follows the move.
        const double fraction = double(cursor - maximised.x()) / maximised.width();
        // With a maximised window at x 0 and 1280 wide, the press is at 320 and the cursor at 325.
        // The fraction is 325 / 1280, which puts 76.17 of the 300 pixels left of the cursor:
        // int(248.83) = 248, plus the 5 of the move, gives 253. In y the dialog's margin of 8 is
        // taken off and the move's 7 added.
        QCOMPARE(dialog.pos(), QPoint(int(cursor - 300 * fraction) + 5, maximised.y() - 8 + 7));
    }

    void barTakesWidgetsBesideItsText()
    {
        QWidget window;
        TitleBar bar(&window, TitleBar::Close, 0, false, &window);
        auto *first = new QPushButton("first");
        auto *afterText = new QPushButton("after");
        bar.addWidget(first);
        // The last argument puts the widget behind the title text; without it, it goes in front.
        bar.addWidget(afterText, 0, Qt::Alignment(), true);
        const QLayout *layout = bar.layout();
        QCOMPARE(layout->itemAt(0)->widget(), first);
        QCOMPARE(layout->itemAt(1)->widget(), bar.findChild<QLabel *>("text"));
        QCOMPARE(layout->itemAt(2)->widget(), afterText);
        QCOMPARE(layout->itemAt(3)->widget(), bar.findChild<PushButton *>("close"));
        // A push button takes focus by Tab as well by default, so it is addWidget that has
        // narrowed this to clicks.
        QCOMPARE(first->focusPolicy(), Qt::ClickFocus);
        bar.removeWidget(first);
        QCOMPARE(layout->indexOf(first), -1);
        bar.setCloseButtonVisible(false);
        // The window is never shown, so isVisible() would be false in any case; isHidden() tells
        // that the button itself was hidden.
        QVERIFY(bar.findChild<PushButton *>("close")->isHidden());
    }

    void eyeGuardMaskCoversTheDialogAndLetsClicksThrough_data()
    {
        QTest::addColumn<QByteArray>("style"); // empty: unset
        QTest::addColumn<bool>("masked");
        QTest::newRow("tinted") << QByteArray("background-color:rgba(129,116,38,0.2);") << true;
        // A colour that is fully transparent makes no mask at all, just like a style without a
        // background colour.
        QTest::newRow("alpha 0") << QByteArray("background-color:rgba(129,116,38,0);") << false;
        QTest::newRow("no colour") << QByteArray("color:red;") << false;
        QTest::newRow("unset") << QByteArray() << false;
    }
    void eyeGuardMaskCoversTheDialogAndLetsClicksThrough()
    {
        QFETCH(QByteArray, style);
        QFETCH(bool, masked);
        // Set before the dialog is built, so that it is there for the constructor; the "unset" row
        // leaves the variable out entirely.
        if (!style.isEmpty())
            qputenv("GLOABLE_MASK_STYLE", style);
        Dialog dialog(nullptr, Qt::MSWindowsFixedSizeDialogHint, true, 8, 44);
        auto *button = new QPushButton("answer", dialog.clientFrame());
        (new QVBoxLayout(dialog.clientFrame()))->addWidget(button);
        dialog.resize(320, 240);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The mask's object name is the same as the name of the variable.
        auto *mask = dialog.findChild<QFrame *>("GLOABLE_MASK_STYLE");
        QCOMPARE(mask != nullptr, masked);
        if (mask) {
            QCOMPARE(mask->geometry(), dialog.rect());
            // Qt draws later children above earlier ones, so the last child is the topmost.
            QCOMPARE(dialog.children().last(), mask); // above every sibling
            QCOMPARE(mask->styleSheet(), QString::fromLatin1(style));
            // The mask has to follow a later resize too, not just the size the dialog had when
            // shown.
            dialog.resize(400, 300);
            QTRY_COMPARE(mask->geometry(), dialog.rect());
        }
        QCOMPARE(dialog.findChild<QFrame *>("dialog_shadow")->geometry(), dialog.rect());

        // A click where the user sees the button reaches it, through the mask.
        QSignalSpy clicked(button, &QPushButton::clicked);
        const QPoint centre = button->mapTo(&dialog, button->rect().center());
        // Goes in at the window, so a mask that took mouse events would catch it and the button
        // would count no click.
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(DialogTest)
#include "tst_dialog.moc"
