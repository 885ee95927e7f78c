/*
 * Runs the real login window against a school server inside the test process and judges it by the
 * page's text, the requests the server recorded and the calls in the kernel journal. Before each
 * test or data row, init() builds server, services, settings and registry; the test then opens the
 * window itself, so it can still change settings or routes first. waitForForm() has to succeed
 * before anything is pressed or asked, because it also hooks the page's callback that answerTo()
 * reads. cleanup() takes everything down again in reverse order.
 */
#include "appservices.h"
#include "commonmessagebox.h"
#include "commonwnd.h"
#include "formlogin.h"
#include "ih5offlinepkg.h"
#include "journal.h"
#include "kswebcombinationwidget.h"
#include "loginh5.h"
#include "loginnetsetting.h"
#include "outsidefixture.h"
#include "processinfo.h"
#include "recordedrequest.h"
#include "schoolserver.h"
#include "scriptedreply.h"
#include "settings.h"
#include "sharememorymgr.h"
#include "systeminfo.h"
#include "utilvnbase.h"
#include "varnuksettings.h"
#include "vntrace.h"
#include "webenginetest.h"
#include "webviewpc.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using localschool::AppServices;
using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// Upper limit for one wait. The waits end as soon as their condition holds, so a large value costs
// time only when a test fails.
const int kWaitMs = 10000 * KIV_TEST_TIME_SCALE;

// Flattens each kernel entry to "call arg1 arg2". Trimming drops the space left behind a call
// without arguments, so such an entry equals the bare call name and can be found with contains().
QStringList journalCalls()
{
    QStringList calls;
    for (const outside::JournalEntry &entry : outside::Journal::entries("kernel"))
        calls << (entry.call + ' ' + entry.arguments.join(' ')).trimmed();
    return calls;
}

} // namespace

// Qt Test runs the private slots in the order declared here, once per row where a _data slot
// exists, with init() and cleanup() around each row. All rows share this one object, so state
// survives between them unless init() or cleanup() replaces it.
class LoginWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void builtInPageShowsAtItsSize();
    void commands_data();
    void commands();
    void sampleLearnerLogsIn();
    void kernelFailuresAreWordedOnThePage_data();
    void kernelFailuresAreWordedOnThePage();
    void handOverWithoutClubAuth_data();
    void handOverWithoutClubAuth();
    void exchangeFailurePerApplicationType_data();
    void exchangeFailurePerApplicationType();
    void liveClientsRefuseBeforeTheExchange_data();
    void liveClientsRefuseBeforeTheExchange();
    void signInRefusalsShowOnThePage_data();
    void signInRefusalsShowOnThePage();
    void broadcastQuestion_data();
    void broadcastQuestion();
    void closingWithTheQuestionOpenTakesItAlong();
    void packageUpdateReloadsOnlyASignedPage_data();
    void packageUpdateReloadsOnlyASignedPage();
    void serviceViewAnswersOnlyItsTwoCalls();
    void closingDuringAnExchangeIsSafe();
    void settingButtonKeepsItsCorner();
    void proxyPageIsOneAndReturnsToTheLoginPage();
    void avatarUpload_data();
    void avatarUpload();
    void closingWithTheAvatarChooserOpenIsSafe();

private:
    void writeSettings(int appType);
    void openWindow();
    QWebEnginePage *page() const;
    QVariant run(const QString &script) const;
    bool waitForForm();
    // The answer text the page got for this call of the command table.
    QString answerTo(const QString &name, const QString &param);
    void pressLogIn(const QByteArray &account, const QByteArray &password);
    QString shownMessage();
    QStringList servicePaths() const;

    // Built from top to bottom and released from bottom to top. The services are given a raw
    // pointer to the server, so the server has to outlive them.
    std::unique_ptr<OutsideFixture> m_fixture;
    std::unique_ptr<SchoolServer> m_server;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<ShareMemoryMgr> m_registry;
    // Empty until openWindow(). Some tests reset it early to close the window in the middle of
    // something; the reset in cleanup() then does nothing.
    std::unique_ptr<CommonWnd<FormLogin>> m_window;
    // Never set back, so a callback id is not used twice in one run of the program.
    int m_calls = 0;
};

// Runs before the first init(), when this class has not built a registry yet. getInstance() has to
// report that with null instead of creating one on demand.
void LoginWindowTest::initTestCase()
{
    QVERIFY(!ShareMemoryMgr::getInstance());
}

// Writes the services' own settings first and then overrides single keys on top of them. A test
// that needs another application type calls this again before openWindow().
void LoginWindowTest::writeSettings(int appType)
{
    const QString path = m_fixture->folder() + "/VarnukClass.ini";
    QString error;
    QVERIFY2(m_services->writeAppSettings(path, &error), qPrintable(error));
    {
        // The inner scope matters: the QSettings destructor writes pending changes to the file,
        // and the reload below has to find them there.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("app/type", appType);
        // The tests compare English wording, so the language is fixed.
        settings.setValue("app/language", "en");
        settings.setValue("kernel/pollMs", 50);
    }
    // Two settings objects are refreshed. load() is given no path, so it follows the reload that
    // names the file.
    outside::VarnukSettings::reload(path);
    Settings::instance()->load();
}

