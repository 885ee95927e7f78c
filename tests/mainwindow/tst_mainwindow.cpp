/*
 * Drives a MainWindow through login, kernel notifications, broadcasts and quitting, and judges it
 * mostly by the text journal of calls that the outside libraries write. A test calls start() to
 * build the fixture and its window, triggers something, then polls with the QTRY macros, which
 * keep the event loop turning, until the awaited entry appears. The journal, CommonNotify and IM
 * are reached process-wide, so several tests clear the journal just before their trigger to see
 * only what follows it. Where the page's progress matters, HeldPageView keeps the front end's
 * callbacks and the test calls them itself. cleanup() drops the fixture after every test.
 */
#include "mainwindowfixture.h"

#include "commonmessagebox.h"
#include "commonnotify.h"
#include "commonwnd.h"
#include "formchangecompany.h"
#include "formlogin.h"
#include "idatacenter.h"
#include "im.h"
#include "iuserstore.h"
#include "journal.h"
#include "mainwindow.h"
#include "recordedrequest.h"
#include "recordingwindowmanager.h"
#include "sharememorymgr.h"
#include "urlconfig.h"
#include "urlentries.h"
#include "utilvnbase.h"
#include "webenginetest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <functional>
#include <memory>

using localschool::AppServices;
using localschool::RecordedRequest;

namespace {

const int kWaitMs = MainWindowFixture::waitMs();

// Matches by prefix and returns the first hit, so an expected call may leave off trailing
// arguments: "IM::showMainFormPage" finds the entry whatever address follows it. An empty call
// matches the first entry of any list that has one. Without a match the result is -1.
int indexOf(const QStringList &calls, const QString &call)
{
    for (int i = 0; i < calls.size(); ++i) {
        if (calls.at(i).startsWith(call))
            return i;
    }
    return -1;
}

// Reads the journal afresh at every call, which is what lets the QTRY macros poll it.
bool journaled(const QString &call)
{
    return indexOf(journalCalls(), call) >= 0;
}

// Absence can be shown only once the moment it would have come is past. A timer of our own
// set beyond that moment fires after any the window started before it (the thread fires its
// timers by their deadlines), a coarse one's 5 % lateness included. Polled, not waited on in
// an event loop of its own: deleting the window may quit the running loops.
void startPastTheMomentOf(QTimer *beyond, int delayMs)
{
    beyond->setSingleShot(true);
    beyond->setTimerType(Qt::PreciseTimer);
    // Integer arithmetic: 3000 ms becomes 3000 + 150 + 100 = 3250 ms, and 5 ms becomes 5 + 0 + 100
    // = 105 ms. The fixed 100 ms matters for the short delays, where 5 % rounds to nothing.
    beyond->start(delayMs + delayMs / 20 + 100);
}

// Puts a remembered login into the user store. The refresh token is fixed to "rt-saved", unlike
// the "rt-learner" a real login brings, so a test can tell an overwritten record from the one
// saved here.
void saveAccount(const QByteArray &account, unsigned userId, const QByteArray &accessToken)
{
    IFileModule *files = vn::UtilVnBase::getFileModule();
    tAccountInfo record;
    std::strcpy(record.account, account.constData());
    std::strcpy(record.accessToken, accessToken.constData());
    std::strcpy(record.refreshToken, "rt-saved");
    record.userId = userId;
    files->getUserStore()->saveAccount(record);
    // Gives back the module obtained above; each use in these tests ends with its own release().
    files->release();
}

// Searches every widget of the application, since the window under test opens the box itself and
// the test holds no pointer to it. The first visible box wins, so a test should have just one
// open. Returns null when none is visible.
CommonMessageBox *shownBox()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *box = qobject_cast<CommonMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Clicks the child button whose object name is given, "yes" or "no", not its visible text. QVERIFY
// here leaves only this helper: the failure is recorded, but the calling test runs on to its next
// line. Wait for the box's journal entry before calling.
void answerBox(const char *button)
{
    CommonMessageBox *box = shownBox();
    QVERIFY(box);
    QTest::mouseClick(box->findChild<QPushButton *>(button), Qt::LeftButton);
}

// The first entry with this process's id decides. The result is false both when there is no such
// entry and when the entry carries another user's id, so it can serve before login and after
// quitting alike.
bool registered()
{
    QVector<ShareMemoryMgr::IMClientInfo> clients;
    ShareMemoryMgr::getInstance()->loadFromMemory(clients);
    for (const ShareMemoryMgr::IMClientInfo &client : clients) {
        if (client.pid == quint64(QCoreApplication::applicationPid()))
            return client.uid == AppServices::learnerId();
    }
    return false;
}

// A page view for the front end's main form whose page loads, and is drawn, when the test says
// so.
struct HeldPageView
{
    // What the form asked of its view, in order, as "make <url>" and "load <url>". Comparing the
    // whole list also catches a second make or load.
    QStringList asked;
    // Both stay empty until the form hands over a callback, so a test can poll "page.draw" as a
    // condition to learn that the form has begun waiting for the drawing. Calling either one
    // before that would throw std::bad_function_call.
    std::function<void()> show;
    std::function<void()> draw;

