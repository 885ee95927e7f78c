/*
 * Carries the client from the login form to the messaging front end and out to process exit. The
 * constructor takes a launch link or calls init, which shows the login form and creates the IM
 * object. A login result of 2 leads to doOnLoginSuccess, which retires the form and shows the main
 * form. Kernel callbacks, broadcast notices and application events then arrive here and lead to
 * message boxes, relogins, a restart or a quit. Quitting goes through onSystemQuitCurApp and
 * uninit, and the destructor runs uninit again, so uninit must bear a second call.
 */
#include "mainwindow.h"

#include "accountfields.h"
#include "commonmessagebox.h"
#include "commonnotify.h"
#include "commonwnd.h"
#include "companylistloader.h"
#include "dockmenu.h"
#include "dockreopen.h"
#include "fentra.h"
#include "formchangecompany.h"
#include "formcommondialog.h"
#include "formlogin.h"
#include "idatacenter.h"
#include "ihttpkernel.h"
#include "im.h"
#include "iminorservices.h"
#include "iuserinfo.h"
#include "iuserstore.h"
#include "kernelref.h"
#include "kerneluserstore.h"
#include "mainformpage.h"
#include "settings.h"
#include "systemmonitorwaper.h"
#include "ui_mainwindow.h"
#include "urlconfig.h"
#include "urlentries.h"
#include "utildata.h"
#include "utilmisc.h"
#include "utilvnbase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

const int kUpdateTextDelayMs = 3000;
const int kLaunchCommandDelayMs = 1000;
// Escape presses within this time of the first are gathered into one notice.
const int kEscapeDelayMs = 120;
const int kPrepareAheadMs = 300;

void pushNotify(int type, bool urgent, int delayMs)
{
    NotifyParam param;
    param.type = type;
    CommonNotify::getInstance()->pushNotify(&param, urgent, delayMs);
}

} // namespace

// Null both before the IM object exists and while it has no main form. Callers test the result,
// because their message boxes need its window as parent.
QWidget *MainWindow::frontEndMainForm()
{
    IM *im = IM::getInstance();
    return im ? im->getMainForm() : nullptr;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui_MainWindow>())
{
    m_ui->setupUi(this);
    // Set before init creates the IM object, so that prepareMainForm and createAndShowMainForm
    // find the view in place.
    IM::setPageView(mainFormPageView());
    // The desktop's link (or a relaunch's file) is read here, once, and never passed on.
    const QString link = Util::Misc::launchArgument();
    if (!link.isEmpty())
        parseUrlProtocol(link);
    // A school switch's relaunch has set the window up already, for the login it started.
    if (!m_loginWindow)
        init();
    auto *monitor = new SystemMonitorWaper(this);
    connect(monitor, &SystemMonitorWaper::systemWillSleep, this, &MainWindow::onSystemWillSleep,
            Qt::UniqueConnection);
    connect(monitor, &SystemMonitorWaper::systemWakeUp, this, &MainWindow::onSystemWakeUp,
            Qt::UniqueConnection);
    installDockReopenHandler([this] { clickedOnDock(); });
    new DockMenu(this);
    connect(CommonNotify::getInstance(), &CommonNotify::onBroadcastNotify, this,
            &MainWindow::onBroadcastNotify, Qt::UniqueConnection);
    // Registered last, so no observer call reaches the window before its login form and IM object
    // are set up. The destructor removes both observers again.
    if (KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() }) {
        login->addLoginObserver(this);
        login->addAccountBlockObserver(this);
    }
}

MainWindow::~MainWindow()
{
    // Windows and the IM object go first, while the page view they may use is still set. The view
    // is cleared at the end.
    uninit();
    if (KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() }) {
        login->removeLoginObserver(this);
        login->removeAccountBlockObserver(this);
    }
    IM::setPageView({});
}

// Safe to reach with an IM object already present: the login form and the IM object are each
// created only when missing.
void MainWindow::init()
{
    ConvenientToast::createConvenientToast();
    createLoginForm();
    if (m_loginWindow)
        m_loginWindow->showWnd();
    if (!IM::getInstance()) {
        auto *im = new IM(this);
        im->createSysTray();
    }
}

