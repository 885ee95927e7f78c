/*
 * Drives the web side of signing in, with two web views in a stack that shows one at a time: a
 * lasting one for the login page and one for an outside service that is made on demand and thrown
 * away. When the page hands over a cookie, the account record is cleared and refilled, a token is
 * requested, and the kernel's reply adds the tokens and emits loginIn. The callback id saved at
 * the start of that chain is used to answer the page later. The avatar upload shares the token
 * reply and is told apart by a pending flag.
 */
#include "loginh5.h"

#include "accountfields.h"
#include "commonmessagebox.h"
#include "imessagelogin.h"
#include "iminorservices.h"
#include "iuserinfo.h"
#include "kernelref.h"
#include "kswebcombinationwidget.h"
#include "loginanswer.h"
#include "loginsettings.h"
#include "settings.h"
#include "sharememorymgr.h"
#include "systeminfo.h"
#include "urlentries.h"
#include "utildata.h"
#include "utilmisc.h"
#include "utilpath.h"
#include "utilvnbase.h"
#include "vntrace.h"

#include <QCloseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedLayout>

namespace {

// deviceInfo() among the page commands reports the same version from a literal of its own, so the
// two have to be changed together.
const char kAppVersion[] = "2.0.19.4";

} // namespace

// Outside any namespace, as the resource's registration function is.
static void initLoginPageResource()
{
    // Qt needs this explicit call to register a resource that is linked in from a static library.
    Q_INIT_RESOURCE(login);
}

// The kernel observers are registered first and the page is loaded near the end, once the view and
// its connections exist, so that the signals of the first load are not missed.
LoginH5::LoginH5(QWidget *parent)
    : QWidget(parent)
{
    initLoginPageResource();
    setObjectName(QStringLiteral("LoginH5"));
    resize(370, 531);
    setWindowTitle(tr("Kestal"));
    QPalette background = palette();
    background.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    m_stack = new QStackedLayout(this);
    m_stack->setStackingMode(QStackedLayout::StackOne);

    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
        http->addObserver(this);
    // The observer is added before checkUpdate(), so that the outcome of the check can reach
    // OnOfflinePkgUpdate().
    if (KernelRef<IH5OfflinePkg> package { vn::UtilVnBase::getH5OfflinePkg() }) {
        package->addObserver(this);
        package->init(0, vn::UtilPath::h5Downloadpath(true).toUtf8(),
                      UrlEntries::h5LoginDownloadUrl().toUtf8(),
                      Util::SystemInfo::getDeviceID().toUtf8(), kAppVersion,
                      Util::SystemInfo::getOSVersion().toUtf8());
        package->checkUpdate(3);
    }
    if (KernelRef<IMessagePassApi> pass { vn::UtilVnBase::getMessagePassApi() })
        pass->addObserver(this);

    m_loginView = new KsWebCombinationWidget(this);
    m_loginView->setInitWebview(false, false);
    m_stack->addWidget(m_loginView);
    connect(m_loginView, &KsWebCombinationWidget::loadFinished, this, &LoginH5::loadFinished);
    connect(m_loginView, &KsWebCombinationWidget::jsInvoke, this, &LoginH5::webInvoke);
    m_stack->setCurrentWidget(m_loginView);
    if (isVisible())
        smoothShowUI();
    loadH5LoginPage();
    // The filter lets eventFilter() see the window's close event. It is set on the window the
    // parent belongs to at this moment; moving the widget to another window later would leave that
    // one unwatched.
    if (parent && parent->window())
        parent->window()->installEventFilter(this);
}

// The kernels were given a raw pointer to this object, so each registration from the constructor
// is undone here. A callback left registered would reach a destroyed widget.
LoginH5::~LoginH5()
{
    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
        http->removeObserver(this);
    if (KernelRef<IH5OfflinePkg> package { vn::UtilVnBase::getH5OfflinePkg() })
        package->removeObserver(this);
    if (KernelRef<IMessagePassApi> pass { vn::UtilVnBase::getMessagePassApi() })
        pass->removeObserver(this);
}

// Answers run in the login view, also for a command that serviceInvoke() passed on from the
// service page.
void LoginH5::answer(const QString &funID, int status, const QString &message,
                     const QJsonValue &data)
{
    m_loginView->runJavaScript(
        loginanswer::script(funID, loginanswer::json(data, message, status)));
}