    // The returned functions capture this, so they write into this very object: it must stay in
    // place while the view is in use, and a copy of the struct would not receive their calls.
    IM::PageView view()
    {
        IM::PageView view;
        // A plain QWidget serves as the page, so nothing loads or draws by itself and no web
        // engine takes part in the timing.
        view.make = [this](QWidget *parent, const QString &likelyUrl) {
            asked << "make " + likelyUrl;
            return new QWidget(parent);
        };
        view.load = [this](QWidget *, const QString &url, const IM::PageView::Then &loaded) {
            asked << "load " + url;
            show = loaded;
        };
        view.whenDrawn = [this](QWidget *, const IM::PageView::Then &drawn) { draw = drawn; };
        return view;
    }
};

} // namespace

// The hidden main window over the outside libraries and the local school service: from the
// login window to the front end, the kernel's notifications, broadcasts, Escape and quitting.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void loginSwitchesToTheFrontEnd();
    void loginWindowsLookStaysUntilTheMainFormShowsItsPage();
    void loginWindowsLookGoesWithAPageNeverShown_data();
    void loginWindowsLookGoesWithAPageNeverShown();
    void shownLoginPagePreparesTheFrontEndAndTheLessonWindow();
    void schoolEditionLoginKeepsTheSchool();
    void kernelNotificationsAfterLogin_data();
    void kernelNotificationsAfterLogin();
    void broadcastElsewhere_data();
    void broadcastElsewhere();
    void blockBoxShowsOnce();
    void broadcasts_data();
    void broadcasts();
    void switchSchoolBroadcastShowsTheSwitchPage();
    void escapePressesGiveOneNotification();
    void timersDieWithTheWindow_data();
    void timersDieWithTheWindow();
    void kernelReferencesNeverDelete();
    void quitClosesTheLessonFirst();

private:
    void start(int appType = 32, const QMap<QString, QString> &extra = {});
    std::unique_ptr<MainWindowFixture> m_fixture;
};

// The new fixture is built before the assignment destroys an old one. cleanup() has to have
// emptied m_fixture by then, or two fixtures would be alive at once.
void MainWindowTest::start(int appType, const QMap<QString, QString> &extra)
{
    m_fixture = std::make_unique<MainWindowFixture>(appType, extra);
    m_fixture->createWindow();
}

// Qt Test calls this after each test function and each data row, also when a failed check made the
// test return early. The window therefore never carries over into the next row.
void MainWindowTest::cleanup()
{
    m_fixture.reset();
}

