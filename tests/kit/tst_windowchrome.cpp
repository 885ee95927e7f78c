/*
 * Builds real windows and checks where the title buttons land and how the close key, full screen
 * and resize edges behave. The title area exists only after applyTitleSetting(), which follows
 * setTitleStyle(); later changes of gap, height or layout move the buttons inside an area whose
 * frame stays. A widget shown in full screen moves into a container in the window while the client
 * is hidden, and returns to its home layout when the window leaves full screen.
 */
#include "customtitlebarmac.h"
#include "customtitleview.h"
#include "customwindowformac.h"
#include "fullscreenwidgetevent.h"
#include "resizeedges.h"
#include "runeventsfor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The window with its title area of our own buttons, its close key and its full-screen
// widget.
class WindowChromeTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonLayout_data();
    void buttonLayout();
    void closeKey_data();
    void closeKey();
    void fullScreenWidget();
    void fullScreenRequests();
    void resizeBand_data();
    void resizeBand();
    void firstShowCheckDiesWithWindow();
};

void WindowChromeTest::buttonLayout_data()
{
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    // Buttons are 14 wide; the title area is 30 high and its y grows upwards.
    QTest::newRow("close only") << 2u << "" << 0 << QList<int> { 0 } << 8 << 14;
    QTest::newRow("miniaturize alone, no gap") << 4u << "" << 0 << QList<int> { 0 } << 8 << 14;
    // Three buttons and two gaps of 10 make 3 * 14 + 2 * 10 = 62. Centred in 30, they stand at (30
    // - 14) / 2 = 8.
    QTest::newRow("all three") << 14u << "" << 0 << QList<int> { 0, 24, 48 } << 8 << 62;
    QTest::newRow("space 4") << 14u << "space" << 4 << QList<int> { 0, 18, 36 } << 8 << 50;
    // Centred in the new height, (40 - 14) / 2 = 13; the width is 2 * 14 + 10 = 38.
    QTest::newRow("height 40") << 6u << "height" << 40 << QList<int> { 0, 24 } << 13 << 38;
    // As y grows upwards, the top is 30 - 14 = 16 and the bottom is 0.
    QTest::newRow("top layout") << 2u << "layout" << 0 << QList<int> { 0 } << 16 << 14;
    QTest::newRow("bottom layout") << 2u << "layout" << 2 << QList<int> { 0 } << 0 << 14;
}

void WindowChromeTest::buttonLayout()
{
    QFETCH(unsigned, style);
    QFETCH(QString, change);
    QFETCH(int, value);
    QFETCH(QList<int>, lefts);
    QFETCH(int, top);
    QFETCH(int, width);
    CustomWindowForMac window(nullptr, CustomWindowTypeForm, false);
    CustomTitleBarMac *bar = window.getTitleBar();
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    bar->setTitleStyle(style);
    QVERIFY(!bar->titleView());
    bar->applyTitleSetting();
    const QRect created = bar->getTitleViewRect();
    if (change == "space")
        bar->setTitleButtonSpace(value);
    else if (change == "height")
        bar->setTitleBarHeight(value);
    else if (change == "layout")
        bar->setTitleButtonVertLayout(static_cast<CustomTitleBtnVertLayout>(value));
    window.show();

    QCOMPARE(bar->titleBarWidth(), width);
    // The area keeps the frame it was made with.
    QCOMPARE(bar->getTitleViewRect(), created);
    QCOMPARE(created.topLeft(), QPoint(10, 0));
    QList<int> seen;
    for (const CustomTitleView::Entry &entry : bar->titleView()->buttons()) {
        seen << entry.left;
        QCOMPARE(entry.top, top);
    }
    QCOMPARE(seen, lefts);
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
        QWidget *button = bar->titleButton(i);
        QCOMPARE(button != nullptr, bool(style & (2u << i)));
        QCOMPARE(bar->windowRecord().standardButtons[i].hidden, !button);
        if (!button)
            continue;
        QVERIFY(button->isVisible());
        // Widgets count y downwards, so the entry's top is turned over: 30 - 8 - 14 = 8, and for
        // height 40, where the area stays 30 high, 30 - 13 - 14 = 3. The index into lefts moves on
        // for existing buttons alone, as lefts has no place for missing ones.
        QCOMPARE(button->pos(), QPoint(lefts.at(shown++), created.height() - top - 14));
    }
}

void WindowChromeTest::closeKey_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("fromChild");
    QTest::addColumn<bool>("closes");
    QTest::newRow("ctrl+w") << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true;
    QTest::newRow("ctrl+w at a child")
        << Qt::KeyboardModifiers(Qt::ControlModifier) << true << true;
    QTest::newRow("ctrl+shift+w") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                  << false << false;
    QTest::newRow("w") << Qt::KeyboardModifiers(Qt::NoModifier) << false << false;
}