void MainWindow::createLoginForm()
{
    if (m_loginWindow)
        return;
    // The process is registered only between a successful login and the next login form or uninit;
    // doOnLoginSuccess registers it.
    m_registry.deRegisterSelfInfo();
    m_loginWindow = new CommonWnd<FormLogin>(CustomWindowTypeForm, false);
    m_loginWindow->updateTitleStyle(CustomTitleBarMac::StyleClose, true, false);
    if (CustomTitleBarMac *bar = m_loginWindow->getWnd()->getTitleBar()) {
        bar->setTitlebarBeginPos(10);
        bar->setTitleBarHeight(30);
        bar->applyTitleSetting();
    }
    // While the student logs in, what the login leads to is made ready: a moment after the
    // form shows, so that its first frame is not held up.
    if (FormLogin *form = m_loginWindow->getClient())
        connect(form, &FormLogin::loginPageShown, this,
                [this] { QTimer::singleShot(kPrepareAheadMs, this, &MainWindow::prepareAhead); });
    // Closing the login form ends the program while it is the only window. doOnLoginSuccess turns
    // this off again, or the change from one window to the other could quit the loop.
    qApp->setQuitOnLastWindowClosed(true);
}

// Runs on a timer, by which time the IM object may be gone, hence the test. It only prepares:
// createAndShowMainForm shows the form after the login.
void MainWindow::prepareAhead()
{
    if (IM *im = IM::getInstance())
        im->prepareMainForm();
    Fentra::getInstance()->preloadLessonHost();
}

// The member is cleared before the delete, so that code run by the deletion finds no login window
// instead of a half-destroyed one.
void MainWindow::deleteLoginWindow()
{
    CommonWnd<FormLogin> *window = m_loginWindow;
    m_loginWindow = nullptr;
    delete window;
}

void MainWindow::retireLoginWindow()
{
    deleteLoginStandIn();
    CommonWnd<FormLogin> *login = m_loginWindow;
    m_loginWindow = nullptr;
    QWidget *window = login ? login->getWnd() : nullptr;
    if (window && window->isVisible()) {
        // Nothing of it is drawn again: the screen keeps its last look while the form and its
        // pages go, each unhooking what it listens to as it always does.
        window->setUpdatesEnabled(false);
        // The form must go while the container still knows its window; onWndDestroyed comes after
        // that, and only then is the container deleted.
        delete login->getClient();
        window->setEnabled(false);
        // Told that its window is gone, the container leaves it to us.
        login->onWndDestroyed();
        m_loginStandIn = window;
    }
    delete login;
}

// Harmless when repeated: the QPointer turns null once the widget is gone, and deleting null does
// nothing.
void MainWindow::deleteLoginStandIn()
{
    delete m_loginStandIn.data();
}

// Closes what could keep the event loop alive. A second call finds no IM object and takes the
// other branch, where the login window pointer is already null, so nothing is deleted twice.
void MainWindow::uninit()
{
    const QStringList dialogs { QStringLiteral("NoModalFormCommonDialog"),
                                QStringLiteral("ModalFormCommonDialog") };
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (dialogs.contains(widget->objectName()))
            widget->close();
    }
    if (IM *im = IM::getInstance()) {
        im->destroySysTray();
        deleteLoginWindow();
        // Its lesson window goes first, the lesson's progress submitted while the loop still
        // runs, so that no window keeps the loop alive afterwards.
        Fentra::getInstance()->shutdownLessonHost();
        delete im;
    } else {
        deleteLoginWindow();
    }
    deleteLoginStandIn();
    m_registry.deRegisterSelfInfo();
    ConvenientToast::destroyConvenientToast();
}

// The meaning of the arguments depends on the result code. For 2, value is the user id and flag
// tells that an update failed; for 3, value goes to onInvalidVersion; for 9, value2 is the end of
// the block and text2 its reason.
void MainWindow::OnLoginResult(short result, bool flag, unsigned value, const char *text,
                               unsigned value2, const char *text2)
{
    switch (result) {
    case 2:
        doOnLoginSuccess(value, flag);
        break;
    case 3:
        // The text is converted at once, since the pointer need not outlive this call. The timer's
        // lambda captures only the number, by value.
        VnUpdateMgr::getInstance()->setDownloadText(QString::fromUtf8(text));
        QTimer::singleShot(kUpdateTextDelayMs, Qt::CoarseTimer, this,
                           [value] { VnUpdateMgr::getInstance()->onInvalidVersion(value); });
        break;
    case 9:
        onAccountBlock(value2, QString::fromUtf8(text2));
        break;
    // The question is asked in whichever window the user has: the login form through a signal,
    // otherwise a box on the main form. With neither, nothing is asked.
    case 16:
        if (m_loginWindow) {
            if (FormLogin *form = m_loginWindow->getClient()) {
                // The result can come more than once for the same form. The unique connection
                // keeps one emit from opening several boxes.
                connect(this, &MainWindow::showLivingCheckMessageBoxInLoginWindow, form,
                        &FormLogin::showLivingCheckMessageBoxInLoginWindow, Qt::UniqueConnection);
                emit showLivingCheckMessageBoxInLoginWindow();
            }
        } else if (QWidget *mainForm = frontEndMainForm()) {
            auto *box = new CommonMessageBox(mainForm->window(), CommonMessageBox::Question);
            box->setText(tr("It is found that your account is broadcasting on the other "
                            "terminal. If you log in, that broadcast will be interrupted. Do you "
                            "want to continue logging in?"));
            connect(box, &CommonMessageBox::onEndByClickedYes, this, [] {
                if (KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() })
                    login->relogin(false);
            });
            connect(box, &CommonMessageBox::onEndByClickedNo, this,
                    [] { Util::Misc::requestRestartApplication(QString()); });
            box->showModal();
        }
        break;
    default:
        break;
    }
}