void MainWindowTest::loginSwitchesToTheFrontEnd()
{
    start();
    MainWindow *window = m_fixture->window();
    QVERIFY(window->loginWindow());
    QVERIFY(window->loginWindow()->getWnd()->isVisible());
    QVERIFY(qApp->quitOnLastWindowClosed());
    QVERIFY(!registered());
    // The old access token is there to be replaced: the end of the test expects "at-learner" in
    // the same record.
    saveAccount(AppServices::learnerAccount(), AppServices::learnerId(), "at-old");
    // The link arrives while nobody is logged in, so it has to be kept until the login is through.
    // It comes back below as "IM::showChatForm 2 7", with 7 taken from talkuserid.
    window->parseUrlProtocol("vnclass://sendmsg?talkuserid=7");
    outside::Journal::clear();

    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_fixture->logInLearner(true));
    QVERIFY(!window->loginWindow());
    const QWidget *form = IM::getInstance()->getMainForm();
    QVERIFY(form->isVisible());
    // On the screen's free area, centred, whatever the screen's size, once its page has loaded.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(free.contains(form->geometry()), kWaitMs);
    // One pixel of slack, because an odd difference between the two widths or heights cannot be
    // split evenly in whole pixels.
    QVERIFY(qAbs(form->geometry().center().x() - free.center().x()) <= 1);
    QVERIFY(qAbs(form->geometry().center().y() - free.center().y()) <= 1);
    QVERIFY(!qApp->quitOnLastWindowClosed());
    QVERIFY(registered());
    QTRY_VERIFY_WITH_TIMEOUT(journaled("CommonMessageBox::showModal 1"), kWaitMs);
    // The update box must not come sooner than a second after the login began. The clock started
    // before logInLearner(), so the login's own time counts towards it.
    QVERIFY(clock.elapsed() >= 1000);

    const QStringList calls = journalCalls();
    const QStringList order { "OnLoginResult 2",
                              "VnUpdateMgr::onLoginSucc 1001",
                              "IM::createAndShowMainForm",
                              "IM::showMainFormPage",
                              "IM::notifyLoginSuccess",
                              "IMessageUserInfo::refreshSelfInfo",
                              "IM::showChatForm 2 7",
                              "CommonMessageBox::showModal 1  Failed to update, please download "
                              "the latest version" };
    // Each call must stand later in the journal than the one before it. Starting at -1 admits
    // index 0 for the first, and a missing call gives -1, which is never greater than last, so
    // absence fails the same check as a wrong order.
    int last = -1;
    for (const QString &call : order) {
        const int at = indexOf(calls, call);
        QVERIFY2(at > last, qPrintable(call + "\n" + calls.join('\n')));
        last = at;
    }
    // The saved record now holds the tokens of this login.
    IFileModule *files = vn::UtilVnBase::getFileModule();
    tAccountInfo record;
    QVERIFY(files->getUserStore()->loadAccount(AppServices::learnerId(), record));
    files->release();
    QCOMPARE(QByteArray(record.accessToken), QByteArray("at-learner"));
    QCOMPARE(QByteArray(record.refreshToken), QByteArray("rt-learner"));
    answerBox("yes");
    QTRY_VERIFY_WITH_TIMEOUT(journaled("Util::URL::openJumpUrl"), kWaitMs);
}

// Steps the page by hand through loading and drawing and checks the screen between the steps. The
// QPointers turn null when their widgets are deleted, which is how the test tells a window that is
// gone from one merely hidden.
void MainWindowTest::loginWindowsLookStaysUntilTheMainFormShowsItsPage()
{
    start();
    HeldPageView page;
    // Has to be set before the login, which is when the form makes its view and loads the page.
    IM::setPageView(page.view());
    const QPointer<QWidget> loginTop = m_fixture->window()->loginWindow()->getWnd();
    const QPointer<FormLogin> loginForm = m_fixture->window()->loginWindow()->getClient();
    const QRect loginPlace = loginTop->geometry();
    QVERIFY(m_fixture->logInLearner());
    // The login form is gone for every caller at once, with what it listened to.
    QVERIFY(!m_fixture->window()->loginWindow());
    QVERIFY(!loginForm);
    const QString home = UrlEntries::centerHome();
    QCOMPARE(page.asked, (QStringList { "make " + home, "load " + home }));
    // Until its page shows, the form is shown out of sight, the login window's top-level still
    // on the screen in its place, never drawn again and taking no input: the screen never shows
    // neither.
    const QWidget *form = IM::getInstance()->getMainForm();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(form->isVisible());
    QVERIFY(!screen.intersects(form->geometry()));
    QVERIFY(loginTop);
    QVERIFY(loginTop->isVisible());
    QCOMPARE(loginTop->geometry(), loginPlace);
    QVERIFY(!loginTop->updatesEnabled());
    QVERIFY(!loginTop->isEnabled());
    // Loaded, the form comes in its place and draws its page there, the look still over it.
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(page.draw, kWaitMs);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(form->geometry()));
    QCOMPARE(form->windowOpacity(), 1.0);
    QVERIFY(loginTop);
    // Only this call may end the login window's look; the check just before shows that it outlived
    // the loading.
    page.draw();
    QTRY_VERIFY_WITH_TIMEOUT(!loginTop, kWaitMs);
}