// The order counts: the services need the listening server, and the settings file needs the
// fixture's folder and the services. No window is opened here, which leaves each test room to
// prepare first.
void LoginWindowTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    m_server = std::make_unique<SchoolServer>();
    QVERIFY(m_server->listen());
    m_services = std::make_unique<AppServices>(m_server.get());
    // Until a test signs its own, the package is refused and the built-in page shows.
    m_services->setPackageTampered(true);
    // 32 is the type for which a failed token exchange ends the login;
    // exchangeFailurePerApplicationType() also covers type 0.
    writeSettings(32);
    vn::UtilVnBase::init();
    m_registry = std::make_unique<ShareMemoryMgr>();
    // Cleared last, so that entries from the set-up or from an earlier test are not counted by
    // this one.
    outside::Journal::clear();
    vn::Trace::clear();
}

// The window goes first, while the registry, services and server behind it still exist. Qt Test
// also calls this after a failed test, and resetting an empty pointer is harmless.
void LoginWindowTest::cleanup()
{
    m_window.reset();
    m_registry.reset();
    vn::UtilVnBase::uninit();
    m_services.reset();
    m_server.reset();
    m_fixture.reset();
}

// Returns without waiting for the page. Tests that touch only the widgets can go on at once; the
// others call waitForForm().
void LoginWindowTest::openWindow()
{
    m_window = std::make_unique<CommonWnd<FormLogin>>(CustomWindowTypeForm, true);
    m_window->showWnd();
}

// Null while the login view has no web view yet, which waitForForm() relies on. It is looked up
// anew on each call, so callers need not keep a pointer. The window must be open.
QWebEnginePage *LoginWindowTest::page() const
{
    WebviewPC *view = m_window->getClient()->loginH5()->loginView()->webview();
    return view ? view->page() : nullptr;
}

// Gives back the value of the script's last expression. There is no null check, so a page must
// exist, which waitForForm() ensures.
QVariant LoginWindowTest::run(const QString &script) const
{
    return webtest::evaluate(page(), script);
}

// Waits for the web view, then for the visible form, each with its own time limit. It returns
// false instead of using QVERIFY, which would leave only this helper and not the test. Call it
// once per loaded document: the hook it installs is lost when another page loads, and a second
// call on the same page would wrap the hook itself.
bool LoginWindowTest::waitForForm()
{
    if (!QTest::qWaitFor([&] { return page() != nullptr; }, kWaitMs))
        return false;
    // The script turns a form that is missing or still hidden into an empty string, so only a form
    // the learner can see counts as up.
    if (webtest::waitForText(page(),
                             "document.getElementById('form') && "
                             "!document.getElementById('form').hidden ? 'up' : ''",
                             kWaitMs)
        != "up")
        return false;
    // Every answer the page gets from now on, by callback id and in order.
    run("window.answers = {}; window.answerLog = []; var original = window.callbackFromClient;"
        " window.callbackFromClient = function (id, p) { window.answers[id] = p;"
        " window.answerLog.push(p); original(id, p); };");
    // The hook passes each answer on to the page's own callback, so the page goes on working as it
    // would without the test.
    return true;
}

// Calls the host directly, as if the page had sent the command, under a fresh id such as t_1. The
// answer is picked up by that id, so answers to other calls cannot be mistaken for it.
QString LoginWindowTest::answerTo(const QString &name, const QString &param)
{
    const QString id = QStringLiteral("t_%1").arg(++m_calls);
    m_window->getClient()->loginH5()->webInvoke(name, param, id);
    // An answer that has not arrived is undefined in the page; the fallback makes it an empty
    // string to wait on.
    return webtest::waitForText(page(), QStringLiteral("window.answers['%1'] || ''").arg(id),
                                kWaitMs);
}

// Fills in the form and clicks, without waiting for any result. The old message is emptied first
// so that shownMessage() cannot pick up text from an earlier attempt. Both values are pasted
// between single quotes in the script, so they must not contain quotes or backslashes.
void LoginWindowTest::pressLogIn(const QByteArray &account, const QByteArray &password)
{
    run(QStringLiteral("document.getElementById('message').textContent = '';"
                       "document.getElementById('account').value = '%1';"
                       "document.getElementById('password').value = '%2';"
                       "document.getElementById('login').click();")
            .arg(QString::fromUtf8(account), QString::fromUtf8(password)));
}

// Waits on the field that pressLogIn() emptied, so the text returned belongs to the latest
// attempt.
QString LoginWindowTest::shownMessage()
{
    return webtest::waitForText(page(), "document.getElementById('message').textContent", kWaitMs);
}

