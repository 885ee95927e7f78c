// The launch links of the client's own schemes, read by the main window.
#include "mainwindow.h"

#include "accountfields.h"
#include "commandposting.h"
#include "commonmessagebox.h"
#include "commonwnd.h"
#include "companylistloader.h"
#include "customevent.h"
#include "formlogin.h"
#include "im.h"
#include "iuserinfo.h"
#include "iuserstore.h"
#include "kernelref.h"
#include "kerneluserstore.h"
#include "redaction.h"
#include "relaunchlink.h"
#include "settings.h"
#include "urlentries.h"
#include "utildata.h"
#include "utilmisc.h"
#include "utilvnbase.h"
#include "vntrace.h"
#include "websettings.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cstring>
#include <vector>

namespace {

const int kLinkLoginDelayMs = 5;
const quint32 kWebTab = 1;

// A missing, malformed or out-of-range value gives 0, which the callers' id checks treat as
// "none".
quint32 number(const QUrlQuery &query, const char *key)
{
    return query.queryItemValue(QLatin1String(key)).toUInt();
}

void bringForward(QWidget *window)
{
    // showNormal is kept to the minimized case because it would also shrink a maximized window.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// The saved record of this account name, when there is one.
bool savedAccount(const QByteArray &name, tAccountInfo *found)
{
    KernelRef<IUserStore> store { kernelUserStore() };
    if (!store)
        return false;
    // The count is clamped at 0, since a negative one would turn into a huge size_t. The buffer's
    // size goes along with its pointer.
    std::vector<tAccountInfo> records(size_t(qMax(0, store->getAccountCount())));
    const int count = store->getAccounts(records.data(), int(records.size()));
    for (int i = 0; i < count; ++i) {
        // Compares bytes, so case matters; the stored name is read up to its terminating null.
        if (name == QByteArray(records[size_t(i)].account)) {
            *found = records[size_t(i)];
            return true;
        }
    }
    return false;
}

} // namespace

// With nobody logged in there is no conflict and the answer is false. Otherwise the web user id is
// compared, or the plain user id when the web id is 0: web id 0 and user id 42 match a link for
// 42. A link id of 0 differs from every logged-in user.
bool MainWindow::isOtherUser(unsigned linkUserId)
{
    KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
    if (!user || user->getUserId() == 0)
        return false;
    const unsigned own = user->getWebUserId() != 0 ? user->getWebUserId() : user->getUserId();
    return own != linkUserId;
}

// Sorts a link by its host. True means it was dealt with on the spot or left a command in
// m_launch, which dealUrlProtocol runs once a main form exists; false means there is nothing to
// run.
bool MainWindow::parseUrlProtocol(const QString &link)
{
    if (link.isEmpty())
        return false;
    // Links can carry tokens, so the trace gets the redacted form.
    VN_TRACE(4, 16, 0, "%s parseUrlProtocol %s", "parseUrlProtocol",
             qUtf8Printable(kivcommon::redaction::url(link)));
    const QUrl url(link, QUrl::TolerantMode);
    if (url.scheme() != QLatin1String("vnclass") && url.scheme() != QLatin1String("varnukcorvane"))
        return false;
    // Cleared only after the scheme check, so an empty or foreign link leaves a pending command
    // alone, while a link of the client's own replaces it.
    m_launch.clear();
    const QUrlQuery query(url);
    // QUrl lower-cases the host, so the "changeComp" that RelaunchLink writes is matched as
    // "changecomp" below, and the configured host is lower-cased to be comparable.
    const QString host = url.host();
    const QString productHost = WebSettings::productWebHost().toLower();
    if (host == QLatin1String("sendmsg")) {
        if (parseSendMsg(query, link))
            return true;
    } else if (host == QLatin1String("webv") || (!productHost.isEmpty() && host == productHost)) {
        if (query.hasQueryItem(QStringLiteral("url"))) {
            m_launch.command = LaunchCommand::WebPage;
            m_launch.link = query.queryItemValue(QStringLiteral("url"));
        }
    } else if (host == QLatin1String("activeapp")) {
        // In other editions this link falls through to the final return, which gives false as no
        // command was set.
        if (Settings::checkApptype(Settings::StandardEdition)) {
            if (frontEndMainForm())
                IM::getInstance()->showMainForm(true);
            else if (m_loginWindow && m_loginWindow->getWnd())
                bringForward(m_loginWindow->getWnd());
            return true;
        }
    } else if (host == QLatin1String("callactiveapp")) {
        KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
        // Answers only for the account that is logged in; another name, or no user, falls through
        // to false.
        if (query.hasQueryItem(QStringLiteral("username")) && user
            && QString::fromUtf8(user->getAccount())
                == query.queryItemValue(QStringLiteral("username"))) {
            if (frontEndMainForm())
                IM::getInstance()->showMainForm(true);
            return true;
        }
    } else if (host == QLatin1String("changecomp")) {
        parseChangeCompany(link);
    } else if (host == QLatin1String("activate")) {
        return parseActivate(query, link);
    }
    return m_launch.command != LaunchCommand::None;
}

// True only when the link belongs to another user and a restart was offered. Otherwise the result
// is false and the target, if one was found, is in m_launch, where parseUrlProtocol looks for it.
bool MainWindow::parseSendMsg(const QUrlQuery &query, const QString &link)
{
    // LaunchCommand::clear keeps the web user id, so it is reset here; a link without "vnuserid"
    // would otherwise be checked against the id of an earlier link.
    m_launch.webUserId = 0;
    if (query.hasQueryItem(QStringLiteral("vnuserid"))) {
        m_launch.webUserId = number(query, "vnuserid");
        // Without a main form no box is shown; the stored id lets dealUrlProtocol compare again
        // later.
        if (isOtherUser(m_launch.webUserId) && frontEndMainForm()) {
            offerRestart(link);
            return true;
        }
    }
    // The first key present wins: a link with both "talkuserid" and "groupid" opens the private
    // chat.
    if (query.hasQueryItem(QStringLiteral("talkuserid"))) {
        m_launch.command = LaunchCommand::Chat;
        m_launch.talkUserId = number(query, "talkuserid");
    } else if (query.hasQueryItem(QStringLiteral("tgroupid"))) {
        m_launch.command = LaunchCommand::Chat;
        m_launch.groupId = number(query, "tgroupid");
    } else if (query.hasQueryItem(QStringLiteral("groupid"))) {
        m_launch.command = LaunchCommand::Chat;
        m_launch.groupId = number(query, "groupid");
    } else if (query.hasQueryItem(QStringLiteral("type"))
               && query.hasQueryItem(QStringLiteral("id"))) {
        m_launch.command = LaunchCommand::WebPage;
        m_launch.programId = query.queryItemValue(QStringLiteral("id")).toLongLong();
        // The detail address is a template whose marker takes the id; an unreadable id becomes 0.
        m_launch.link = UrlEntries::programDetailUrl().arg(m_launch.programId);
    }
    return false;
}

// Another user's link ends in a restart offer and leaves no command. Otherwise a link with a user
// name leaves a ClassLink command, and before there is a main form it can also start a login from
// the saved record.
bool MainWindow::parseActivate(const QUrlQuery &query, const QString &link)
{
    if (isOtherUser(number(query, "vnuserid"))) {
        // Shown first, so that the restart box has a visible form to sit on.
        if (frontEndMainForm())
            IM::getInstance()->showMainForm(true);
        offerRestart(link);
        return true;
    }
    if (!query.hasQueryItem(QStringLiteral("vnusername")))
        return false;
    if (!frontEndMainForm()) {
        const QByteArray name = query.queryItemValue(QStringLiteral("vnusername")).toUtf8();
        tAccountInfo saved;
        // An automatic login needs a saved access token; without one the command below still waits
        // for a login by hand.
        if (!name.isEmpty() && savedAccount(name, &saved) && saved.accessToken[0] != '\0') {
            // Only the name and the two tokens are taken over. Source and target arrays have the
            // same type, so each copy covers the whole field.
            tAccountInfo account;
            std::memcpy(account.account, saved.account, sizeof(account.account));
            std::memcpy(account.accessToken, saved.accessToken, sizeof(account.accessToken));
            std::memcpy(account.refreshToken, saved.refreshToken, sizeof(account.refreshToken));
            startLinkLogin(account, kLinkLoginDelayMs);
        }
    }
    m_launch.command = LaunchCommand::ClassLink;
    // The whole link is kept, because dealUrlProtocol reads "vnuserid" from it again.
    m_launch.link = link;
    return true;
}

// Logs straight into the school named by the link. The order matters: club auth is set and the
// login window prepared by init before the school is selected, and the school is selected before
// loginIn starts.
void MainWindow::parseChangeCompany(const QString &link)
{
    // Only the relaunch this client asked for carries a school switch: it is read by the
    // constructor, before there is a login window or a front end. A link that reaches a running
    // client could hand it someone else's club auth, so it takes nothing from it.
    if (IM::getInstance() || m_loginWindow) {
        VN_TRACE(4, 16, 0, "%s changecomp link ignored by a running client", "parseUrlProtocol");
        return;
    }
    // A present but empty value does overwrite the club auth; an absent key leaves it as it is.
    if (const std::optional<QByteArray> clubAuth = RelaunchLink::value(link, "club_auth")) {
        if (KernelRef<IUserInfo> user { Util::Data::getMySelfUser() })
            user->setClubAuth(clubAuth->constData());
    }
    const QByteArray schoolJson = RelaunchLink::schoolJson(link);
    init();
    tAccountInfo account;
    // A key absent from the link gives an empty field.
    accountfields::copyWhole(account.account, RelaunchLink::value(link, "account").value_or(""));
    accountfields::copyWhole(account.accessToken,
                             RelaunchLink::value(link, "accessToken").value_or(""));
    accountfields::copyWhole(account.refreshToken,
                             RelaunchLink::value(link, "refreshToken").value_or(""));
    tAccountInfo saved;
    // The link does not carry these two settings, so they come from the saved record of the same
    // account, if there is one.
    if (savedAccount(QByteArray(account.account), &saved)) {
        account.flag1 = saved.flag1;
        account.webLogin = saved.webLogin;
    }
    // The guard above ensured there was no login window on entry, so one found here came from
    // init.
    FormLogin *form = m_loginWindow ? m_loginWindow->getClient() : nullptr;
    if (!form)
        return;
    VN_TRACE(4, 16, 0, "%s strJson xxxx %s", "parseUrlProtocol", schoolJson.constData());
    CompanyListLoader::setCurrentComapnyByJson(schoolJson);
    form->showLoading();
    form->loginIn(account);
}

void MainWindow::startLinkLogin(const tAccountInfo &account, int delayMs)
{
    // The account is captured by value because the caller's copy is gone when the timer fires.
    // With this window as context the call is dropped if the window is destroyed, and the login
    // window is looked up again at that moment.
    QTimer::singleShot(delayMs, this, [this, account] {
        if (m_loginWindow && m_loginWindow->getClient())
            m_loginWindow->getClient()->loginIn(account);
    });
}

void MainWindow::offerRestart(const QString &link)
{
    QWidget *mainForm = frontEndMainForm();
    // Without a main form the box sits over this hidden window, which takes it along at the end.
    auto *box = new CommonMessageBox(mainForm ? mainForm->window() : this,
                                     CommonMessageBox::Confirmation);
    box->setText(tr("Please switch this client-side login ID to keep consistent with the web "
                    "login ID"));
    // The box is the context, so the connection ends with it; the lambda holds its own copy of the
    // link.
    connect(
        box, &CommonMessageBox::onEndByClickedYes, box,
        [link] { Util::Misc::requestRestartApplication(link); }, Qt::DirectConnection);
    box->showModal();
}

// Needs an existing main form, whose window becomes the parent. dealUrlProtocol, which calls it,
// has returned by then if there is none.
void MainWindow::showNotForClassBox()
{
    auto *box = new CommonMessageBox(frontEndMainForm()->window(), CommonMessageBox::Warning);
    box->setText(tr("This client-side login ID and the web login ID are not consistent and "
                    "cannot be attened, please relogin."));
    box->showModal();
}

// Runs the pending command. Without a main form it merely raises the login window and keeps the
// command, so that a later call can run it after login; with one, the command is used up.
void MainWindow::dealUrlProtocol()
{
    if (m_launch.command == LaunchCommand::None)
        return;
    QWidget *mainForm = frontEndMainForm();
    if (!mainForm) {
        if (m_loginWindow && m_loginWindow->getWnd())
            bringForward(m_loginWindow->getWnd());
        return;
    }
    if (mainForm->isMinimized())
        mainForm->showNormal();
    mainForm->activateWindow();
    switch (m_launch.command) {
    case LaunchCommand::ClassLink: {
        const QUrlQuery query(QUrl(m_launch.link, QUrl::TolerantMode));
        // The user is checked again, since the link may have been read before anyone logged in. A
        // link without "vnuserid" skips the check.
        if (query.hasQueryItem(QStringLiteral("vnuserid"))
            && isOtherUser(number(query, "vnuserid")))
            showNotForClassBox();
        else
            postCommand(
                new CustomEvent(CustomEvent::OpenActivateLink, m_launch.link, true, IM::ClassTab));
        break;
    }
    case LaunchCommand::WebPage:
        postCommand(new CustomEvent(CustomEvent::OpenJumpUrl, m_launch.link, true, kWebTab));
        break;
    case LaunchCommand::Chat: {
        VN_TRACE(4, 16, 0, "%s requestor id: %d", "dealUrlProtocol", int(m_launch.webUserId));
        KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
        // An id of 0 means the link named no user, so nothing is compared. Unlike isOtherUser,
        // this looks at the web user id alone.
        if (user && m_launch.webUserId != 0 && m_launch.webUserId != user->getWebUserId())
            showNotForClassBox();
        else if (m_launch.groupId != 0)
            postCommand(
                new CustomEvent(CustomEvent::ShowChatForm, IM::GroupChat, m_launch.groupId));
        else if (m_launch.talkUserId != 0)
            postCommand(
                new CustomEvent(CustomEvent::ShowChatForm, IM::PrivateChat, m_launch.talkUserId));
        break;
    }
    default:
        break;
    }
    // Also reached after the mismatch box, so a refused command is dropped and not tried again on
    // the next call.
    m_launch.clear();
}
