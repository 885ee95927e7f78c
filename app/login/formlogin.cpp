/*
 * Carries a login from the web page to the kernel and its result back. loginIn keeps the account
 * and, in the school edition, first needs a current school: the store's, the remembered one, or
 * one found through loadCompanyList and the school pages. doLoginIn then sends the request, and
 * OnLoginResult reports a success, turns result 18 into onInvalidCompany and sends other failures
 * to the web page through notifyLoginResult. The web and proxy pages are made once and reused; the
 * choice, joining and finish pages are replaced on each showing. m_accountInfo carries the account
 * across those detours.
 */
#include "formlogin.h"

#include "basewidgets.h"
#include "commonwnddelegate.h"
#include "companylistloader.h"
#include "formbindcompany.h"
#include "formchoosecompany.h"
#include "formfinishlearn.h"
#include "formloadingcompany.h"
#include "idatacenter.h"
#include "iminorservices.h"
#include "iuserinfo.h"
#include "iuserstore.h"
#include "kernelref.h"
#include "kerneluserstore.h"
#include "loginh5.h"
#include "loginnetsetting.h"
#include "retiredpage.h"
#include "settings.h"
#include "toasthint.h"
#include "utildata.h"
#include "utilvnbase.h"
#include "vntrace.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Added to a page's height when the window is sized: a page 400 high asks for a window of 430.
const int kDragBarShare = 30;

} // namespace

FormLogin::FormLogin(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormLogin"));
    // A hidden widget gets its resize event only when it is shown, so resizeEvent does not run
    // before m_settingButton exists.
    resize(370, 536);
    setWindowTitle(tr("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_dragBar = new QWidget(this);
    m_dragBar->setObjectName(QStringLiteral("drag_move_window"));
    m_dragBar->setFixedHeight(25);
    m_dragBar->setStyleSheet(QStringLiteral(
        "QWidget#drag_move_window {\n\tbackground-color:rgba(255,255,255,100%);\n}"));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widgetContent"));
    content->setStyleSheet(
        QStringLiteral("QWidget#widgetContent {\n\tbackground-color:rgba(255,255,255,100%);\n}"));
    layout->addWidget(m_dragBar);
    layout->addWidget(content);
    m_stack = new QStackedLayout(content);
    m_stack->setStackingMode(QStackedLayout::StackOne);

    m_settingButton = new QPushButton(this);
    m_settingButton->setObjectName(QStringLiteral("btnSetting"));
    m_settingButton->setFixedSize(20, 20);
    m_settingButton->setFocusPolicy(Qt::TabFocus);
    m_settingButton->setStyleSheet(QStringLiteral(
        "QPushButton{ \n\timage: url(:/res/login/setting_normal.png);\n    border: none;\n}\n"
        "QPushButton:hover{ \n\timage: url(:/res/login/setting_hover.png);\n    border: "
        "none;\n}"));
    // The button lies in no layout and overlaps the pages, so it must be raised above them.
    m_settingButton->raise();
    connect(m_settingButton, &QPushButton::clicked, this, &FormLogin::onClickedSetting);
    initDragMoveBar();
    // Needs m_stack, which is why the stack is built first.
    openLoginH5();
    if (KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() })
        login->addLoginObserver(this);
}

FormLogin::~FormLogin()
{
    if (KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() })
        login->removeLoginObserver(this);
}

void FormLogin::initDragMoveBar()
{
    m_dragBar->setGeometry(0, 0, width(), kDragBarShare);
    auto *bar = new QHBoxLayout(m_dragBar);
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new CommonDragMoveBar(this));
}

void FormLogin::openLoginH5()
{
    if (!m_stack)
        return;
    // The page and its connections are made once; later calls only bring it to the front.
    if (!m_loginH5) {
        m_loginH5 = new LoginH5(this);
        connect(m_loginH5, &LoginH5::loginIn, this, &FormLogin::loginIn);
        connect(this, &FormLogin::notifyLoginResult, m_loginH5, &LoginH5::notifyLoginResult);
        connect(this, &FormLogin::showLivingCheckMessageBoxInLoginWindow, m_loginH5,
                &LoginH5::showLivingCheckMessageBoxInLoginWindowSlot);
        connect(m_loginH5, &LoginH5::notifyChangedSize, this, &FormLogin::onNotifyChangeSize);
        connect(m_loginH5, &LoginH5::pageShown, this, &FormLogin::loginPageShown);
        m_stack->addWidget(m_loginH5);
    }
    m_stack->setCurrentWidget(m_loginH5);
}

QWidget *FormLogin::currentPage() const
{
    return m_stack->currentWidget();
}

void FormLogin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 370 by 536 the button goes to (334, 498), which leaves 16 pixels to its right and 18
    // below it.
    m_settingButton->move(width() - 36, height() - 38);
    m_settingButton->raise();
}

void FormLogin::onNotifyChangeSize(bool, int width, int height)
{
    // Until m_delegate is set from outside there is nothing to size, and the request is dropped.
    if (!m_delegate)
        return;
    m_delegate->setWndSize(width, height + kDragBarShare);
    m_dragBar->setGeometry(0, 0, width, kDragBarShare);
    m_delegate->centerWnd();
}