// Lists the login requests in the order they reached the server, so tests can compare the whole
// sequence and notice an extra or a missing step.
QStringList LoginWindowTest::servicePaths() const
{
    QStringList paths;
    for (const RecordedRequest &request : m_server->requests()) {
        // A browser engine may send an OPTIONS request ahead of a cross-origin one. Those and page
        // or avatar requests are left out, since they would disturb exact comparisons.
        if (request.method != "OPTIONS"
            && (request.path.startsWith("/pass/") || request.path.startsWith("/kernel/login")))
            paths << QString::fromLatin1(request.path);
    }
    return paths;
}

// init() has the package refused, so the built-in page is the one to expect. The font script joins
// the ids of controls whose font differs from the title's: an empty result means they all match,
// and a failure names the odd ones.
void LoginWindowTest::builtInPageShowsAtItsSize()
{
    openWindow();
    QVERIFY(waitForForm());
    QCOMPARE(page()->url().toString(), LoginH5::builtInPage());
    // The page asks for 390 x 520; the drag bar adds its 30.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->getWndWidth(), 390, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->getWndHeight(), 550, kWaitMs);
    QCOMPARE(run("document.getElementById('initError').textContent").toString(), QString());
    QCOMPARE(run("document.getElementById('login').textContent").toString(), QString("Log in"));
    // Fields and buttons in the heading's font, not the browser's own for controls.
    QCOMPARE(run("var font = function (id) {"
                 "    return getComputedStyle(document.getElementById(id)).fontFamily; };"
                 "['account', 'password', 'login', 'avatar']"
                 "    .filter(function (id) { return font(id) !== font('title'); }).join()")
                 .toString(),
             QString());
}

// Answers are compared as text, so the order of keys and the spacing count. Two rows hold
// placeholders that commands() fills in, because their values depend on the server's address or on
// the machine.
void LoginWindowTest::commands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("answer");

    QTest::newRow("getHisUserList") << "getHisUserList"
                                    << "{}"
                                    << R"({"data":{"preferredUserID":0},"message":"","status":0})";
    QTest::newRow("never saved") << "encryptedGet"
                                 << R"({"key":"nothing"})"
                                 << R"({"data":"","message":"","status":0})";
    QTest::newRow("empty value saves nothing") << "encryptedSave"
                                               << R"({"key":"k","value":""})"
                                               << R"({"data":null,"message":"","status":0})";
    // The same command in capitals must get the same answer as the first row, so names are matched
    // without regard to case.
    QTest::newRow("capitals") << "GETHISUSERLIST"
                              << "{}"
                              << R"({"data":{"preferredUserID":0},"message":"","status":0})";
    // A name outside the command table is still answered, with status 0 and null data, so a page
    // waiting for its callback is not left hanging.
    QTest::newRow("unknown name") << "password_focus"
                                  << ""
                                  << R"({"data":null,"message":"","status":0})";
    QTest::newRow("uiWindow") << "uiWindow"
                              << R"({"action":"Show"})"
                              << R"({"data":null,"message":"","status":0})";
    QTest::newRow("pageInitialized") << "pageInitialized"
                                     << "{}"
                                     << R"({"data":null,"message":"","status":0})";
    QTest::newRow("onPassVerifyFailed") << "onPassVerifyFailed"
                                        << ""
                                        << R"({"data":null,"message":"","status":0})";
    // The settings say "en", but the page is to be told the full form "en-US".
    QTest::newRow("environment")
        << "getEnvironment"
        << ""
        << R"({"data":{"api_sld":"%1","device_id":"%2","language":"en-US",)"
           R"("source":"mac_vn_client_clientload","support_savepwd":true},"message":"","status":0})";
    // The placeholders stand for machine name, language, model, system type, system version,
    // screen scale and MAC address, in the order commands() passes them. The language here is the
    // machine's, not the one from the settings.
    QTest::newRow("device information")
        << "account_getDeviceInfo"
        << ""
        << R"({"data":{"appPack":"com.varnuk.mac.kestal","appVersion":"2.0.19.4","brand":"mac",)"
           R"("deviceName":"%1","language":"%2","model":"%3","osType":"%4","osVersion":"%5",)"
           R"("scale":"%6","timezone":"8","tracertNo":"%7"},"message":"","status":0})";
}

// The values go into one arg() call, which replaces all placeholders in a single pass. Chained
// calls could mistake a percent sign and digit inside a machine name for the next placeholder.
void LoginWindowTest::commands()
{
    QFETCH(QString, name);
    QFETCH(QString, param);
    QFETCH(QString, answer);
    openWindow();
    QVERIFY(waitForForm());
    if (name == "getEnvironment")
        answer = answer.arg(m_server->url(QString()).toString(), Util::SystemInfo::getDeviceID());
    // The machine's own facts as the kernel reads them; the time zone is the test's.
    if (name == "account_getDeviceInfo")
        answer = answer.arg(ComputerInfo::getLocalMachineName(), ComputerInfo::getLocalLanguage(),
                            ComputerInfo::getModelIdentifier(), ComputerInfo::getOSType(),
                            ComputerInfo::getOSVersion(), ComputerInfo::getPrimaryScreenScale(),
                            ComputerInfo::getLocalMachineMac());
    QCOMPARE(answerTo(name, param), answer);
}

