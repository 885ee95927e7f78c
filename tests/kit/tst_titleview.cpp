/*
 * Runs a CustomTitleView against plain window and button records and reads the results back from
 * those records. The view keeps pointers to them and writes its look, frames and visibility
 * straight into them, so the window record is declared before the view and outlives it. A
 * need-check flag gates the work: the style check raises or lowers it, and the button check does
 * nothing while it is down.
 */
#include "customtitleview.h"

#include <QTest>

// The title area's rules over the window record, without a window.
class TitleViewTest : public QObject
{
    Q_OBJECT

private slots:
    void titleBarStyle_data();
    void titleBarStyle();
    void layoutCheck_data();
    void layoutCheck();
    void notifications_data();
    void notifications();
};

void TitleViewTest::titleBarStyle_data()
{
    QTest::addColumn<unsigned long>("mask");
    QTest::addColumn<bool>("needCheck");
    QTest::addColumn<unsigned long>("maskAfter");
    QTest::addColumn<bool>("lookApplied");
    // Bit 0x8000 is added to the mask and the other bits stay: 0x1 becomes 0x8001.
    QTest::newRow("plain window gets the look") << 0x1ul << true << 0x8001ul << true;
    QTest::newRow("full-size content keeps its look") << 0x8000ul << true << 0x8000ul << false;
    // 0x4000 is the full-screen bit: the check applies no look and lowers the flag.
    QTest::newRow("full screen stops") << 0x4000ul << false << 0x4000ul << false;
    QTest::newRow("full screen over full-size") << 0xc000ul << false << 0xc000ul << false;
}

void TitleViewTest::titleBarStyle()
{
    QFETCH(unsigned long, mask);
    QFETCH(bool, needCheck);
    QFETCH(unsigned long, maskAfter);
    QFETCH(bool, lookApplied);
    TitleWindowRecord window;
    window.styleMask = mask;
    CustomTitleView view(&window);
    // The flag starts at the opposite of what is expected, so the check must have written it.
    view.setNeedCheckLayout(!needCheck);
    view.checkTitleBarStyle();
    QCOMPARE(view.needCheckLayout(), needCheck);
    QCOMPARE(window.styleMask, maskAfter);
    QCOMPARE(window.titleVisibility == 1, lookApplied);
    QCOMPARE(window.titlebarAppearsTransparent, lookApplied);
    QCOMPARE(window.movableByWindowBackground, !lookApplied);
    for (const TitleButtonRecord &button : window.standardButtons)
        QCOMPARE(button.hidden, lookApplied);

    // Without a window the check leaves the flag as it was.
    CustomTitleView detached;
    detached.setNeedCheckLayout(true);
    detached.checkTitleBarStyle();
    QVERIFY(detached.needCheckLayout());
}

void TitleViewTest::layoutCheck_data()
{
    QTest::addColumn<bool>("needCheck");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QPoint>("secondAt");
    QTest::addColumn<int>("restored");
    const QPoint inPlace(24, 8);
    QTest::newRow("unforced, all in place") << true << false << inPlace << 0;
    // Unforced, just the button that moved is put back; forced, both are, moved or not.
    QTest::newRow("unforced, one moved") << true << false << QPoint(3, 3) << 1;
    QTest::newRow("forced, all in place") << true << true << inPlace << 2;
    // A lowered flag wins over force.
    QTest::newRow("no check needed") << false << true << QPoint(3, 3) << 0;
}

