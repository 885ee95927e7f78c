// The command table of the login page: what the page may ask of the client and the exact
// answers it gets.
#include "loginh5.h"

#include "imessagelogin.h"
#include "inputmethod.h"
#include "iuserstore.h"
#include "kernelref.h"
#include "kerneluserstore.h"
#include "kswebcombinationwidget.h"
#include "loginanswer.h"
#include "loginsettings.h"
#include "settings.h"
#include "systeminfo.h"
#include "utilmisc.h"
#include "utilvnbase.h"
#include "vntrace.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

bool is(const QString &msg, const char *name)
{
    return msg.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The language has two values: Chinese gives "zh-CN", and whatever else the client is set to gives
// "en-US".
QJsonObject environment()
{
    return { { "language", Util::Misc::getAppLanguage() == QLocale::Chinese ? "zh-CN" : "en-US" },
             { "api_sld", loginsettings::apiSld(Settings::H5ApiEnv()) },
             { "device_id", Util::SystemInfo::getDeviceID() },
             { "support_savepwd", true },
             { "source", "mac_vn_client_clientload" } };
}

QJsonObject deviceInfo()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The time zone is sent as text in hours: an offset of 28800 seconds divided by 3600 becomes
    // "8".
    return { { "tracertNo", ComputerInfo::getLocalMachineMac() },
             { "osType", ComputerInfo::getOSType() },
             { "osVersion", ComputerInfo::getOSVersion() },
             { "brand", "mac" },
             { "appPack", "com.varnuk.mac.kestal" },
             { "model", ComputerInfo::getModelIdentifier() },
             { "scale", ComputerInfo::getPrimaryScreenScale() },
             { "deviceName", ComputerInfo::getLocalMachineName() },
             { "language", ComputerInfo::getLocalLanguage() },
             { "timezone", QString::number(ComputerInfo::getLocalUTCOffect(now) / 3600) },
             { "appVersion", "2.0.19.4" } };
}

} // namespace

// Runs the first branch whose name matches, ignoring case. Login page commands come here directly,
// service page ones through serviceInvoke(). Several branches return without an answer when the
// parameters are not a JSON object, and some commands are not answered at all.
void LoginH5::webInvoke(const QString &msg, const QString &param, const QString &funID)
{
    VN_TRACE(2048, 7, 0, "%s : recv pass invoke fun(%s)!", "webInvoke", qPrintable(msg.left(64)));
    bool ok = false;
    if (is(msg, "getEnvironment")) {
        answer(funID, 0, QString(), environment());
    } else if (is(msg, "encryptedSave")) {
        const QJsonObject asked = loginanswer::parameters(param, &ok);
        if (!ok)
            return;
        const QString key = asked.value(QLatin1String("key")).toString();
        const QString value = asked.value(QLatin1String("value")).toString();
        KernelRef<IUserStore> store { kernelUserStore() };
        if (!key.isEmpty() && !value.isEmpty() && store)
            store->saveEncryptedValue(key.toUtf8(), value.toUtf8());
        answer(funID, 0);
    } else if (is(msg, "encryptedGet")) {
        const QJsonObject asked = loginanswer::parameters(param, &ok);
        if (!ok)
            return;
        const QString key = asked.value(QLatin1String("key")).toString();
        KernelRef<IUserStore> store { kernelUserStore() };
        QString value;
        // With an empty key or no store the value stays empty, and the page is still answered.
        if (!key.isEmpty() && store)
            value = QString::fromUtf8(store->loadEncryptedValue(key.toUtf8()));
        answer(funID, 0, QString(), value);
    } else if (is(msg, "getHisUserList")) {
        answer(funID, 0, QString(), QJsonObject { { "preferredUserID", 0 } });
    } else if (is(msg, "uiWindow")) {
        // Answered before the parameters are read, so malformed ones do not leave the page
        // waiting. The action "show" sets the flag, while another action or bad parameters clear
        // it; the stack follows at the next smoothShowUI().
        answer(funID, 0);
        const QJsonObject asked = loginanswer::parameters(param, &ok);
        m_showLogin
            = ok && asked.value(QLatin1String("action")).toString() == QLatin1String("show");
    } else if (is(msg, "resizeWindow")) {
        answer(funID, 0);
        const QJsonObject asked = loginanswer::parameters(param, &ok);
        if (!ok)
            return;
        m_pageWidth = asked.value(QLatin1String("width")).toInt();
        m_pageHeight = asked.value(QLatin1String("height")).toInt();
        smoothShowUI();
    } else if (is(msg, "openWindow")) {
        const QJsonObject asked = loginanswer::parameters(param, &ok);
        if (!ok)
            return;
        const QString url = asked.value(QLatin1String("url")).toString();
        // The view has to exist before smoothShowUI() runs below, since a false flag without a
        // service view still selects the login view. An empty address changes neither.
        if (!url.isEmpty()) {
            createWebThird(url);
            m_showLogin = false;
        }
        answer(funID, 0);
        smoothShowUI();
    } else if (is(msg, "pageInitialized")) {
        m_showLogin = true;
        answer(funID, 0);
        emit pageShown();
    } else if (is(msg, "PostPassOAuthTicket")) {
        // The ticket comes from the service page but is handed to the login page, whose script
        // finishes the login. changeJsonToJSStr() prepares the JSON for use inside the
        // single-quoted argument.
        m_loginView->runJavaScript(
            QStringLiteral("show('third-handle','%1')").arg(Util::Misc::changeJsonToJSStr(param)));
        // m_showLogin may still be false here. The cleared view pointer is enough to make
        // smoothShowUI() choose the login view.
        closeServiceView();
    } else if (is(msg, "onPassVerifyFailed")) {
        answer(funID, 0);
    } else if (is(msg, "cancelLogin")) {
        if (KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() })
            login->logout();
        answer(funID, 0);
    } else if (is(msg, "accountLoginSuccess")) {
        handleAccountLoginSuccess(param, funID);
    } else if (is(msg, "account_chooseUploadAvatar")) {
        startAvatarUpload(param, funID);
    } else if (is(msg, "switchToFlow")) {
        runPasswordFocusScript();
    } else if (is(msg, "account_getDeviceInfo")) {
        answer(funID, 0, QString(), deviceInfo());
    } else if (is(msg, "password_focus_in")) {
        // The input method is switched for the whole native window, so password_focus_out has to
        // turn it back on. Both commands come from the script that switchToFlow installs.
        if (window())
            Util::disableInputMethod(window()->winId());
    } else if (is(msg, "password_focus_out")) {
        if (window())
            Util::enableInputMethod(window()->winId());
    } else {
        // An unknown command is answered with status 0 as well, so a page that knows more commands
        // than this client is not left waiting.
        answer(funID, 0);
    }
}