// Follows one successful login from the click to the kernel's result, then checks what was kept
// for the next start and what was written to the logs.
void LoginWindowTest::sampleLearnerLogsIn()
{
    openWindow();
    QVERIFY(waitForForm());
    // Loading the page may already have left entries and requests; only those of the login itself
    // are to be counted.
    outside::Journal::clear();
    m_server->clearRequests();
    pressLogIn(AppServices::learnerAccount(), AppServices::learnerPassword());
    // filter() accepts a match anywhere in the text, so the pattern is anchored at the start. The
    // space after the 2 keeps a longer number such as 20 from matching.
    QTRY_VERIFY_WITH_TIMEOUT(
        !journalCalls().filter(QRegularExpression("^OnLoginResult 2 ")).isEmpty(), kWaitMs);
    QCOMPARE(servicePaths(), (QStringList { "/pass/signin", "/pass/exchange", "/kernel/login" }));
    const QStringList calls = journalCalls();
    // indexOf() with a pattern has to match the whole entry, hence the trailing wildcard for the
    // arguments.
    const int exchange
        = calls.indexOf(QRegularExpression("IMessagePassApi::requestAccessToken .*"));
    const int login = calls.indexOf(QRegularExpression("IMessageLogin::login .*"));
    // Checked first because a missing entry gives -1, and any login found would then pass the next
    // comparison. The login needs no such check: being greater than a valid index proves that it
    // was found.
    QVERIFY(exchange >= 0);
    QVERIFY(login > exchange);
    QVERIFY(calls.indexOf(QRegularExpression("OnLoginResult 2 .*")) > login);
    // The recent user is kept, encrypted, for the next start.
    const QString kept = "{\"data\":\"[\\\"learner\\\"]\",\"message\":\"\",\"status\":0}";
    // The stored value is itself JSON text, the list ["learner"], so its quotes appear escaped
    // inside the answer.
    QCOMPARE(answerTo("encryptedGet", "{\"key\":\"loginUser\"}"), kept);
    // Collected after the encryptedGet above, so what that call writes is searched too. The search
    // is for substrings, which also catches a secret inside a longer argument.
    const QString written = vn::Trace::lines().join('\n') + journalCalls().join('\n');
    for (const QByteArray &secret :
         { AppServices::learnerClubAuth(), AppServices::learnerPassword(),
           QByteArray("ee3ad1e796f587fe6749c77f5e003e48"), QByteArray("at-") })
        QVERIFY2(!written.contains(QString::fromLatin1(secret)), secret.constData());
}

// The tag of each row begins with the result code the kernel service returns. The codes from 3 to
// 17 all appear, and 9 has two rows because its wording depends on the rest of the reply.
void LoginWindowTest::kernelFailuresAreWordedOnThePage_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("message");

    // Shared by the codes 7, 13 and 14, as the network text is by 11, 12 and 16.
    const QString stale = "You haven't login for a long time, please re-enter your username "
                          "and password again";
    const QString network = "Login failed for network error. Please try later.";
    QTest::newRow("3") << QJsonObject { { "result", 3 } }
                       << "Your ks is too old, please check authority for write in ks "
                          "installation path, or retry by downloading new ks.";
    QTest::newRow("4") << QJsonObject { { "result", 4 } }
                       << "IP address blocked. Please contact customer service.";
    QTest::newRow("5") << QJsonObject { { "result", 5 } }
                       << "MAC address blocked. Please contact customer service.";
    QTest::newRow("6") << QJsonObject { { "result", 6 } }
                       << "This Kestal ID doesn't exist. Please check your spelling.";
    QTest::newRow("7") << QJsonObject { { "result", 7 } } << stale;
    QTest::newRow("8") << QJsonObject { { "result", 8 } }
                       << "Your internet connection is unstable. Login timeout. Please try later.";
    // 1700000000 is 2023-11-15 06:13 in Shanghai (UTC+8).
    QTest::newRow("9 until") << QJsonObject { { "result", 9 },
                                              { "blockEnd", 1700000000 },
                                              { "reason", "spam" } }
                             << "We are sorry to inform you that your account has been blocked "
                                "until 2023-11-15 06:13 due to \"spam\".";
    // Without blockEnd in the reply the block counts as permanent and no date is shown; the reason
    // is quoted either way.
    QTest::newRow("9 for ever")
        << QJsonObject { { "result", 9 }, { "reason", "spam" } }
        << "We are sorry to inform you that your account has been permanently blocked due to "
           "\"spam\".";
    QTest::newRow("10") << QJsonObject { { "result", 10 } }
                        << "User name or password is incorrect. Please check your spelling.";
    QTest::newRow("11") << QJsonObject { { "result", 11 } } << network;
    QTest::newRow("12") << QJsonObject { { "result", 12 } } << network;
    QTest::newRow("13") << QJsonObject { { "result", 13 } } << stale;
    QTest::newRow("14") << QJsonObject { { "result", 14 } } << stale;
    QTest::newRow("15") << QJsonObject { { "result", 15 } } << "Your device ID is limited.";
    QTest::newRow("16") << QJsonObject { { "result", 16 } } << network;
    QTest::newRow("17") << QJsonObject { { "result", 17 } }
                        << "Server is full, please try again later";
}