void MainWindowTest::loginWindowsLookGoesWithAPageNeverShown_data()
{
    QTest::addColumn<bool>("windowDeleted");
    QTest::newRow("uninit") << false;
    QTest::newRow("main window deleted") << true;
}

// Neither page.show() nor page.draw() is ever called, so the usual end of the login window's look
// cannot come. Taking the main window down, by either way, has to remove it instead.
void MainWindowTest::loginWindowsLookGoesWithAPageNeverShown()
{
    QFETCH(bool, windowDeleted);
    start();
    HeldPageView page;
    IM::setPageView(page.view());
    const QPointer<QWidget> loginTop = m_fixture->window()->loginWindow()->getWnd();
    QVERIFY(m_fixture->logInLearner());
    QVERIFY(loginTop);
    if (windowDeleted)
        m_fixture->deleteWindow();
    else
        m_fixture->window()->uninit();
    // Checked without a wait: the widget must be gone by the time the call returns, not at some
    // later turn of the event loop.
    QVERIFY(!loginTop);
}

void MainWindowTest::shownLoginPagePreparesTheFrontEndAndTheLessonWindow()
{
    start(32, { { "app/lessonHostDir", KIV_FAKE_LESSONHOST_DIR } });
    HeldPageView page;
    IM::setPageView(page.view());
    outside::Journal::clear();
    // The signal is emitted by the test itself, so the preparation starts without a real login
    // page having to load.
    emit m_fixture->window()->loginWindow()->getClient()->loginPageShown();
    // A moment later, the student still logging in: the main form and its view made, and the
    // lesson window's libraries on their way in.
    QTRY_VERIFY_WITH_TIMEOUT(IM::getInstance()->getMainForm(), kWaitMs);
    QWidget *form = IM::getInstance()->getMainForm();
    QVERIFY(QTest::qWaitForWindowExposed(form, kWaitMs));
    // Drawn once, it stays shown out of sight, no window of the desktop's, until the login's
    // page has drawn.
    const QSignalSpy shownOrHidden(form->windowHandle(), &QWindow::visibleChanged);
    // Takes the screen only after the form is already exposed, so a request to map the form that
    // it records comes from the later move into place. It must live until the last check that asks
    // it.
    const RecordingWindowManager windowManager;
    QVERIFY(windowManager.taken());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(!screen.intersects(form->geometry()));
    QCOMPARE(form->windowOpacity(), 0.0);
    // Only "make" so far: preparing the form must not load the page, as no one has logged in yet.
    QCOMPARE(page.asked, QStringList { "make " + UrlEntries::centerHome() });
    QVERIFY(journaled("Fentra::preloadLessonHost"));
    // The login loads the page in the form made then, and the form waits out of sight until
    // the page has drawn there.
    QVERIFY(m_fixture->logInLearner());
    // The same pointer means that the login took over the prepared form and did not build a second
    // one.
    QCOMPARE(IM::getInstance()->getMainForm(), form);
    QCOMPARE(page.asked.size(), 2);
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(page.draw, kWaitMs);
    QVERIFY(!screen.intersects(form->geometry()));
    QVERIFY(!IM::getInstance()->isMainFormPageShown());
    // Drawn, it comes in its place as a window of the desktop's, never hidden: its view keeps
    // what it drew.
    page.draw();
    QTRY_VERIFY_WITH_TIMEOUT(IM::getInstance()->isMainFormPageShown(), kWaitMs);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(form->geometry()));
    QCOMPARE(form->windowOpacity(), 1.0);
    QVERIFY(windowManager.askedToMap(form->winId()));
    QVERIFY(windowManager.mappedOnTop(form->winId()));
    QVERIFY(!(form->windowHandle()->flags() & Qt::BypassWindowManagerHint));
    QVERIFY(form->windowHandle()->isExposed());
    QCOMPARE(shownOrHidden.count(), 0);
}