void WindowChromeTest::closeKey()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, fromChild);
    QFETCH(bool, closes);
    CustomWindowForMac window(nullptr, CustomWindowTypeForm, false);
    auto *child = new QPushButton(&window);
    window.setClient(child);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(fromChild ? static_cast<QWidget *>(child) : &window, Qt::Key_W, modifiers);
    // The window is on the stack and is read after closing, so closing may hide it but not delete
    // it.
    QCOMPARE(window.isVisible(), !closes);
}

void WindowChromeTest::fullScreenWidget()
{
    CustomWindowForMac window(nullptr, CustomWindowTypeForm, false);
    auto *client = new QWidget;
    window.setClient(client);
    window.resize(400, 300);
    window.show();
    QWidget home;
    auto *homeLayout = new QHBoxLayout(&home);
    homeLayout->setContentsMargins(3, 4, 5, 6);
    home.resize(200, 100);
    auto *video = new QWidget(&home);
    homeLayout->addWidget(video);

    // Without a home to return to, the request is refused.
    window.doFullScreenWidget(video, nullptr);
    QVERIFY(!window.isFullScreenWidget());
    window.doFullScreenWidget(video, &home);
    QVERIFY(window.isFullScreenWidget());
    QWidget *container = video->parentWidget();
    QCOMPARE(container->parentWidget(), &window);
    QVERIFY(client->isHidden());
    QTRY_VERIFY(window.windowState() & Qt::WindowFullScreen);
    // A second request while one is running must leave the widget in its container.
    window.doFullScreenWidget(video, &home);
    QCOMPARE(video->parentWidget(), container);

    // Leaving full screen through the window gives the widget back to its home.
    window.showNormal();
    QCOMPARE(video->parentWidget(), &home);
    QVERIFY(!client->isHidden());
    QCOMPARE(homeLayout->indexOf(video), 0);
    // The home is 200 by 100 with margins 3, 4, 5 and 6, so 200 - 8 = 192 and 100 - 10 = 90 are
    // left.
    QCOMPARE(video->geometry(), QRect(3, 4, 192, 90));
    // The widget is back at once, but the full-screen state may end later, so it is waited for.
    QTRY_VERIFY(!window.isFullScreenWidget());
}

void WindowChromeTest::fullScreenRequests()
{
    CustomWindowForMac window(nullptr, CustomWindowTypeForm, false);
    window.show();
    // Null widgets ask for the window itself; false enters full screen, true leaves it.
    FullScreenWidgetEvent enter(false, nullptr, nullptr);
    QCoreApplication::sendEvent(&window, &enter);
    QTRY_VERIFY(window.windowState() & Qt::WindowFullScreen);
    QVERIFY(!window.isFullScreenWidget());
    FullScreenWidgetEvent leave(true, nullptr, nullptr);
    QCoreApplication::sendEvent(&window, &leave);
    QTRY_VERIFY(!(window.windowState() & Qt::WindowFullScreen));
}

void WindowChromeTest::resizeBand_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("edges");
    QTest::newRow("inside") << QPoint(50, 50) << 0;
    // The band is 8 wide: x = 7 is still in the left one and x = 8 is not, while 192 = 200 - 8
    // already belongs to the right.
    QTest::newRow("left band") << QPoint(7, 50) << int(Qt::LeftEdge);
    QTest::newRow("just inside left") << QPoint(8, 50) << 0;
    QTest::newRow("right band") << QPoint(192, 50) << int(Qt::RightEdge);
    QTest::newRow("bottom right corner") << QPoint(199, 99) << int(Qt::RightEdge | Qt::BottomEdge);
    QTest::newRow("top left corner") << QPoint(0, 0) << int(Qt::LeftEdge | Qt::TopEdge);
    QTest::newRow("outside") << QPoint(-1, 50) << 0;
}

void WindowChromeTest::resizeBand()
{
    QFETCH(QPoint, pos);
    QFETCH(int, edges);
    QCOMPARE(int(resizeEdges(QSize(200, 100), pos)), edges);
}

// The device-ratio check 50 ms after the first show belongs to the window.
void WindowChromeTest::firstShowCheckDiesWithWindow()
{
    auto *window = new CustomWindowForMac(nullptr, CustomWindowTypeForm, false);
    window->show();
    delete window;
    // 120 is well past the 50 ms, so a check that had outlived the window would run here on a
    // deleted object.
    QVERIFY(runEventsFor(120));
}

QTEST_MAIN(WindowChromeTest)
#include "tst_windowchrome.moc"