// Only the last step fails: sign-in and exchange succeed with the sample learner, and the scripted
// reply then decides the text on the page.
void LoginWindowTest::kernelFailuresAreWordedOnThePage()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, message);
    openWindow();
    QVERIFY(waitForForm());
    m_services->setLoginReply(reply);
    pressLogIn(AppServices::learnerAccount(), AppServices::learnerPassword());
    QCOMPARE(shownMessage(), message);
    // After a failed login the learner must still be able to reach the proxy page.
    QVERIFY(m_window->getClient()->settingButton()->isVisible());
}

// In both rows the page reports a sign-in that yields no club auth. A page status of 0 would read
// as success, so 999 replaces it; a status other than 0, here 5, is passed through even though a
// cookie was given.
void LoginWindowTest::handOverWithoutClubAuth_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("answer");

    QTest::newRow("status 0, no cookie")
        << R"({"status":0,"userName":"learner","cookie":""})"
        << R"({"data":null,"message":"Clubauth is empty","status":999})";
    QTest::newRow("page status kept")
        << R"({"status":5,"userName":"learner","cookie":"c"})"
        << R"({"data":null,"message":"Clubauth is empty","status":5})";
}

void LoginWindowTest::handOverWithoutClubAuth()
{
    QFETCH(QString, param);
    QFETCH(QString, answer);
    openWindow();
    QVERIFY(waitForForm());
    m_server->clearRequests();
    QCOMPARE(answerTo("accountLoginSuccess", param), answer);
    // The answer has already arrived, so a request caused by this hand-over would not be expected
    // later.
    QVERIFY(servicePaths().isEmpty());
}

void LoginWindowTest::exchangeFailurePerApplicationType_data()
{
    QTest::addColumn<int>("appType");
    QTest::addColumn<QString>("message");

    QTest::newRow("32 stops at the exchange") << 32 << "Token exchange failed";
    // Elsewhere the kernel logs in with the club auth alone; the service refuses it.
    QTest::newRow("0 goes on to the kernel")
        << 0 << "User name or password is incorrect. Please check your spelling.";
}

// Overwrites the type 32 that init() chose, before the window opens. The route then makes the
// exchange fail for both types, and the message shows how far each one got: 32 ends there, while 0
// reaches the kernel login.
void LoginWindowTest::exchangeFailurePerApplicationType()
{
    QFETCH(int, appType);
    QFETCH(QString, message);
    writeSettings(appType);
    m_server->route("/pass/exchange", [](const RecordedRequest &) {
        return ScriptedReply::json(R"({"result":1011})");
    });
    openWindow();
    QVERIFY(waitForForm());
    pressLogIn(AppServices::learnerAccount(), AppServices::learnerPassword());
    QCOMPARE(shownMessage(), message);
}

// The first row has one other client using the very account that logs in. In the second, none of
// the five accounts is the learner's, so only their number can cause the refusal.
void LoginWindowTest::liveClientsRefuseBeforeTheExchange_data()
{
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QString>("message");

    QTest::newRow("account in use") << QStringList { "learner" }
                                    << "Kestal ID learner is already logged in,please try "
                                       "another one.";
    QTest::newRow("five clients") << QStringList { "a", "b", "c", "d", "e" }
                                  << "A maximum of 5 users can login on one machine.";
}

// Fills the shared registry with clients of another running process. The sign-in itself succeeds,
// and the refusal has to come before a token is requested.
void LoginWindowTest::liveClientsRefuseBeforeTheExchange()
{
    QFETCH(QStringList, accounts);
    QFETCH(QString, message);
    QProcess other;
    // The entries need the id of a process that is alive and is not this one, so this program
    // starts itself in its waiting mode. All entries of a row share that one process id.
    other.start(QCoreApplication::applicationFilePath(), { "--stay" });
    QVERIFY(other.waitForStarted());
    // Ends the helper process on each way out, including a failed check that returns early. It is
    // declared after the process object and therefore runs before that object is destroyed.
    const auto end = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    QVector<ShareMemoryMgr::IMClientInfo> clients;
    for (const QString &account : accounts) {
        ShareMemoryMgr::IMClientInfo client;
        client.pid = quint64(other.processId());
        // Gives the clients the ids 1, 2, 3 and so on, so no two entries of a row share one.
        client.uid = quint32(clients.size() + 1);
        // Cuts a name that is too long for the fixed array and still ends it with a zero byte.
        qstrncpy(client.account, account.toUtf8().constData(), sizeof client.account);
        clients << client;
    }
    QVERIFY(m_registry->writeToMemory(clients));
    QCOMPARE(m_registry->getLoginCount(), accounts.size());
    openWindow();
    QVERIFY(waitForForm());
    pressLogIn(AppServices::learnerAccount(), AppServices::learnerPassword());
    QCOMPARE(shownMessage(), message);
    // The exchange is absent, so the registry was consulted between sign-in and exchange.
    QCOMPARE(servicePaths(), QStringList { "/pass/signin" });
}