void FormLogin::onClickedSetting()
{
    // Stays hidden until clostNetWidget shows it again.
    m_settingButton->hide();
    openNetWidget(false);
}

void FormLogin::openNetWidget(bool native)
{
    if (!m_stack)
        return;
    if (!m_netSetting) {
        m_netSetting = new LoginNetSetting(this);
        connect(m_netSetting, &LoginNetSetting::onNotifyChangeSize, this,
                &FormLogin::onNotifyChangeSize);
        connect(m_netSetting, &LoginNetSetting::clostNetWidget, this, &FormLogin::clostNetWidget);
        m_stack->addWidget(m_netSetting);
    }
    // Set on each opening, because the page is reused.
    m_netSetting->setCurLoing(native);
    m_stack->setCurrentWidget(m_netSetting);
}

void FormLogin::clostNetWidget(bool)
{
    m_settingButton->show();
    m_settingButton->raise();
    openLoginH5();
}

void FormLogin::loginIn(const tAccountInfo &accountInfo)
{
    // Read in OnLoginResult; picking a school does not restart it, so the reported time includes
    // that detour.
    m_loginTimer.start();
    m_settingButton->hide();
    // Copied because doLoginIn may run much later, after a school has been loaded or chosen, when
    // the argument is gone.
    m_accountInfo = accountInfo;
    KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
    if (user)
        user->setClubAuthName(Settings::clubAuthName().toUtf8());
    if (Settings::checkApptype(Settings::SchoolEdition)) {
        if (user) {
            user->setUserId(m_accountInfo.userId);
            user->setAccessToken(m_accountInfo.accessToken);
            user->setRefreshToken(m_accountInfo.refreshToken);
        }
        KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
        if (!store)
            return;
        // A school already current wins over the remembered one.
        if (!store->getCurrentCompany()) {
            KernelRef<IUserStore> kept { kernelUserStore() };
            const QByteArray remembered = kept
                ? kept->getString(rememberedCompanyKey(m_accountInfo.account))
                : QByteArray();
            CompanyListLoader::setCurrentComapnyByJson(remembered);
            VN_TRACE(2048, 7, 0, "companykeyJson: %s", remembered.constData());
        }
        // Asked again because nothing may be remembered. Without a school the login pauses here,
        // and loginWithCompany takes it up.
        if (!store->getCurrentCompany()) {
            loadCompanyList(true);
            return;
        }
        // The list is refreshed beside the login.
        auto *loader = new CompanyListLoader(this);
        // The login does not wait for this result, so the loader deletes itself when done.
        connect(loader, &CompanyListLoader::onLoadFinish, loader, &QObject::deleteLater);
    }
    if (Settings::checkApptype(Settings::StandardEdition) && user) {
        user->setAccountInfo(m_accountInfo);
        user->setAccessToken(m_accountInfo.accessToken);
        user->setRefreshToken(m_accountInfo.refreshToken);
    }
    doLoginIn();
}

void FormLogin::showH5Normal()
{
    retiredpage::retire(m_stack, m_choose);
    openLoginH5();
    m_settingButton->show();
    m_settingButton->raise();
    // Sent on leaving the school pages, with the same code and empty message as after a failed
    // school list.
    emit notifyLoginResult(888, QString());
}

void FormLogin::showLoading()
{
    if (!m_loading) {
        m_loading = new FormLoadingCompany(this);
        m_stack->addWidget(m_loading);
    }
    m_loading->show();
    m_stack->setCurrentWidget(m_loading);
}

void FormLogin::hideLoading()
{
    retiredpage::retire(m_stack, m_loading);
}

void FormLogin::loginWithCompany(uint32_t companyId)
{
    // Must come before doLoginIn, which reads the school's id from the store.
    if (KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() })
        store->setCurrentCompany(companyId);
    openLoginH5();
    doLoginIn();
}

void FormLogin::showChooseCompany()
{
    if (!m_stack)
        return;
    // The page reads the schools only when made, so a new one is needed to show a school just
    // joined; its connections are made anew.
    retiredpage::replace(m_stack, m_choose, this);
    connect(m_choose, &FormChooseCompany::goBack, this, &FormLogin::showH5Normal);
    connect(m_choose, &FormChooseCompany::choosedCompany, this, &FormLogin::loginWithCompany);
    // Passing true makes the joining page lead back to this choice.
    connect(m_choose, &FormChooseCompany::bindCompany, this, [this] { showBindCompany(true); });
}

void FormLogin::showBindCompany(bool fromChoose)
{
    if (!m_stack)
        return;
    retiredpage::replace(m_stack, m_bind, this);
    // From the choice page, going back and joining both return to it, and the joined school is not
    // entered at once. Otherwise going back ends at the web page and joining logs in with the new
    // school.
    if (fromChoose) {
        connect(m_bind, &FormBindCompany::goBack, this, &FormLogin::showChooseCompany);
        connect(m_bind, &FormBindCompany::bindSuccess, this, &FormLogin::showChooseCompany);
    } else {
        connect(m_bind, &FormBindCompany::goBack, this, &FormLogin::showH5Normal);
        connect(m_bind, &FormBindCompany::bindSuccess, this, &FormLogin::loginWithCompany);
    }
}

