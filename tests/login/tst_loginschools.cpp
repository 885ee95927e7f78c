/*
 * Drives the login window from an account record to the page or kernel login that the learner's
 * schools lead to. logIn() only starts the flow; the tests then wait for a page, a signal or a
 * recorded /kernel/login request. The local service plays both the school list and the kernel's
 * login, so a test prepares the schools, the remembered school and the login reply before calling
 * logIn(). loginCompany() shows which school was sent, or that no login was sent at all.
 */
#include "basewidgets.h"
#include "commonwnd.h"
#include "formbindcompany.h"
#include "formchoosecompany.h"
#include "formfinishlearn.h"
#include "formloadingcompany.h"
#include "formlogin.h"
#include "idatacenter.h"
#include "iuserstore.h"
#include "journal.h"
#include "kernelref.h"
#include "loginh5.h"
#include "recordedrequest.h"
#include "schoolfixture.h"
#include "scriptedreply.h"
#include "toasthint.h"
#include "utili18n.h"
#include "utilvnbase.h"
#include "webenginetest.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

const int kWaitMs = 10000 * KIV_TEST_TIME_SCALE;

IUserStore *userStore()
{
    KernelRef<IFileModule> files { vn::UtilVnBase::getFileModule() };
    KernelRef<IUserStore> store { files ? files->getUserStore() : nullptr };
    return store.get();
}

} // namespace

// The login window's school flows in the school edition, against the local school service:
// what the learner's schools decide before the kernel's login, and the finished school.
class LoginSchoolsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void schoolsDecideThePage_data();
    void schoolsDecideThePage();
    void chosenSchoolLogsIn();
    void joinedSchoolLogsIn();
    void rememberedSchoolLogsInBesideTheList();
    void finishedSchoolThenTheChoiceEvenForOne();
    void failedListReturnsToTheWebPage();

private:
    void logIn();
    // The school the kernel's login asked for, once it asked; -1 before.
    int loginCompany() const;

    std::unique_ptr<SchoolFixture> m_fixture;
    std::unique_ptr<CommonWnd<FormLogin>> m_window;
    // Borrowed from m_window, so it is valid only between init() and the reset in cleanup().
    FormLogin *m_form = nullptr;
};

void LoginSchoolsTest::initTestCase()
{
    // Needed when resources are linked in from a static library, as they are not registered by
    // themselves then.
    Q_INIT_RESOURCE(app_resources);
    // Registers the type under this name, so that signal spies and queued connections can carry
    // it.
    qRegisterMetaType<uint32_t>("uint32_t");
}

void LoginSchoolsTest::init()
{
    m_fixture = std::make_unique<SchoolFixture>();
    QString error;
    QVERIFY2(m_fixture->start(&error), qPrintable(error));
    // Fixes the language, because a test compares a visible message with its English text.
    QVERIFY(Util::I18N::instance()->setLanguage(true, QLocale::English));
    // The login answer for all tests but the one for the finished school, which replaces it with
    // result 18.
    m_fixture->app().setLoginReply({ { "result", 2 }, { "userId", 1001 } });
    m_window = std::make_unique<CommonWnd<FormLogin>>(CustomWindowTypeForm, true);
    m_window->showWnd();
    m_form = m_window->getClient();
}

void LoginSchoolsTest::cleanup()
{
    // The window goes before the fixture, so no page is left to call a service that is already
    // gone.
    m_window.reset();
    m_fixture.reset();
}

// Starts a login as the account "learner". The name matters: the tests store a remembered school
// under a key that ends in it.
void LoginSchoolsTest::logIn()
{
    tAccountInfo record;
    qstrncpy(record.account, "learner", sizeof record.account);
    qstrncpy(record.accessToken, "at-link", sizeof record.accessToken);
    qstrncpy(record.refreshToken, "rt-link", sizeof record.refreshToken);
    m_form->loginIn(record);
}

// Looks for the first login request since the server's record was last cleared. A login without a
// companyId would read as 0, which stays distinct from the -1 for no login.
int LoginSchoolsTest::loginCompany() const
{
    for (const RecordedRequest &request : m_fixture->server().requests()) {
        if (request.path == "/kernel/login")
            return QJsonDocument::fromJson(request.body)["companyId"].toInt();
    }
    return -1;
}

void LoginSchoolsTest::schoolsDecideThePage_data()
{
    QTest::addColumn<QList<unsigned>>("joined");
    QTest::addColumn<QString>("page");

    QTest::newRow("none: the join page") << QList<unsigned>() << "FormBindCompany";
    QTest::newRow("several: the choice") << QList<unsigned> { 11, 12 } << "FormChooseCompany";
    QTest::newRow("one: straight in") << QList<unsigned> { 12 } << "LoginH5";
}