void LoginWindowTest::signInRefusalsShowOnThePage_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong password")
        << AppServices::learnerAccount() << QByteArray("nope") << "The password is wrong.";
    QTest::newRow("unknown account")
        << QByteArray("nobody") << QByteArray("x") << "This account does not exist.";
}

// The service refuses the sign-in, so the page shows the service's reason and nothing follows that
// single request.
void LoginWindowTest::signInRefusalsShowOnThePage()
{
    QFETCH(QByteArray, account);
    QFETCH(QByteArray, password);
    QFETCH(QString, message);
    openWindow();
    QVERIFY(waitForForm());
    pressLogIn(account, password);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(servicePaths(), QStringList { "/pass/signin" });
}

void LoginWindowTest::broadcastQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// A first login is made to fail at the kernel, after its token was obtained. The question is then
// raised by emitting the form's signal, and the answer decides whether that login is repeated.
void LoginWindowTest::broadcastQuestion()
{
    QFETCH(bool, yes);
    openWindow();
    QVERIFY(waitForForm());
    QList<QJsonObject> sent;
    // Keeps the body of each kernel login so that the first and the repeated attempt can be
    // compared. Result 16 ends each attempt with a known message.
    m_server->route("/kernel/login", [&](const RecordedRequest &request) {
        sent << QJsonDocument::fromJson(request.body).object();
        return ScriptedReply::json(R"({"result":16})");
    });
    pressLogIn(AppServices::learnerAccount(), AppServices::learnerPassword());
    QCOMPARE(shownMessage(), QString("Login failed for network error. Please try later."));
    // Counted before the question is answered, to show below that a repeat does not ask for
    // another token.
    const int exchanges = servicePaths().count("/pass/exchange");
    emit m_window->getClient()->showLivingCheckMessageBoxInLoginWindow();
    CommonMessageBox *box = nullptr;
    // The single equals sign is intended: each poll assigns the search result, and the wait ends
    // once it is not null.
    QTRY_VERIFY_WITH_TIMEOUT(box = m_window->getClient()->findChild<CommonMessageBox *>(), kWaitMs);
    if (yes) {
        emit box->onEndByClickedYes(true);
        // Yes logs in a second time with the same access token and with the broadcast check
        // switched off; the first attempt had it on.
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 2, kWaitMs);
        QCOMPARE(sent.at(1).value("broadcastCheck").toBool(), false);
        QCOMPARE(sent.at(0).value("broadcastCheck").toBool(), true);
        QCOMPARE(sent.at(1).value("accessToken"), sent.at(0).value("accessToken"));
        QCOMPARE(servicePaths().count("/pass/exchange"), exchanges);
    } else {
        // The page sent the login call under an id of its own, which the test does not know.
        // Emptying the log makes the next answer in it the one caused by No.
        run("window.answerLog = [];");
        emit box->onEndByClickedNo(true);
        QCOMPARE(webtest::waitForText(page(), "window.answerLog.join(' ')", kWaitMs),
                 QString(R"({"data":null,"message":"","status":3101})"));
        // No only tells the page, with status 3101, and sends no further login.
        QCOMPARE(sent.size(), 1);
    }
}

// The box belongs to the form's object tree, so it has to be destroyed with the window and must
// not start a login on its way out.
void LoginWindowTest::closingWithTheQuestionOpenTakesItAlong()
{
    openWindow();
    QVERIFY(waitForForm());
    emit m_window->getClient()->showLivingCheckMessageBoxInLoginWindow();
    // A QPointer becomes null when its object is destroyed, so it can be tested after the window
    // has gone.
    QPointer<CommonMessageBox> box = m_window->getClient()->findChild<CommonMessageBox *>();
    QVERIFY(box);
    m_window.reset();
    QVERIFY(!box);
    QVERIFY(journalCalls().filter("IMessageLogin::login").isEmpty());
}

void LoginWindowTest::packageUpdateReloadsOnlyASignedPage_data()
{
    QTest::addColumn<bool>("tampered");
    QTest::newRow("signed") << false;
    QTest::newRow("tampered") << true;
}