void MainWindow::doOnLoginSuccess(unsigned userId, bool updateFailed)
{
    // Must precede retireLoginWindow, because the login form may be the last visible window.
    qApp->setQuitOnLastWindowClosed(false);
    KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
    KernelRef<IUserStore> store { kernelUserStore() };
    // The school edition takes its hosts and home page from the current school's JSON, and must do
    // so before the main form is created and loads its page. Other editions only refresh the
    // tokens of an account that is already stored; one that cannot be loaded is not created here.
    if (Settings::checkApptype(Settings::SchoolEdition)) {
        KernelRef<IDataCenter> schools { vn::UtilVnBase::getDataCenter() };
        ICompany *company = schools ? schools->getCurrentCompany() : nullptr;
        if (company) {
            storeCurrentCompany();
            if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
                http->addGlobalHeader(QByteArray("X-KS-COMPANY:") + company->getDomain());
            const QByteArray json = company->getJson();
            const QMap<QString, QString> hosts = CompanyListLoader::parseSingleCompanyHostMap(json);
            // Each pair goes to both the application's own table and the kernel, so that the two
            // resolve a host key alike.
            for (auto it = hosts.cbegin(); it != hosts.cend(); ++it) {
                UrlConfig::instance()->setDomain(it.key(), it.value());
                schools->setHostMapping(it.key().toUtf8().constData(),
                                        it.value().toUtf8().constData());
            }
            // A school without a home page keeps the table's, rather than an empty one.
            const QString homePage = CompanyListLoader::parseHomePage(json);
            if (!homePage.isEmpty())
                Settings::replaceUrl(UrlEntries::centerHome(), homePage);
        }
    } else if (user && store) {
        tAccountInfo account;
        if (store->loadAccount(user->getUserId(), account)) {
            accountfields::copyWhole(account.accessToken, user->getAccessToken());
            accountfields::copyWhole(account.refreshToken, user->getRefreshToken());
            store->saveAccount(account);
        }
    }
    m_registry.registerSelfInfo();
    // The login window's top-level, emptied, stands in its place until the front end's main form
    // shows its page: the screen shows neither a black gap nor an empty window between the two.
    retireLoginWindow();
    VnUpdateMgr::getInstance()->onLoginSucc(userId);
    IM *im = IM::getInstance();
    if (!im)
        im = new IM(this);
    connect(im, &IM::mainFormPageShown, this, &MainWindow::deleteLoginStandIn,
            Qt::UniqueConnection);
    im->createAndShowMainForm();
    if (m_loginStandIn)
        m_loginStandIn->raise();
    im->notifyLoginSuccess();
    // The launch command waits a second for the main form to settle. With this as context object,
    // the timer dies with the window.
    QTimer::singleShot(kLaunchCommandDelayMs, Qt::PreciseTimer, this, [this, updateFailed] {
        dealUrlProtocol();
        if (updateFailed)
            // Queued behind the command the link posted, so that it shows once that has run.
            QMetaObject::invokeMethod(this, &MainWindow::showUpdateFailedBox, Qt::QueuedConnection);
    });
    if (KernelRef<IMessageUserInfo> info { vn::UtilVnBase::getMessageUserInfo() })
        info->refreshSelfInfo();
}