void LoginH5::loadH5LoginPage()
{
    // The package observer is registered before the view is made. An update reported that early
    // stops here, and the constructor's own call loads the page.
    if (!m_loginView)
        return;
    QString page;
    if (KernelRef<IH5OfflinePkg> package { vn::UtilVnBase::getH5OfflinePkg() }) {
        const QString path = QString::fromUtf8(package->getPagePath());
        if (!path.isEmpty())
            page = QUrl::fromLocalFile(path).toString();
    }
    // An empty page means there is no package kernel or it gave no path; the built-in page then
    // takes over.
    m_loginView->loadH5(page.isEmpty() ? builtInPage() : page);
    // Restarted for each load of the login page, as loadFinished() reports the time elapsed since
    // this point.
    m_pageLoadTimer.start();
}

void LoginH5::OnOfflinePkgUpdate(bool ok, bool changed)
{
    // A reload throws away what the user has typed into the page, so it is done only when the
    // package really changed.
    if (ok && changed)
        loadH5LoginPage();
}

void LoginH5::createWebThird(const QString &url)
{
    if (!m_stack)
        return;
    // The view is kept until closeServiceView(), and a second address is loaded into the same one.
    // The connections belong inside this block: made again for each address, they would run the
    // slots several times per call.
    if (!m_serviceView) {
        m_serviceView = new KsWebCombinationWidget(this);
        m_serviceView->setInitWebview(false, false);
        m_stack->addWidget(m_serviceView);
        connect(m_serviceView, &KsWebCombinationWidget::loadFinished, this, &LoginH5::loadFinished);
        // An outside service's page may only hand its ticket back or report its failure.
        connect(m_serviceView, &KsWebCombinationWidget::jsInvoke, this, &LoginH5::serviceInvoke);
        // As a child of the service view, the button is deleted along with it.
        m_backButton = new QPushButton(m_serviceView);
        m_backButton->setObjectName(QStringLiteral("backButton"));
        m_backButton->move(20, 12);
        m_backButton->setFixedSize(28, 28);
        m_backButton->setStyleSheet(QStringLiteral(
            "QPushButton{ \n\timage: url(:/res/login/backButton.png);\n    border: none;\n}"));
        m_backButton->raise();
        connect(m_backButton, &QPushButton::clicked, this, &LoginH5::OnClickedBack);
    }
    m_stack->setCurrentWidget(m_serviceView);
    m_serviceView->load(url, true);
}

// Passes on two commands, matched without regard to case, and drops the others without an answer.
// An accountLoginSuccess sent by a service page, for instance, cannot start the login chain with
// its own values.
void LoginH5::serviceInvoke(const QString &msg, const QString &param, const QString &funID)
{
    if (msg.compare(QLatin1String("PostPassOAuthTicket"), Qt::CaseInsensitive) == 0
        || msg.compare(QLatin1String("onPassVerifyFailed"), Qt::CaseInsensitive) == 0) {
        webInvoke(msg, param, funID);
        return;
    }
    VN_TRACE(2048, 7, 0, "%s : service page call dropped (%s)", "serviceInvoke",
             qPrintable(msg.left(64)));
}

void LoginH5::closeServiceView()
{
    // This can run inside a signal of the view itself or of its back button, so the deletion waits
    // for the event loop. The pointers are cleared at once, because other methods take a null
    // m_serviceView to mean that no service page is open.
    if (m_serviceView)
        m_serviceView->deleteLater();
    m_serviceView = nullptr;
    m_backButton = nullptr;
}

// Reached from the back button and from closing the window on a service page. Once the deferred
// deletion runs, the stack moves on to the login view, which has been loaded afresh.
void LoginH5::OnClickedBack(bool)
{
    closeServiceView();
    m_showLogin = true;
    loadH5LoginPage();
}