// Starts on the built-in page, publishes a changed package while the window is open and asks for
// an update. Only the signed package may replace the page.
void LoginWindowTest::packageUpdateReloadsOnlyASignedPage()
{
    QFETCH(bool, tampered);
    openWindow();
    QVERIFY(waitForForm());
    QFile builtIn(":/res/h5login/login.html");
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    // The package page is the built-in one with another title. The form stays the same, so
    // waitForForm() works on both, and document.title tells them apart.
    m_services->setLoginPage(
        builtIn.readAll().replace("<title>Log in</title>", "<title>package</title>"));
    // Decided before the update check starts, since init() left the package marked as tampered.
    m_services->setPackageTampered(tampered);
    outside::Journal::clear();
    IH5OfflinePkg *package = vn::UtilVnBase::getH5OfflinePkg();
    QVERIFY(package);
    package->checkUpdate(3);
    package->release();
    // Both rows end with one update callback, so its arrival does not tell whether the package was
    // accepted. It only marks the moment from which the page can be judged.
    QTRY_VERIFY_WITH_TIMEOUT(!outside::Journal::entries("kernel").isEmpty()
                                 && journalCalls().filter("OnOfflinePkgUpdate").size() == 1,
                             kWaitMs);
    if (tampered) {
        QCOMPARE(page()->url().toString(), LoginH5::builtInPage());
        QCOMPARE(run("document.title").toString(), QString("Log in"));
    } else {
        // Waiting for the file address first keeps waitForForm() from accepting the form of the
        // old page. It must run again because the new document lacks the answer hook.
        QTRY_COMPARE_WITH_TIMEOUT(page()->url().scheme(), QString("file"), kWaitMs);
        QVERIFY(waitForForm());
        QCOMPARE(run("document.title").toString(), QString("package"));
    }
}

// Opens the service view through the page's own command, then emits that view's signal as if the
// service page had called. A login command from there is dropped; the ticket call is accepted and
// closes the view.
void LoginWindowTest::serviceViewAnswersOnlyItsTwoCalls()
{
    openWindow();
    QVERIFY(waitForForm());
    LoginH5 *host = m_window->getClient()->loginH5();
    QCOMPARE(
        answerTo("openWindow",
                 QStringLiteral(R"({"url":"%1"})").arg(m_server->url("/service.html").toString())),
        QString(R"({"data":null,"message":"","status":0})"));
    QVERIFY(host->serviceView());
    // The trace line looked for must come from the call below.
    vn::Trace::clear();
    emit host->serviceView()->jsInvoke("cancelLogin", "", "s1");
    QVERIFY(vn::Trace::lines().join('\n').contains("service page call dropped (cancelLogin)"));
    // An exact match on the whole entry; a logout without arguments is recorded as just this name.
    QVERIFY(!journalCalls().contains("IMessageLogin::logout"));
    emit host->serviceView()->jsInvoke("PostPassOAuthTicket", R"({"flow":"third-handle"})", "s2");
    // The view does not have to vanish within the call, so its disappearance is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!host->serviceView(), kWaitMs);
}

// Closes the window after the exchange request has reached the server and before its answer comes
// back. The late answer must not touch the destroyed window or start a login.
void LoginWindowTest::closingDuringAnExchangeIsSafe()
{
    openWindow();
    QVERIFY(waitForForm());
    bool exchanged = false;
    m_server->route("/pass/exchange", [&](const RecordedRequest &) {
        exchanged = true;
        ScriptedReply reply = ScriptedReply::json(R"({"result":0,"userId":1,"accessToken":"a"})");
        // Leaves 300 ms between the moment the flag is set and the reply, enough to close the
        // window in between.
        reply.delayMs = 300;
        return reply;
    });
    pressLogIn(AppServices::learnerAccount(), AppServices::learnerPassword());
    QTRY_VERIFY_WITH_TIMEOUT(exchanged, kWaitMs);
    m_window.reset();
    // Waiting for the answer gives the next check its meaning: before it arrives, no login could
    // have been recorded anyway.
    QTRY_VERIFY_WITH_TIMEOUT(journalCalls().filter("OnAccessTokenRsp").size() == 1, kWaitMs);
    QVERIFY(journalCalls().filter("IMessageLogin::login").isEmpty());
}

// The button keeps 16 pixels to the right edge and 18 to the bottom at two window sizes. The
// geometry is read straight after the resize, so the form has to place the button at once.
void LoginWindowTest::settingButtonKeepsItsCorner()
{
    openWindow();
    FormLogin *form = m_window->getClient();
    for (const QSize &size : { QSize(390, 550), QSize(770, 630) }) {
        form->resize(size);
        const QRect button = form->settingButton()->geometry();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1. At width 390
        // it has to be 373, and 390 - 373 - 1 = 16; bottom() works the same way, with 550 - 531 -
        // 1 = 18.
        QCOMPARE(size.width() - button.right() - 1, 16);
        QCOMPARE(size.height() - button.bottom() - 1, 18);
    }
}

// Goes to the proxy page twice, once through the slot and once through the button. Both visits
// must show the same page object, and the setting button is hidden while that page is open.
void LoginWindowTest::proxyPageIsOneAndReturnsToTheLoginPage()
{
    openWindow();
    FormLogin *form = m_window->getClient();
    form->onClickedSetting();
    LoginNetSetting *first = form->netSetting();
    QVERIFY(first);
    QCOMPARE(form->currentPage(), first);
    QVERIFY(!form->settingButton()->isVisible());
    // The page asks for its own size; OK and Cancel both lead back to the login page.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->getWndWidth(), 460, kWaitMs);
    // The buttons are found by object name, so renaming them in the form breaks this test.
    first->findChild<QPushButton *>("btnClose")->click();
    QCOMPARE(form->currentPage(), form->loginH5());
    QVERIFY(form->settingButton()->isVisible());
    form->settingButton()->click();
    QCOMPARE(form->netSetting(), first);
    first->findChild<QPushButton *>("btnConfirm")->click();
    QCOMPARE(form->currentPage(), form->loginH5());
}