void MainWindowTest::schoolEditionLoginKeepsTheSchool()
{
    start(16);
    const QByteArray json = R"({"companyId":42,"domain":"school42.varnuk.test",)"
                            R"("homepage":"https://home.varnuk.test/school42",)"
                            R"("hosts":[{"origin":"https://api.varnuk.test",)"
                            R"("target":"https://api42.varnuk.test"}]})";
    IDataCenter *schools = vn::UtilVnBase::getDataCenter();
    ICompany *school = schools->addCompany(42, 1);
    school->setDomain("school42.varnuk.test");
    school->setJson(json);
    // The school has to be the current one before the login, as the login is what stores its JSON
    // under the account's key and puts its mapping to use.
    schools->setCurrentCompany(42);
    QVERIFY(m_fixture->logInLearner());

    IFileModule *files = vn::UtilVnBase::getFileModule();
    const QByteArray kept = files->getUserStore()->getString("companykeyJson-learner");
    files->release();
    QCOMPARE(kept, json);
    QCOMPARE(schools->getHostMapping("https://api.varnuk.test"),
             QByteArray("https://api42.varnuk.test"));
    schools->release();
    QCOMPARE(UrlConfig::instance()->map("https://api.varnuk.test/x"),
             QString("https://api42.varnuk.test/x"));
    // The front end's page is the school's home page.
    QVERIFY(journaled("IM::showMainFormPage https://home.varnuk.test/school42"));
    // Every later request of the kernel names the school.
    m_fixture->server()->clearRequests();
    // The requests were cleared after the login and the test sends none of its own, so it waits
    // for the kernel's next one and reads the header of that.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->server()->requests().isEmpty(), kWaitMs);
    QCOMPARE(m_fixture->server()->requests().constFirst().header("X-KS-COMPANY"),
             QByteArray("school42.varnuk.test"));
}

// Each row pushes one event and names the call it must lead to and one it must not. Reason 4
// restarts without asking, while reason 1 asks first, so there the restart is the absent call.
void MainWindowTest::kernelNotificationsAfterLogin_data()
{
    QTest::addColumn<QJsonObject>("event");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("absent");

    const QString restart = "Util::Misc::requestRestartApplication";
    QTest::newRow("logged out by the service")
        << QJsonObject { { "type", "logout" }, { "reason", 4 } } << restart
        << "CommonMessageBox::showModal";
    QTest::newRow("logged in elsewhere")
        << QJsonObject { { "type", "logout" }, { "reason", 1 } }
        << "CommonMessageBox::showModal 2  Forced logoff due to account login elsewhere. Sure to "
           "log in again?"
        << restart;
    QTest::newRow("error page") << QJsonObject { { "type", "error" },
                                                 { "text", "https://school.varnuk.test/notice" } }
                                << "Fentra::openWebpageWindow https://school.varnuk.test/notice "
                                   "390 550 tips 1  1 0"
                                << restart;
    QTest::newRow("version") << QJsonObject { { "type", "version" },
                                              { "version", 7 },
                                              { "flag", 1 } }
                             << "VnUpdateMgr::onUpdateLatestVersion 7 1" << restart;
}

void MainWindowTest::kernelNotificationsAfterLogin()
{
    QFETCH(QJsonObject, event);
    QFETCH(QString, expected);
    QFETCH(QString, absent);
    start();
    QVERIFY(m_fixture->logInLearner());
    outside::Journal::clear();
    m_fixture->services()->pushEvent(event);
    QTRY_VERIFY2_WITH_TIMEOUT(journaled(expected), qPrintable(journalCalls().join('\n')), kWaitMs);
    // Looked at once the expected call has come, so it covers what happened up to that moment and
    // not anything later.
    QVERIFY(!journaled(absent));
}

void MainWindowTest::broadcastElsewhere_data()
{
    QTest::addColumn<bool>("loginWindowUp");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");

    // The login window's own answers are its tests'.
    QTest::newRow("login window asks") << true << ""
                                       << "";
    QTest::newRow("front end, yes") << false << "yes"
                                    << "IMessageLogin::relogin 0";
    QTest::newRow("front end, no") << false << "no"
                                   << "Util::Misc::requestRestartApplication";
}

