/*
 * Checks a CommonWnd container built around a small form, and the CommonWndLife registry that
 * tells containers when their window is gone. The container makes the window and registers it on
 * construction; from then on the window can be deleted on its own, and the container must go on
 * answering. The size tests change the title style between two size calls, since the style decides
 * whether a size also becomes the limit. The mask tests set an environment variable before the
 * container is built.
 */
#include "commonwnd.h"

#include <QFrame>
#include <QSignalSpy>
#include <QTest>

// The smallest form a container takes.
class SizedForm : public QWidget
{
public:
    explicit SizedForm(QWidget *parent)
        : QWidget(parent)
    {
        setMinimumSize(120, 80);
        resize(320, 240);
    }
    // The tests only read this: CommonWnd fills it in with itself while it is being built.
    CommonWndDelegate *m_delegate = nullptr;
};

// Counts the notices of a destroyed window, to show that a container gets one for each window and
// no repeats.
class Recorder : public CommonWndContainer
{
public:
    void onWndDestroyed() override { ++calls; }
    int calls = 0;
};

// The window container: its sizes, its mask, and its life after its window is gone.
class CommonWndTest : public QObject
{
    Q_OBJECT

private slots:
    void builtAroundTheForm();
    void sizes_data();
    void sizes();
    void closedDeleteOnCloseWindow();
    void twoContainersOnOneWindow();
    void minimizedAndMaximizedShowsPlainly();
    void maskFollowsTheEnvironment_data();
    void maskFollowsTheEnvironment();
};

void CommonWndTest::builtAroundTheForm()
{
    CommonWnd<SizedForm> wnd(CustomWindowTypeForm, false);
    // The cast picks the delegate base inside the container, whose address may differ from that of
    // the container itself.
    QCOMPARE(wnd.getClient()->m_delegate, static_cast<CommonWndDelegate *>(&wnd));
    QCOMPARE(wnd.getWnd()->minimumSize(), QSize(120, 80));
    QCOMPARE(wnd.getWnd()->size(), QSize(320, 240));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is centred in the free area of the primary screen. With an area 1440 wide
    // starting at 0, x would be (1440 - 320) / 2 = 560.
    QCOMPARE(wnd.getWndPos(),
             QPoint(screen.left() + (screen.width() - 320) / 2,
                    screen.top() + (screen.height() - 240) / 2));
    QVERIFY(CommonWndLife::getInstance()->isWatched(wnd.getWnd()));
}

// Equal minimum and maximum mark a fixed window. With autoResizable true the style alone decides
// and the resizable argument is ignored; with false the argument decides, even for style 2.
void CommonWndTest::sizes_data()
{
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<bool>("autoResizable");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::newRow("fixed") << 2u << true << false << QSize(400, 300) << QSize(400, 300);
    QTest::newRow("zoom makes it resizable")
        << 14u << true << false << QSize(100, 100) << QSize(99999, 99999);
    QTest::newRow("auto ignores the argument")
        << 2u << true << true << QSize(400, 300) << QSize(400, 300);
    QTest::newRow("argument decides")
        << 2u << false << true << QSize(100, 100) << QSize(99999, 99999);
}

void CommonWndTest::sizes()
{
    QFETCH(unsigned, style);
    QFETCH(bool, autoResizable);
    QFETCH(bool, resizable);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    CommonWnd<SizedForm> wnd(CustomWindowTypeForm, false);
    wnd.setWndSize(400, 300);
    // Before any style is set, a size is also both limits.
    QCOMPARE(wnd.getWnd()->minimumSize(), QSize(400, 300));
    QCOMPARE(wnd.getWnd()->maximumSize(), QSize(400, 300));
    wnd.updateTitleStyle(style, autoResizable, resizable);
    // Changing the style may move the limits but must leave the current size alone.
    QCOMPARE(wnd.getWnd()->size(), QSize(400, 300));
    wnd.setWndSize(500, 350);
    // A fixed window takes its new size as both limits, 500 x 350. A resizable one keeps 100 x 100
    // and 99999 x 99999 whatever size it is given.
    QCOMPARE(wnd.getWnd()->minimumSize(), minimum == maximum ? QSize(500, 350) : minimum);
    QCOMPARE(wnd.getWnd()->maximumSize(), minimum == maximum ? QSize(500, 350) : maximum);
    QCOMPARE(wnd.getWndWidth(), 500);
    QCOMPARE(wnd.getWndHeight(), 350);
}