void LoginSchoolsTest::schoolsDecideThePage()
{
    QFETCH(QList<unsigned>, joined);
    QFETCH(QString, page);
    m_fixture->schools().setJoined(joined);
    logIn();
    // A failed list also ends on the web page, so the page alone would prove little. The wait is
    // for the kernel's login with school 12.
    if (page == "LoginH5") {
        QTRY_COMPARE_WITH_TIMEOUT(loginCompany(), 12, kWaitMs);
        QCOMPARE(m_form->currentPage(), m_form->loginH5());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(QString(m_form->currentPage()->metaObject()->className()), page,
                              kWaitMs);
    // On the join and choice pages the school is still open, so the kernel must not have been
    // asked yet.
    QCOMPARE(loginCompany(), -1);
}

void LoginSchoolsTest::chosenSchoolLogsIn()
{
    m_fixture->schools().setJoined({ 11, 12 });
    logIn();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->choosePage(), kWaitMs);
    // Sends the signal of the choice page directly, in place of a click in its list.
    emit m_form->choosePage()->choosedCompany(12);
    QTRY_COMPARE_WITH_TIMEOUT(loginCompany(), 12, kWaitMs);
    QCOMPARE(m_form->currentPage(), m_form->loginH5());
    // The back button returns to the web page, which hears 888.
    QSignalSpy answered(m_form, &FormLogin::notifyLoginResult);
    // Brings the choice page up again after the login, so that there is a back button to press.
    m_form->showChooseCompany();
    m_form->choosePage()->findChild<QPushButton *>("backBtn")->click();
    QCOMPARE(m_form->currentPage(), m_form->loginH5());
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(0).toInt(), 888);
}

void LoginSchoolsTest::joinedSchoolLogsIn()
{
    // No schools are set as joined, so the empty list leads to the join page.
    logIn();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->bindPage(), kWaitMs);
    FormBindCompany *join = m_form->bindPage();
    // The & and = have a meaning in URL-encoded data and would split the code if it were sent
    // unescaped.
    join->findChild<QLineEdit *>("authCode")->setText("HILL&12=ok");
    join->findChild<QLineEdit *>("realName")->setText("Ann Lee");
    join->findChild<QPushButton *>("joinCompany")->click();
    QTRY_COMPARE_WITH_TIMEOUT(loginCompany(), 12, kWaitMs);
    // The joined school is both added to the store and made current, without a second choice.
    QCOMPARE(SchoolFixture::storeText(), "12*");
}

void LoginSchoolsTest::rememberedSchoolLogsInBesideTheList()
{
    m_fixture->schools().setJoined({ 11, 12 });
    const QByteArray json = R"({"companyId":12,"companyName":"Hill School","hosts":[]})";
    // The key is a fixed prefix plus the account name from logIn(); with another name the school
    // would not be found.
    QVERIFY(userStore()->setString("companykeyJson-learner", json.constData()));
    // As a launch link logs in: the loading page until the kernel's answer.
    m_form->showLoading();
    QCOMPARE(m_form->currentPage(), m_form->loadingPage());
    logIn();
    // Two joined schools would otherwise lead to the choice page, so a login with 12 shows that
    // the remembered school was used.
    QTRY_COMPARE_WITH_TIMEOUT(loginCompany(), 12, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->loadingPage(), kWaitMs);
    QCOMPARE(m_form->currentPage(), m_form->loginH5());
    // The list is refreshed all the same, and the remembered school stays current.
    QTRY_COMPARE_WITH_TIMEOUT(SchoolFixture::storeText(), QString("11 12*"), kWaitMs);
}

// The kernel answers the login for the remembered school with result 18, which leads to the finish
// page. From there the button leads to the choice page, even though one joined school would
// normally log in directly.
void LoginSchoolsTest::finishedSchoolThenTheChoiceEvenForOne()
{
    m_fixture->schools().setJoined({ 11 });
    const QByteArray json = R"({"companyId":11,"companyName":"Harbour School","hosts":[]})";
    QVERIFY(userStore()->setString("companykeyJson-learner", json.constData()));
    m_fixture->app().setLoginReply({ { "result", 18 } });
    logIn();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->finishPage(), kWaitMs);
    QCOMPARE(m_form->currentPage(), m_form->finishPage());
    QCOMPARE(m_form->finishPage()->findChild<QLabel *>("label_2")->toolTip(),
             QString("Harbour School"));
    // The remembered school is forgotten and no school is current, so a later login does not run
    // into the finished one again.
    QCOMPARE(userStore()->getString("companykeyJson-learner"), QByteArray());
    QVERIFY(!SchoolFixture::store()->getCurrentCompany());
    // The record still holds the login for 11. Without clearing it, the last check could not tell
    // whether a new login was sent.
    m_fixture->server().clearRequests();
    m_form->finishPage()->findChild<QPushButton *>("pushButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->choosePage(), kWaitMs);
    QCOMPARE(m_form->currentPage(), m_form->choosePage());
    QCOMPARE(m_form->choosePage()->companyList()->count(), 1);
    QVERIFY(!m_form->finishPage());
    QCOMPARE(loginCompany(), -1);
}

void LoginSchoolsTest::failedListReturnsToTheWebPage()
{
    m_fixture->server().route(
        "/school/list", [](const RecordedRequest &) { return ScriptedReply::json("{}", 503); });
    // Attached before logIn(), so the answer cannot be missed.
    QSignalSpy answered(m_form, &FormLogin::notifyLoginResult);
    logIn();
    QVERIFY(answered.wait(kWaitMs));
    // The web page hears the same 888 as after the back button, here with an empty second
    // argument.
    QCOMPARE(answered.at(0).at(0).toInt(), 888);
    QCOMPARE(answered.at(0).at(1).toString(), QString());
    QCOMPARE(m_form->currentPage(), m_form->loginH5());
    QStringList toasts;
    for (ToastHint *toast : m_form->findChildren<ToastHint *>())
        toasts << toast->findChild<QLabel *>("text")->text();
    // Compares the whole list, so a second toast for the same failure would fail the test too.
    QCOMPARE(toasts, QStringList { "Net work Error" });
    QCOMPARE(loginCompany(), -1);
}

WEB_TEST_MAIN(LoginSchoolsTest, "")
#include "tst_loginschools.moc"