// The same answer, result 16, reaches either the login window or, after a first login, the main
// window, and exactly one of them must ask. A row with an empty button ends once the question has
// been seen.
void MainWindowTest::broadcastElsewhere()
{
    QFETCH(bool, loginWindowUp);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    start();
    if (!loginWindowUp)
        QVERIFY(m_fixture->logInLearner());
    outside::Journal::clear();
    QVERIFY(m_fixture->logIn({ { "result", 16 } }));
    const QString question = "It is found that your account is broadcasting on the other "
                             "terminal. If you log in, that broadcast will be interrupted. Do you "
                             "want to continue logging in?";
    // The login window asks on its own page's behalf, with its title; the main window without.
    const QString box = QStringLiteral("CommonMessageBox::showModal 1 %1 %2")
                            .arg(loginWindowUp ? "Prompt" : "", question);
    QTRY_VERIFY2_WITH_TIMEOUT(journaled(box), qPrintable(journalCalls().join('\n')), kWaitMs);
    // The count of one shows that the two windows do not both ask.
    QCOMPARE(journalCalls().filter("CommonMessageBox::showModal").size(), 1);
    if (button.isEmpty())
        return;
    answerBox(qPrintable(button));
    QTRY_VERIFY2_WITH_TIMEOUT(journaled(expected), qPrintable(journalCalls().join('\n')), kWaitMs);
}

// Pushes the same block twice and expects one box. Waiting for both OnAccountBlockNtf entries
// comes first, since counting boxes after only one of them would prove nothing about the repeat.
void MainWindowTest::blockBoxShowsOnce()
{
    start();
    QVERIFY(m_fixture->logInLearner());
    outside::Journal::clear();
    const QJsonObject block { { "type", "block" },
                              { "endTime", 1700000000 },
                              { "reason", "spam" } };
    m_fixture->services()->pushEvent(block);
    m_fixture->services()->pushEvent(block);
    QTRY_COMPARE_WITH_TIMEOUT(journalCalls().filter("OnAccountBlockNtf").size(), 2, kWaitMs);
    // 1700000000 is 2023-11-15 06:13 in Shanghai (UTC+8).
    QCOMPARE(journalCalls().filter("CommonMessageBox::showModal"),
             QStringList { "CommonMessageBox::showModal 4  We are sorry to inform you that your "
                           "account has been blocked until 2023-11-15 06:13 due to \"spam\"." });
    CommonMessageBox *box = shownBox();
    QVERIFY(box);
    QCOMPARE(box->findChild<QPushButton *>("yes")->text(), QString("Quit"));
    // isHidden() is true only for a widget hidden itself, whereas isVisible() would also be false
    // because of a hidden parent.
    QVERIFY(box->findChild<QPushButton *>("no")->isHidden());
    answerBox("yes");
    // Quit: the front end goes.
    QTRY_VERIFY_WITH_TIMEOUT(journaled("IM::~IM"), kWaitMs);
    QVERIFY(!IM::getInstance());
}

void MainWindowTest::broadcasts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    QTest::newRow("2 restarts") << 2 << "Util::Misc::requestRestartApplication";
    QTest::newRow("4 shows the login window") << 4 << "";
    QTest::newRow("6 quits") << 6 << "IM::~IM";
}

void MainWindowTest::broadcasts()
{
    QFETCH(int, type);
    QFETCH(QString, expected);
    start();
    // Hidden first, so that the window being visible later can only be the broadcast's doing.
    m_fixture->window()->loginWindow()->hideWnd();
    outside::Journal::clear();
    NotifyParam param;
    param.type = type;
    CommonNotify::getInstance()->pushNotify(&param, false, 0);
    // Type 4 leaves by its own branch because its effect is a visible window. Its expected text is
    // empty, and an empty text would match any journal entry.
    if (type == 4) {
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->window()->loginWindow()->getWnd()->isVisible(),
                                 kWaitMs);
        return;
    }
    QTRY_VERIFY2_WITH_TIMEOUT(journaled(expected), qPrintable(journalCalls().join('\n')), kWaitMs);
}

