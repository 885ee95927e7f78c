/*
 * Drives FormCommonDialog through its public calls and checks the window it makes for itself. A
 * test sets content and size, shows the dialog modal or non-modal, and only then asks
 * dialogWindow() and container() for the window and its title bar. Closing is followed through
 * QPointers, because window, dialog and content can be deleted while the test still holds them.
 * waysOut() is driven by the rows of waysOut_data(); the other tests stand alone.
 */
#include "commondialogwindow.h"
#include "dialogpopupevents.h"
#include "formcommondialog.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in as dialog content and counts the prepare events that reach it. Each event still goes
// on to QWidget::event(), so the widget otherwise behaves as usual.
class PrepareCounter : public QWidget
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == DialogPrepareContentEvent::kType)
            ++prepared;
        return QWidget::event(event);
    }
    int prepared = 0;
};

} // namespace

// The common dialog in its own window: the switch-school dialog whole, its sizes, and every
// way out, none of which may reach the stop for a dialog deleted under its window.
class CommonDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void switchSchoolDialog();
    void waysOut_data();
    void waysOut();
    void sizesWithTheTopBar();
    void nonModalWithAllButtons();
    void prepareReachesLiveContent();
};

void CommonDialogTest::switchSchoolDialog()
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    auto *dialog = new FormCommonDialog(&owner, true);
    // A QPointer, because the content is expected to be deleted along with the window at the end.
    QPointer<QWidget> content = new QWidget;
    dialog->setTop(false);
    dialog->setContentWidget(content);
    dialog->setContentWidgetFixedSize(QSize(370, 550));
    dialog->setDialogTitle(QStringLiteral("switch company"));
    QSignalSpy closed(dialog, &FormCommonDialog::notifDialogClose);
    dialog->showModal();
    // Showing twice must not build a second window; the count of top-level widgets below would
    // show it.
    dialog->showModal();

    QPointer<QWidget> window = dialog->dialogWindow();
    QVERIFY(window);
    QCOMPARE(dialog->window(), window.data());
    QCOMPARE(window->objectName(), QStringLiteral("ModalFormCommonDialog"));
    QCOMPARE(window->windowModality(), Qt::WindowModal);
    // Minimum and maximum are equal, so the content's fixed size fixes the window too. With
    // setTop(false) no height is added to the 550.
    QCOMPARE(window->minimumSize(), QSize(370, 550));
    QCOMPARE(window->maximumSize(), QSize(370, 550));
    QVERIFY(!(window->windowFlags() & Qt::WindowFullscreenButtonHint));
    CustomTitleBarMac *bar = dialog->container()->getWnd()->getTitleBar();
    QVERIFY(bar->titleButton(0));
    QVERIFY(!bar->titleButton(1));
    QVERIFY(!bar->titleButton(2));
    QCOMPARE(bar->getTitleViewRect().topLeft(), QPoint(15, 0));
    // Of the 370 pixels 94 are kept from the title, which leaves 276.
    QCOMPARE(dialog->titleLabel()->maximumWidth(), 276);
    QCOMPARE(window->geometry().center(), owner.geometry().center());
    QCOMPARE(QApplication::topLevelWidgets().count(window.data()), 1);

    QTest::mouseClick(bar->titleButton(0), Qt::LeftButton);
    // The window need not be gone when the click returns, so the event loop runs until the
    // QPointer clears.
    QTRY_VERIFY(!window);
    QVERIFY(!content);
    QCOMPARE(closed.count(), 1);
}

// The notices column is how often notifDialogClose is sent. The user's ways out and the owner's
// deletion send it once; closeCommonDialog() sends none, so a caller that closes the dialog itself
// hears nothing back.
void CommonDialogTest::waysOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("nonModal");
    QTest::addColumn<int>("notices");
    QTest::newRow("close button") << "button" << false << 1;
    QTest::newRow("ctrl+w") << "key" << false << 1;
    QTest::newRow("closeCommonDialog") << "call" << false << 0;
    QTest::newRow("owner deleted") << "owner" << true << 1;
}