// Applies the size and the view that the page last asked for. While the widget is hidden nothing
// happens here; showEvent() calls again, and by then isVisible() is true.
void LoginH5::smoothShowUI()
{
    if (!isVisible())
        return;
    emit notifyChangedSize(false, m_pageWidth, m_pageHeight);
    // The service view needs both m_showLogin false and a live view. With the flag false and the
    // view already closed, the login view is chosen.
    if (m_stack && m_loginView)
        m_stack->setCurrentWidget(m_showLogin || !m_serviceView
                                      ? static_cast<QWidget *>(m_loginView)
                                      : static_cast<QWidget *>(m_serviceView));
}

void LoginH5::showEvent(QShowEvent *event)
{
    smoothShowUI();
    QWidget::showEvent(event);
}

bool LoginH5::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window while a service page is in front acts as the back button. The event is
    // ignored and swallowed, so the window stays open; with the login view in front it goes
    // through as usual.
    if (event->type() == QEvent::Close && watched == window() && m_stack
        && m_stack->currentWidget() != m_loginView && m_serviceView) {
        OnClickedBack(false);
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LoginH5::loadFinished(bool success)
{
    if (!success) {
        VN_TRACE(4, 7, 0, "%s : new pass load failed !", "loadFinished");
        return;
    }
    if (KernelRef<IDataReportLogin> report { vn::UtilVnBase::getDataReportLogin() }) {
        report->reportLoginPageLoaded(m_pageLoadTimer.elapsed());
        report->reportLoginPageShown(m_pageLoadTimer.elapsed());
    }
    // The button is null unless a service view is open. It is raised again after a load to keep it
    // above the web content.
    if (m_backButton)
        m_backButton->raise();
}

// Answers the accountLoginSuccess call whose id was saved when the chain began, as the result
// comes much later than the call.
void LoginH5::notifyLoginResult(int retCode, const QString &msg)
{
    answer(m_loginCallbackId, retCode, msg);
}

// Makes the page's password field send password_focus_in and password_focus_out, on which
// webInvoke() turns the input method off and on.
void LoginH5::runPasswordFocusScript()
{
    if (!m_loginView->webview())
        return;
    m_loginView->runJavaScript(QStringLiteral(
        "p = document.querySelector('input[type=password]');                    "
        "p.addEventListener('focus', function(){                        "
        "invokeQT('password_focus_in', '')                    });                    "
        "p.addEventListener('blur', function(){                        "
        "invokeQT('password_focus_out', '')                    });"));
}

// The chain up to the token exchange; FormLogin::loginIn takes it on from there.
void LoginH5::handleAccountLoginSuccess(const QString &param, const QString &funID)
{
    bool ok = false;
    const QJsonObject handed = loginanswer::parameters(param, &ok);
    if (!ok) {
        VN_TRACE(4, 7, 0, "%s : param is not json", "handleAccountLoginSuccess");
        return;
    }
    const int status = handed.value(QLatin1String("status")).toInt();
    const QString userName = handed.value(QLatin1String("userName")).toString();
    const QString password = handed.value(QLatin1String("password")).toString();
    const QString cookie = handed.value(QLatin1String("cookie")).toString();
    // Both checks come before any member is changed, so a refusal leaves the account record and
    // the saved callback id as they were. Four clients logged in let a fifth through; with five
    // the answer is 3011.
    if (ShareMemoryMgr *registry = ShareMemoryMgr::getInstance()) {
        if (registry->existClientAccount(userName)) {
            answer(funID, 3011,
                   tr("Kestal ID %1 is already logged in,please try another one.").arg(userName));
            return;
        }
        if (registry->getLoginCount() >= 5) {
            answer(funID, 3011, tr("A maximum of 5 users can login on one machine."));
            return;
        }
    }
    m_accountInfo.webLogin = 1;
    m_loginCallbackId = funID;
    // The same record serves each attempt, so the old values are blanked before the new ones go
    // in. Otherwise an empty password, which is not copied below, would leave the previous one in
    // place.
    accountfields::copyWhole(m_accountInfo.account, QByteArray());
    accountfields::copyWhole(m_accountInfo.password, QByteArray());
    accountfields::copyWhole(m_accountInfo.accessToken, QByteArray());
    accountfields::copyWhole(m_accountInfo.refreshToken, QByteArray());
    m_accountInfo.userId = 0;
    accountfields::copyWhole(m_accountInfo.account, userName.toUtf8());
    if (!password.isEmpty())
        accountfields::copyWhole(m_accountInfo.password, password.toUtf8());

    // A missing "status" reads as 0, so the cookie decides whether there is something to log in
    // with.
    if (status == 0 && !cookie.isEmpty()) {
        if (!Settings::checkApptype(Settings::StandardEdition)) {
            if (KernelRef<IUserInfo> user { Util::Data::getMySelfUser() })
                user->setClubAuth(cookie.toUtf8());
        }
        // 0 means the request was started, and the chain goes on in OnAccessTokenRsp(). Another
        // value falls through to the failure answer.
        if (requestAccessToken(cookie) == 0)
            return;
    }
    // Reached on a non-zero status, an empty cookie or a request that did not start. Status 0 is
    // answered as 999, while 12, for example, stays 12.
    VN_TRACE(4, 7, 0, "%s : clubauth is empty", "handleAccountLoginSuccess");
    // A page that said it succeeded but gave nothing to log in with has not logged in.
    answer(m_loginCallbackId, status == 0 ? 999 : status, QStringLiteral("Clubauth is empty"));
}

// Returns -1 without a pass kernel, else the kernel's own result. Login and avatar upload both use
// it, and both replies arrive in OnAccessTokenRsp().
int LoginH5::requestAccessToken(const QString &clubAuth)
{
    KernelRef<IMessagePassApi> pass { vn::UtilVnBase::getMessagePassApi() };
    if (!pass)
        return -1;
    const loginsettings::PassCredentials credentials
        = loginsettings::passCredentials(Settings::H5ApiEnv());
    return pass->requestAccessToken(UrlEntries::urlAuthAPI().toUtf8(), clubAuth.toUtf8(),
                                    credentials.appKey, credentials.appSign, credentials.third,
                                    credentials.fourth, 3);
}

void LoginH5::OnAccessTokenRsp(unsigned userId, const char *accessToken, const char *refreshToken,
                               int result, unsigned)
{
    // Tested first, because an avatar's token reply must not touch the account record or emit
    // loginIn.
    if (m_avatarPending) {
        handleUploadAvatarToken(userId);
        return;
    }
    if (result != 0) {
        VN_TRACE(4, 7, 0, "%s : clubauth trans accesstoken failed, retcode(%d)!",
                 "OnAccessTokenRsp", result);
        // A failed exchange ends the login here in the Standard edition. Other editions were given
        // the cookie through setClubAuth() before the request, and they go on to loginIn.
        if (Settings::checkApptype(Settings::StandardEdition)) {
            answer(m_loginCallbackId, result, QStringLiteral("Token exchange failed"));
            return;
        }
    }
    // A null token pointer becomes an empty QByteArray, which blanks the field.
    accountfields::copyWhole(m_accountInfo.accessToken, QByteArray(accessToken));
    accountfields::copyWhole(m_accountInfo.refreshToken, QByteArray(refreshToken));
    emit loginIn(m_accountInfo);
}

void LoginH5::OnKsClubAuthRsp(const char *, int result)
{
    if (result == 0)
        return;
    VN_TRACE(4, 7, 0, "%s : clubauth trans accesstoken failed, retcode(%d)!", "OnKsClubAuthRsp",
             result);
    answer(m_loginCallbackId, result, QStringLiteral("ClubAuth exchange failed"));
}

void LoginH5::showLivingCheckMessageBoxInLoginWindowSlot()
{
    auto *box = new CommonMessageBox(parentWidget(), CommonMessageBox::Question);
    box->setText(tr("It is found that your account is broadcasting on the other terminal. If you "
                    "log in, that broadcast will be interrupted. Do you want to continue logging "
                    "in?"));
    box->setTitle(tr("Prompt"));
    box->showModal();
    // The box is the form's child: closing the window takes it, and its answer, along.
    connect(box, &CommonMessageBox::onEndByClickedYes, this, [this] {
        // The record still holds the account and tokens of the last attempt, so the login is sent
        // again without a new token request.
        m_accountInfo.broadcastCheck = 0;
        emit loginIn(m_accountInfo);
    });
    connect(box, &CommonMessageBox::onEndByClickedNo, this,
            [this] { answer(m_loginCallbackId, 3101); });
}