void MainWindow::showUpdateFailedBox()
{
    QWidget *mainForm = frontEndMainForm();
    if (!mainForm)
        return;
    auto *box = new CommonMessageBox(mainForm->window(), CommonMessageBox::Question);
    box->setText(tr("Failed to update, please download the latest version"));
    connect(box, &CommonMessageBox::onEndByClickedYes, this,
            [] { Util::URL::openJumpUrl(UrlEntries::downloadMAC(), false); });
    box->showModal();
}

// Stored under a key made from the account name, so each account remembers its own school. Without
// a current school or a store, the earlier entry stays as it is.
void MainWindow::storeCurrentCompany()
{
    KernelRef<IDataCenter> schools { vn::UtilVnBase::getDataCenter() };
    ICompany *company = schools ? schools->getCurrentCompany() : nullptr;
    KernelRef<IUserStore> store { kernelUserStore() };
    if (!company || !store)
        return;
    store->setString(rememberedCompanyKey(Util::Data::getAccount().toUtf8()).constData(),
                     company->getJson().constData());
}

void MainWindow::OnCheckVersion(unsigned version, unsigned char flag)
{
    if (QWidget *mainForm = frontEndMainForm())
        VnUpdateMgr::getInstance()->onUpdateLatestVersion(version, flag, mainForm->window());
}

void MainWindow::OnLogoutRemote(unsigned char reason)
{
    QWidget *mainForm = frontEndMainForm();
    if (!mainForm)
        return;
    // Reason 4 restarts without asking. For other reasons the user chooses between logging in
    // again and a restart to the login.
    if (reason == 4) {
        Util::Misc::requestRestartApplication(QString());
        return;
    }
    auto *box = new CommonMessageBox(mainForm->window(), CommonMessageBox::Confirmation);
    box->setText(tr("Forced logoff due to account login elsewhere. Sure to log in again?"));
    connect(box, &CommonMessageBox::onEndByClickedYes, this, [] {
        if (KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() })
            login->relogin(true);
    });
    connect(box, &CommonMessageBox::onEndByClickedNo, this,
            [] { Util::Misc::requestRestartApplication(QString()); });
    box->showModal();
}

// Works as a trigger: the strings passed in are ignored, and the stored name is compared with the
// one Util::Data holds now. Nothing is written when they match or when the account is not in the
// store.
void MainWindow::OnUpdateSelfInfo(unsigned userId, const char *, const char *, unsigned short)
{
    KernelRef<IUserStore> store { kernelUserStore() };
    tAccountInfo account;
    if (!store || !store->loadAccount(userId, account))
        return;
    const QByteArray current = Util::Data::getAccount().toUtf8();
    if (current == QByteArray(account.account))
        return;
    // The whole field is zeroed first, so that no tail of a longer old name is left behind a
    // shorter new one.
    std::memset(account.account, 0, sizeof(account.account));
    accountfields::copyWhole(account.account, current);
    store->saveAccount(account);
}

void MainWindow::OnAccountBlockNtf(unsigned endTime, const char *reason)
{
    onAccountBlock(endTime, QString::fromUtf8(reason));
}

void MainWindow::OnGeneralErrorMsgNtf(const char *text)
{
    if (Fentra *features = Fentra::getInstance())
        features->openWebpageWindow(QString::fromUtf8(text), 390, 550, tr("tips"), nullptr, true,
                                    QVariant(), true, false);
}

// Reached from login result 9 and from the kernel's block notice, which may both come for one
// block; the flag lets only the first open a box. Without a main form the call does nothing and
// leaves the flag unset, so a later notice can still show.
void MainWindow::onAccountBlock(unsigned endTime, const QString &reason)
{
    QWidget *mainForm = frontEndMainForm();
    if (!mainForm || m_blockBoxShown)
        return;
    m_blockBoxShown = true;
    // The end time is in seconds since the epoch, with 0 meaning for good. It is shown in local
    // time, month and day without leading zeros.
    const QString text = endTime == 0
        ? tr("We are sorry to inform you that your account has been permanently blocked due to "
             "\"%1\".")
              .arg(reason)
        : tr("We are sorry to inform you that your account has been blocked until %1 due to "
             "\"%2\".")
              .arg(QDateTime::fromSecsSinceEpoch(endTime).toLocalTime().toString(
                       QStringLiteral("yyyy-M-d hh:mm")),
                   reason);
    auto *box = new CommonMessageBox(mainForm->window(), CommonMessageBox::Warning);
    box->setText(text);
    box->setButtonTexts(tr("Quit"), QString());
    connect(box, &CommonMessageBox::onEndByClickedYes, this, [this] {
        m_blockBoxShown = false;
        // Type 6 is the notice that onBroadcastNotify answers by quitting the program.
        pushNotify(6, true, 100);
    });
    box->showModal();
}