// Sends broadcast 25 once before the login and once after it; the dialog is looked for only after
// the second.
void MainWindowTest::switchSchoolBroadcastShowsTheSwitchPage()
{
    start(16);
    NotifyParam param;
    param.type = 25;
    // Nothing to switch before a login.
    CommonNotify::getInstance()->pushNotify(&param, false, 0);
    QVERIFY(m_fixture->logInLearner());
    CommonNotify::getInstance()->pushNotify(&param, false, 0);
    QWidget *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The enclosing lambda runs anew at each poll and leaves what it found in the outer
            // dialog variable, which the checks below use.
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == "ModalFormCommonDialog" && widget->isVisible())
                    dialog = widget;
            }
            return dialog != nullptr;
        }(),
        kWaitMs);
    QVERIFY(dialog->findChild<FormChangeCompany *>());
    QCOMPARE(journalCalls().filter("IM::~IM").size(), 0);
    QPointer<QWidget> shown = dialog;
    // Quitting closes it with the front end.
    m_fixture->window()->onSystemQuitCurApp();
    // Deleted or merely hidden both count as closed. The null test comes first, as the pointer may
    // already have been cleared.
    QTRY_VERIFY_WITH_TIMEOUT(!shown || !shown->isVisible(), kWaitMs);
}

void MainWindowTest::escapePressesGiveOneNotification()
{
    start();
    QList<qint64> notified;
    QElapsedTimer clock;
    // Ends the connection when it goes out of scope. It is declared after the list and the clock
    // that the lambda uses by reference, so it is destroyed before them.
    QObject context;
    connect(CommonNotify::getInstance(), &CommonNotify::onBroadcastNotify, &context,
            [&](NotifyParam *param) {
                if (param->type == 11)
                    notified << clock.elapsed();
            });
    QWidget *target = m_fixture->window()->loginWindow()->getWnd();
    clock.start();
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(target, Qt::Key_Escape);
    // Keeps the test honest: the three presses must fall well inside the 120 ms delay, or more
    // than one notification could rightly be due.
    QVERIFY(clock.elapsed() < 100);
    QTRY_COMPARE_WITH_TIMEOUT(notified.size(), 1, kWaitMs);
    QVERIFY2(notified.first() >= 120, qPrintable(QString::number(notified.first())));
    // A press after that gives the next one: nothing came between.
    const qint64 again = clock.elapsed();
    QTest::keyClick(target, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(notified.size(), 2, kWaitMs);
    // Measured from just before the fourth press: pressed at 130 ms, its notification may not come
    // before 250 ms. A stray extra one from the first three presses would come too early and fail
    // here.
    QVERIFY(notified.at(1) - again >= 120);
}

// Each delay runs twice. The rows that keep the window prove that the effect does come, without
// which its absence after the deletion would mean nothing.
void MainWindowTest::timersDieWithTheWindow_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("expected");

    for (bool deleted : { false, true }) {
        const char *suffix = deleted ? ", window deleted" : "";
        QTest::addRow("5 ms link login%s", suffix) << 5 << deleted << "IMessageLogin::login";
        QTest::addRow("120 ms Escape%s", suffix) << 120 << deleted << "CommonNotify 11";
        QTest::addRow("1000 ms launch command%s", suffix)
            << 1000 << deleted << "IM::openJumpUrl https://school.varnuk.test/page";
        QTest::addRow("3000 ms version%s", suffix)
            << 3000 << deleted << "VnUpdateMgr::onInvalidVersion 9";
    }
}