void TitleViewTest::layoutCheck()
{
    QFETCH(bool, needCheck);
    QFETCH(bool, force);
    QFETCH(QPoint, secondAt);
    QFETCH(int, restored);
    TitleWindowRecord window;
    window.styleMask = TitleWindowRecord::FullSizeContentView;
    CustomTitleView view(&window);
    TitleButtonRecord buttons[2]
        = { { QRect(0, 0, 14, 14), false, nullptr }, { QRect(0, 0, 14, 14), false, nullptr } };
    view.addTitleButton(&buttons[0], 0, 8);
    view.addTitleButton(&buttons[1], 24, 8);
    // A null button is ignored, so two entries remain.
    view.addTitleButton(nullptr, 50, 8);
    QCOMPARE(view.buttons().size(), 2);
    QCOMPARE(buttons[1].frame, QRect(24, 8, 14, 14));
    QCOMPARE(buttons[1].superview, static_cast<const void *>(&view));

    buttons[1].frame.moveTopLeft(secondAt);
    // The button is hidden and parentless as well, yet the unforced row with it in place restores
    // nothing: the position alone decides.
    buttons[1].hidden = true;
    buttons[1].superview = nullptr;
    // The style check runs once before the first restoration: the look comes back with it.
    window.styleMask = 0;
    view.setNeedCheckLayout(needCheck);
    QCOMPARE(view.checkTitleButtonLayout(force), restored);
    // The mask was emptied above, so a bit in it shows that the style check ran; with nothing
    // restored it stays empty.
    QCOMPARE(window.styleMask != 0, restored > 0);
    if (restored > 0) {
        QCOMPARE(buttons[1].frame, QRect(24, 8, 14, 14));
        QVERIFY(!buttons[1].hidden);
        QCOMPARE(buttons[1].superview, static_cast<const void *>(&view));
    } else {
        QCOMPARE(buttons[1].frame.topLeft(), secondAt);
    }
    view.removeAllTitleButton();
    QCOMPARE(view.checkTitleButtonLayout(true), 0);
}

// What the observations do: a style-mask change, a title bar that stopped being transparent,
// and another window leaving full screen.
void TitleViewTest::notifications_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<unsigned long>("mask");
    QTest::addColumn<bool>("restoredAfter");
    QTest::newRow("mask change out of full screen") << "mask" << 0x8000ul << true;
    QTest::newRow("mask change into full screen") << "mask" << 0xc000ul << false;
    // Another window's leaving counts only while this one is in full screen: the flag is lowered
    // then, but no button moves.
    QTest::newRow("other leaves, own full screen") << "other" << 0xc000ul << false;
    QTest::newRow("other leaves, own normal") << "other" << 0x8000ul << false;
    QTest::newRow("own leaves") << "own" << 0xc000ul << false;
}

void TitleViewTest::notifications()
{
    QFETCH(QString, what);
    QFETCH(unsigned long, mask);
    QFETCH(bool, restoredAfter);
    TitleWindowRecord window;
    window.styleMask = mask;
    TitleWindowRecord other;
    CustomTitleView view(&window);
    TitleButtonRecord button { QRect(0, 0, 14, 14), false, nullptr };
    view.addTitleButton(&button, 5, 5);
    button.frame.moveTopLeft(QPoint(0, 0));
    view.setNeedCheckLayout(true);
    if (what == "mask")
        view.styleMaskChanged();
    else
        view.windowWillExitFullScreen(what == "own" ? &window : &other);
    QCOMPARE(button.frame.topLeft() == QPoint(5, 5), restoredAfter);
    // In full screen the system owns the buttons; an ignored notice changes nothing.
    const bool ignored = what == "own" || (what == "other" && !(mask & 0x4000));
    // For example, "other" with 0xc000 is not ignored and has the full-screen bit, so the flag
    // must be down; with 0x8000 the notice is ignored and it stays up.
    QCOMPARE(view.needCheckLayout(), ignored || !(mask & TitleWindowRecord::FullScreen));

    // Transparency is put back in every row, in full screen too.
    window.titlebarAppearsTransparent = false;
    view.titlebarTransparencyChanged();
    QVERIFY(window.titlebarAppearsTransparent);
}

// No application object is made, so the view must not be a widget.
QTEST_APPLESS_MAIN(TitleViewTest)
#include "tst_titleview.moc"