void MainWindow::onBroadcastNotify(NotifyParam *param)
{
    if (!param)
        return;
    switch (param->type) {
    case 2:
        Util::Misc::requestRestartApplication(QString());
        break;
    // After a login there is no login window, and this notice has no effect.
    case 4:
        if (m_loginWindow)
            m_loginWindow->showWnd();
        break;
    case 6:
        onSystemQuitCurApp();
        break;
    case 25:
        showSwitchSchool();
        break;
    default:
        break;
    }
}

void MainWindow::showSwitchSchool()
{
    QWidget *mainForm = frontEndMainForm();
    if (!mainForm)
        return;
    auto *page = new FormChangeCompany;
    auto *dialog = new FormCommonDialog(mainForm, true);
    dialog->setTop(false);
    dialog->setContentWidget(page);
    dialog->setContentWidgetFixedSize(QSize(370, 550));
    dialog->setDialogTitle(tr("switch company"));
    dialog->showModal();
}

// Asks first only when the user is the speaker of the first active channel and a main form can
// carry the box. In other cases it quits at once.
void MainWindow::onMacAppExit()
{
    const Util::TgroupChannel *channel = Util::Data::getFirstActivityTgroupChannel();
    QWidget *mainForm = frontEndMainForm();
    if (channel && channel->speakerId == Util::Data::getMyselfID() && mainForm) {
        auto *box = new CommonMessageBox(mainForm->window(), CommonMessageBox::Confirmation);
        box->setText(tr("Hint_to_end_live"));
        connect(box, &CommonMessageBox::onEndByClickedYes, this, &MainWindow::onSystemQuitCurApp);
        box->showModal();
        return;
    }
    onSystemQuitCurApp();
}

void MainWindow::onSystemQuitCurApp()
{
    // The school is saved before uninit takes the front end down.
    if (Settings::checkApptype(Settings::SchoolEdition))
        storeCurrentCompany();
    // Undoes the setting made at login, so that closing the last window ends the loop. The unique
    // connection allows repeated quit requests.
    qApp->setQuitOnLastWindowClosed(true);
    connect(qApp, &QGuiApplication::lastWindowClosed, qApp, &QCoreApplication::quit,
            Qt::UniqueConnection);
    uninit();
    // With no window left on screen no last window closes: the loop ends here instead.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.cbegin(), windows.cend(),
                     [](const QWidget *window) { return window->isVisible(); }))
        QCoreApplication::quit();
}

// Installed on the application, so it sees events of every object on the GUI thread; the tests on
// watched pick out those sent to the application itself.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent *>(event)->url();
        if (!url.isEmpty()) {
            // A link opened while the program runs is parsed and carried out at once, without the
            // delay used after a login.
            parseUrlProtocol(url.toString());
            dealUrlProtocol();
        }
    } else if (watched == qApp && event->type() == QEvent::Close) {
        // The close is swallowed, so that the program leaves through onMacAppExit, which may still
        // ask the user.
        onMacAppExit();
        event->ignore();
        return true;
    } else if (event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // One press can pass here several times as Qt offers it to a widget and then its parents.
        // Only the first starts the timer; 0 means none is running. The event is not consumed, so
        // widgets still get their Escape.
        if (m_escapeTimerId == 0)
            m_escapeTimerId = startTimer(kEscapeDelayMs, Qt::CoarseTimer);
        if (watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window->isFullScreen())
                window->showNormal();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_escapeTimerId || m_escapeTimerId == 0) {
        QMainWindow::timerEvent(event);
        return;
    }
    // startTimer repeats until killed. Resetting the id to 0 lets the next Escape start a new one.
    killTimer(m_escapeTimerId);
    m_escapeTimerId = 0;
    pushNotify(11, false, 10);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    QCoreApplication::quit();
}

bool MainWindow::nativeEvent(const QByteArray &, void *, long *)
{
    return false;
}

// Logs out before the machine sleeps, so that onSystemWakeUp finds no login and starts a new one.
// A session that still counts as logged in at wake-up is left alone.
void MainWindow::onSystemWillSleep()
{
    KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() };
    if (login && login->isLogin())
        login->logout();
}

void MainWindow::onSystemWakeUp()
{
    KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() };
    if (login && !login->isLogin())
        login->relogin(true);
}

void MainWindow::clickedOnDock()
{
    if (IM *im = IM::getInstance())
        im->showMainForm(true);
}