void CommonDialogTest::waysOut()
{
    QFETCH(QString, way);
    QFETCH(bool, nonModal);
    QFETCH(int, notices);
    auto *owner = new QWidget;
    owner->resize(600, 400);
    owner->show();
    QPointer<FormCommonDialog> dialog = new FormCommonDialog(owner, true);
    QPointer<QWidget> content = new QWidget;
    dialog->setContentWidget(content);
    QSignalSpy closed(dialog.data(), &FormCommonDialog::notifDialogClose);
    if (nonModal)
        dialog->showNonModal(CustomTitleBarMac::StyleClose, false);
    else
        dialog->showModal();
    QPointer<QWidget> window = dialog->dialogWindow();
    // Mouse and key events are sent only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window));

    if (way == "button")
        QTest::mouseClick(dialog->container()->getWnd()->getTitleBar()->titleButton(0),
                          Qt::LeftButton);
    else if (way == "key")
        QTest::keyClick(content, Qt::Key_W, Qt::ControlModifier);
    else if (way == "call")
        dialog->closeCommonDialog();
    else
        delete owner;
    // All four ways must end with window, dialog and content deleted. The spy outlives the dialog,
    // so its count can still be read afterwards.
    QTRY_VERIFY(!window);
    QVERIFY(!dialog);
    QVERIFY(!content);
    QCOMPARE(closed.count(), notices);
    // In the "owner" row the owner is already gone, and deleting it again would be a double
    // delete.
    if (way != "owner")
        delete owner;
}

void CommonDialogTest::sizesWithTheTopBar()
{
    FormCommonDialog dialog(nullptr, false);
    dialog.setContentWidgetFixedSize(QSize(300, 200));
    // The top bar adds 60 pixels to the content's height: 200 + 60 = 260. The width stays as
    // given.
    QCOMPARE(dialog.minimumSize(), QSize(300, 260));
    QCOMPARE(dialog.maximumSize(), QSize(300, 260));
    dialog.dialogSetWindow(QString(), 0, 200);
    // A width of 0 does not shrink the dialog: it is still 300 wide.
    QCOMPARE(dialog.size(), QSize(300, 260));
    dialog.dialogSetWindow(QStringLiteral("named"), 320, 100);
    QCOMPARE(dialog.size(), QSize(320, 160));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("named"));
    dialog.setTop(false);
    dialog.setContentWidgetDefaultSize(QSize(10, 10));
    // The limits stay at 320 x 160, from 100 + 60. Turning the top bar off does not take the 60
    // back, and a default size of 10 x 10 does not lower them.
    QCOMPARE(dialog.maximumSize(), QSize(320, 160));
}

void CommonDialogTest::nonModalWithAllButtons()
{
    QWidget owner;
    // The second argument is false here and true in the tests where closing deletes the window.
    auto *dialog = new FormCommonDialog(&owner, false);
    dialog->resize(500, 300);
    dialog->showNonModal(14, false);
    dialog->showNonModal(14, false);
    QWidget *window = dialog->dialogWindow();
    QCOMPARE(window->objectName(), QStringLiteral("NoModalFormCommonDialog"));
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(dialog->container()->isResizable());
    QCOMPARE(window->size(), QSize(500, 300));
    QVERIFY(window->maximumSize().width() > 500);
    QVERIFY(window->windowFlags() & Qt::WindowFullscreenButtonHint);
    CustomTitleBarMac *bar = dialog->container()->getWnd()->getTitleBar();
    QVERIFY(bar->titleButton(0) && bar->titleButton(1) && bar->titleButton(2));
    // With all three title buttons 282 pixels are kept from the title, against 94 with the close
    // button alone: 500 - 282 = 218.
    QCOMPARE(dialog->titleLabel()->maximumWidth(), 500 - 282);
    QCOMPARE(window->windowTitle(), QStringLiteral("VarnukClass"));
    dialog->closeCommonDialog();
    QVERIFY(window->isHidden());
    // Without delete-on-close the window stays for its owner to delete.
    delete window;
}

void CommonDialogTest::prepareReachesLiveContent()
{
    FormCommonDialog dialog(nullptr, false);
    auto *content = new PrepareCounter;
    dialog.setContentWidget(content);
    DialogPrepareContentEvent prepare;
    // sendEvent() delivers at once and does not take ownership, so one event on the stack serves
    // for both sends.
    QCoreApplication::sendEvent(&dialog, &prepare);
    QCOMPARE(content->prepared, 1);
    delete content;
    // The content is deleted, so the dialog must not pass the event to its old address. There is
    // nothing left to count; the call only has to return.
    QCoreApplication::sendEvent(&dialog, &prepare);
}

// CommonDialogTest has Q_OBJECT and is declared in a .cpp, so its moc output has to be included
// below it.
QTEST_MAIN(CommonDialogTest)
#include "tst_commondialog.moc"