// delayMs both selects the trigger in the switch and sets how long to wait after the deletion, so
// a new delay needs a case of its own.
void MainWindowTest::timersDieWithTheWindow()
{
    QFETCH(int, delayMs);
    QFETCH(bool, deleted);
    QFETCH(QString, expected);
    start();
    MainWindow *window = m_fixture->window();
    QStringList notified;
    QObject context;
    connect(CommonNotify::getInstance(), &CommonNotify::onBroadcastNotify, &context,
            [&](NotifyParam *param) {
                notified << QStringLiteral("CommonNotify %1").arg(param->type);
            });
    // Looks in two places, because the Escape row expects a broadcast, collected in notified,
    // while the others expect a journal entry.
    const auto seen = [&] { return journaled(expected) || notified.contains(expected); };
    switch (delayMs) {
    case 5:
        // The link names the user learner, so a saved account of that name has to exist before it
        // is parsed.
        saveAccount(AppServices::learnerAccount(), AppServices::learnerId(), "at-saved");
        outside::Journal::clear();
        window->parseUrlProtocol("vnclass://activate?vnusername=learner&classId=1");
        break;
    case 120:
        QTest::keyClick(window->loginWindow()->getWnd(), Qt::Key_Escape);
        break;
    case 1000:
        window->parseUrlProtocol("vnclass://webv?url=https://school.varnuk.test/page");
        QVERIFY(m_fixture->logInLearner());
        break;
    case 3000:
        QVERIFY(m_fixture->logIn({ { "result", 3 }, { "version", 9 }, { "text", "new" } }));
        break;
    }
    // The effect must still be pending here; had it already come, deleting the window could not
    // show that its timer died.
    QVERIFY(!seen());
    if (!deleted) {
        QTRY_VERIFY_WITH_TIMEOUT(seen(), kWaitMs);
        return;
    }
    m_fixture->deleteWindow();
    QTimer beyond;
    // Started after the deletion, so its deadline lies beyond that of any timer the window had
    // set. The polling below runs the event loop, which gives a surviving timer its chance to
    // fire.
    startPastTheMomentOf(&beyond, delayMs);
    QTRY_VERIFY_WITH_TIMEOUT(!beyond.isActive(), delayMs + kWaitMs);
    QVERIFY2(!seen(), qPrintable(journalCalls().join('\n')));
}

// Qt code owns these objects, so the kernel's counting must not end them. release() has to return
// 0 after an addRef() and again without one, and neither call may delete.
void MainWindowTest::kernelReferencesNeverDelete()
{
    start();
    QPointer<MainWindow> window = m_fixture->window();
    QPointer<FormLogin> form = window->loginWindow()->getClient();
    IMessageLoginObserver *login = window.data();
    IAccountBlockObserver *block = window.data();
    IMessageLoginObserver *formLogin = form.data();
    for (IVnUnknown *observer : std::initializer_list<IVnUnknown *> { login, block, formLogin }) {
        observer->addRef();
        QCOMPARE(observer->release(), 0ul);
        QCOMPARE(observer->release(), 0ul);
    }
    // Carries out deletions put off with deleteLater(), which would otherwise go unnoticed by the
    // two checks that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(form);
}

void MainWindowTest::quitClosesTheLessonFirst()
{
    start(32, { { "app/lessonHostDir", KIV_FAKE_LESSONHOST_DIR } });
    // Emptied first, as the property sits on the application object and the steps are counted from
    // here.
    qApp->setProperty("lessonHostSteps", QStringList());
    QVERIFY(m_fixture->logInLearner());
    // Hands the link to the application object as a file-open event instead of calling
    // parseUrlProtocol().
    QFileOpenEvent open(QUrl("vnclass://activate?vnuserid=5001&vnusername=learner&classId=3"));
    QCoreApplication::sendEvent(qApp, &open);
    QTRY_COMPARE_WITH_TIMEOUT(qApp->property("lessonHostSteps").toStringList().size(), 1, kWaitMs);
    QVERIFY(registered());

    m_fixture->window()->onSystemQuitCurApp();
    // mid(1) skips the step recorded when the lesson opened. There is no wait, so "close" and then
    // "shutdown" must both be done before onSystemQuitCurApp() returns.
    QCOMPARE(qApp->property("lessonHostSteps").toStringList().mid(1),
             (QStringList { "close", "shutdown" }));
    QVERIFY(!IM::getInstance());
    QVERIFY(!m_fixture->window()->loginWindow());
    QVERIFY(!registered());
    // The destructor runs the clean-up again.
    m_fixture->window()->uninit();
    m_fixture->deleteWindow();
    // The count of 3 matches the quit, the explicit uninit() and the deletion, so repeating the
    // clean-up has to be harmless.
    QCOMPARE(journalCalls().filter("ConvenientToast::destroyConvenientToast").size(), 3);
}

// prepareEngine() runs before the QApplication is constructed. The test object is declared after
// the application and so is destroyed before it, along with any fixture it still holds.
int main(int argc, char **argv)
{
    webtest::prepareEngine();
    QApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