// The limit is 512 * 1024 = 524288 bytes and is itself allowed; 524289 is refused. An empty reply
// keeps the server's normal upload route. A code other than 0 and a body that is not JSON lead to
// the same message.
void LoginWindowTest::avatarUpload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("answer");

    QTest::newRow("512 KB stored") << 524288 << QByteArray()
                                   << R"({"data":{"avatar_url":"%1/avatar/1001.png"},)"
                                      R"("message":"success","status":0})";
    QTest::newRow("one byte more") << 524289 << QByteArray()
                                   << R"({"data":null,"message":"Photo size should be less than )"
                                      R"(512KB","status":-1})";
    // Here the service's data field is the address, and it is handed to the page unchanged.
    QTest::newRow("service address") << 10 << QByteArray(R"({"code":0,"data":"u"})")
                                     << R"({"data":{"avatar_url":"u"},"message":"success",)"
                                        R"("status":0})";
    QTest::newRow("refused") << 10 << QByteArray(R"({"code":1})")
                             << R"({"data":null,"message":"Upload avatar failed, please try )"
                                R"(again","status":-1})";
    QTest::newRow("not JSON") << 10 << QByteArray("<html>")
                              << R"({"data":null,"message":"Upload avatar failed, please try )"
                                 R"(again","status":-1})";
}

// Plays the whole upload: the page's command opens a chooser, the test picks a file in it, and the
// answer comes back under the command's id.
void LoginWindowTest::avatarUpload()
{
    QFETCH(int, size);
    QFETCH(QByteArray, reply);
    QFETCH(QString, answer);
    if (!reply.isEmpty())
        m_server->route("/avatar/upload",
                        [reply](const RecordedRequest &) { return ScriptedReply::json(reply); });
    QTemporaryDir pictures;
    const QString picture = pictures.filePath("face.png");
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content is only filler of the wanted length, not a real picture.
    file.write(QByteArray(size, 'p'));
    // Closing writes out buffered bytes, so the upload sees the full size.
    file.close();
    openWindow();
    QVERIFY(waitForForm());
    LoginH5 *host = m_window->getClient()->loginH5();
    run("window.answers = {};");
    // answerTo() would wait for the answer right away, but none can come until a file has been
    // chosen below.
    host->webInvoke("account_chooseUploadAvatar",
                    QStringLiteral(R"({"club_auth":"%1"})")
                        .arg(QString::fromLatin1(AppServices::learnerClubAuth())),
                    "avatar_1");
    QFileDialog *chooser = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(chooser = host->findChild<QFileDialog *>(), kWaitMs);
    // Takes the place of the user's choice in the dialog.
    emit chooser->fileSelected(picture);
    // Rows without a placeholder are left as they are; arg() would print a warning for them.
    answer.replace("%1", m_server->url(QString()).toString());
    QCOMPARE(webtest::waitForText(page(), "window.answers['avatar_1'] || ''", kWaitMs), answer);
}

// Destroys the window while its file dialog is still waiting for a choice. The dialog must go too,
// and no upload may follow.
void LoginWindowTest::closingWithTheAvatarChooserOpenIsSafe()
{
    openWindow();
    QVERIFY(waitForForm());
    m_window->getClient()->loginH5()->webInvoke(
        "account_chooseUploadAvatar",
        QStringLiteral(R"({"club_auth":"%1"})")
            .arg(QString::fromLatin1(AppServices::learnerClubAuth())),
        "avatar_1");
    QPointer<QFileDialog> chooser;
    // Found as the active modal widget, which also proves that the dialog is really open and
    // blocking the window.
    QTRY_VERIFY_WITH_TIMEOUT(
        chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()), kWaitMs);
    m_window.reset();
    QVERIFY(!chooser);
    // A modal widget left behind would block input to the windows of later tests.
    QVERIFY(!QApplication::activeModalWidget());
    // Lets work that was queued during the closing run before the requests are examined.
    QCoreApplication::processEvents();
    for (const RecordedRequest &request : m_server->requests())
        QVERIFY(request.path != "/avatar/upload");
}

// The waiting mode branches off before the web engine and the application are set up, so the
// helper process loads neither.
int main(int argc, char **argv)
{
    // Another client of this machine: the same executable, alive until the test ends it.
    if (argc > 1 && qstrcmp(argv[1], "--stay") == 0) {
        ::pause();
        // Reached only if a handled signal ends the pause; the test normally kills the process.
        return 0;
    }
    // Qt WebEngine takes part of its set-up only before the application object exists, so this
    // call stays ahead of it.
    webtest::prepareEngine("");
    QApplication application(argc, argv);
    LoginWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_loginwindow.moc"