// After a successful load, no school leads to the joining page, one with oneAutoLogin set logs in
// directly, and the remaining cases open the choice: with false a single school is still offered
// there.
void FormLogin::loadCompanyList(bool oneAutoLogin)
{
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    if (!store)
        return;
    auto *loader = new CompanyListLoader(this);
    connect(loader, &CompanyListLoader::onLoadFinish, this, [this, loader, oneAutoLogin](bool ok) {
        // Its completion is running: the loader goes once control is back in the event loop.
        loader->deleteLater();
        // Fetched anew, since the outer reference was released when loadCompanyList returned.
        KernelRef<IDataCenter> schools { vn::UtilVnBase::getDataCenter() };
        if (!schools)
            return;
        const int count = schools->getCompanyCount();
        if (ok && count == 0) {
            showBindCompany(false);
        } else if (ok && count == 1 && oneAutoLogin) {
            ICompany *only = nullptr;
            schools->getCompanies(&only, 1);
            loginWithCompany(only->getId());
        } else if (ok) {
            showChooseCompany();
        } else {
            openLoginH5();
            m_settingButton->show();
            m_settingButton->raise();
            emit notifyLoginResult(888, QString());
            ToastHint::showToast(this, tr("Net work Error"), true, 5000, false,
                                 ToastHint::ToastLayoutCenter, 0);
        }
    });
}

void FormLogin::onInvalidCompany()
{
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    if (!store)
        return;
    // Otherwise the next loginIn without a current school would restore the refused one.
    if (KernelRef<IUserStore> kept { kernelUserStore() })
        kept->setString(rememberedCompanyKey(m_accountInfo.account), "");
    if (ICompany *current = store->getCurrentCompany()) {
        // The name must be read before the school stops being current, as the finish page shows
        // it.
        const QString name = QString::fromUtf8(current->getName());
        store->setCurrentCompany(0);
        retiredpage::replace(m_stack, m_finish, this);
        m_finish->setFinishedName(name);
        connect(m_finish, &FormFinishLearn::goBack, this, &FormLogin::showH5Normal);
        connect(m_finish, &FormFinishLearn::chooseCompany, this, [this] {
            retiredpage::retire(m_stack, m_finish);
            // False lets the user choose even if one school is left.
            loadCompanyList(false);
        });
    } else if (store->getCompanyCount() > 0) {
        showChooseCompany();
    } else {
        showBindCompany(false);
    }
}

void FormLogin::doLoginIn()
{
    KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() };
    if (!login)
        return;
    KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
    // Held in a local because the request keeps a bare pointer into it, which must stay valid
    // through login().
    const QByteArray clubAuth = user ? user->getClubAuth() : QByteArray();
    tLoginRequest request;
    request.account = m_accountInfo.account;
    request.password = m_accountInfo.password;
    request.clubAuth = clubAuth.constData();
    request.accessToken = m_accountInfo.accessToken;
    request.refreshToken = m_accountInfo.refreshToken;
    // Stays zero outside the school edition and when no school is current.
    request.companyId = 0;
    if (Settings::checkApptype(Settings::SchoolEdition)) {
        KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
        ICompany *current = store ? store->getCurrentCompany() : nullptr;
        request.companyId = current ? current->getId() : 0;
    }
    request.broadcastCheck = m_accountInfo.broadcastCheck;
    // An access token or a club auth is required; a password alone does not start a login.
    if (m_accountInfo.accessToken[0] != '\0' || !clubAuth.isEmpty()) {
        login->login(&request, 1);
        return;
    }
    m_settingButton->show();
    VN_TRACE(4, 7, 0, "%s : (auto login)Token and password is empty!", "doLoginIn");
    emit notifyLoginResult(999, QStringLiteral("Token is incorrect, please re-enter!"));
}

void FormLogin::OnLoginResult(short result, bool, unsigned, const char *, unsigned blockEnd,
                              const char *reason)
{
    KernelRef<IDataReportLogin> report { vn::UtilVnBase::getDataReportLogin() };
    if (!report)
        return;
    if (result == 2) {
        report->reportLoginSuccess(Util::Data::getMyselfID(), m_loginTimer.elapsed());
    } else {
        VN_TRACE(2048, 7, 0, "%s: login failed, retcode: %d", "OnLoginResult", result);
        // onInvalidCompany reads the current school, so it has to run before the clearing at the
        // end of this method.
        if (result == 18) {
            onInvalidCompany();
        } else {
            m_settingButton->show();
            QString message;
            const quint16 code = convertLoginFailCode(result, message, blockEnd, reason);
            emit notifyLoginResult(code, message);
        }
    }
    if (!Settings::checkApptype(Settings::SchoolEdition))
        return;
    hideLoading();
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    // After a failure the next attempt must settle on a school afresh.
    if (result != 2 && store && store->getCurrentCompany())
        store->setCurrentCompany(0);
}