void CommonWndTest::closedDeleteOnCloseWindow()
{
    CommonWnd<SizedForm> wnd(CustomWindowTypeForm, false);
    QPointer<QWidget> window = wnd.getWnd();
    window->setAttribute(Qt::WA_DeleteOnClose);
    wnd.showWnd();
    wnd.closeWnd();
    // Delete-on-close works through a deferred delete, so the event loop has to run before the
    // window is gone.
    QTRY_VERIFY(!window);
    QVERIFY(!wnd.getWnd());
    // Without a window the container answers with zeros instead of reading the old pointer.
    QCOMPARE(wnd.getWndWidth(), 0);
    QCOMPARE(wnd.getWndHeight(), 0);
    QCOMPARE(wnd.getWndPos(), QPoint(0, 0));
    // These three calls have no window to act on and must simply return.
    wnd.setWndSize(10, 10);
    wnd.showWnd();
    wnd.updateTitleStyle(14, true, false);
    QVERIFY(!CommonWndLife::getInstance()->isWatched(window));
}

void CommonWndTest::twoContainersOnOneWindow()
{
    QWidget window;
    Recorder first;
    Recorder second;
    CommonWndLife *life = CommonWndLife::getInstance();
    life->attchWndContainer(&first, &window);
    life->attchWndContainer(&second, &window);
    life->attchWndContainer(nullptr, &window);
    life->dettachWndContainer(&first);
    // Detaching one container must not drop the window for the other.
    QVERIFY(life->isWatched(&window));
    QSignalSpy destroyed(&window, &QObject::destroyed);
    {
        // This window dies at the end of the block. No event loop runs before the count is
        // checked, so the notice has to come during the destruction itself.
        QWidget gone;
        life->attchWndContainer(&first, &gone);
    }
    QCOMPARE(first.calls, 1);
    // Called by hand while the window still lives: the second container is told and the window
    // forgotten, so the repeated call below finds nobody to tell.
    life->destroyedNotify(&window);
    QCOMPARE(second.calls, 1);
    QVERIFY(!life->isWatched(&window));
    life->destroyedNotify(&window);
    QCOMPARE(second.calls, 1);
}

void CommonWndTest::minimizedAndMaximizedShowsPlainly()
{
    CommonWnd<SizedForm> wnd(CustomWindowTypeForm, false);
    // showWnd() restores a window only when minimized is its whole state. Minimized together with
    // maximized is left as it is.
    wnd.getWnd()->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    wnd.showWnd();
    QCOMPARE(wnd.getWnd()->windowState(), Qt::WindowMinimized | Qt::WindowMaximized);
    wnd.getWnd()->setWindowState(Qt::WindowMinimized);
    wnd.showWnd();
    QCOMPARE(wnd.getWnd()->windowState(), Qt::WindowNoState);
}

void CommonWndTest::maskFollowsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("style");
    QTest::newRow("unset") << QByteArray();
    QTest::newRow("tint") << QByteArray("background-color:rgba(129,116,38,0.2);");
}

void CommonWndTest::maskFollowsTheEnvironment()
{
    QFETCH(QByteArray, style);
    // A null array stands for a variable that is not set at all. Either way the environment must
    // be ready before the container below is built.
    if (style.isNull())
        qunsetenv("GLOABLE_MASK_STYLE");
    else
        qputenv("GLOABLE_MASK_STYLE", style);
    CommonWnd<SizedForm> wnd(CustomWindowTypeForm, false);
    auto *mask = wnd.getWnd()->findChild<QFrame *>(QStringLiteral("GLOABLE_MASK_STYLE"));
    QVERIFY(mask);
    QCOMPARE(mask->styleSheet(), QString::fromLatin1(style));
    QVERIFY(mask->testAttribute(Qt::WA_TransparentForMouseEvents));
    wnd.showWnd();
    // The geometries are compared only after the window is shown and its layout has settled.
    QVERIFY(QTest::qWaitForWindowExposed(wnd.getWnd()));
    // The mask lies over the whole form, and a click still reaches the form.
    QCOMPARE(mask->geometry(), wnd.getClient()->geometry());
    const QPoint middle = wnd.getClient()->rect().center();
    // childAt() passes over widgets that are transparent for mouse events, so it finds the form
    // under the mask. The point is mapped first because the form need not start at the window's
    // corner.
    QCOMPARE(wnd.getWnd()->childAt(wnd.getClient()->mapTo(wnd.getWnd(), middle)), wnd.getClient());
    // The environment belongs to the whole process, so the tint is removed again for whatever runs
    // next.
    qunsetenv("GLOABLE_MASK_STYLE");
}

QTEST_MAIN(CommonWndTest)
#include "tst_commonwnd.moc"
