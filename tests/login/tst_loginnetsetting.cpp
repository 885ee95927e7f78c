/*
 * Drives the proxy settings page through its own widgets and checks the three places where its
 * work shows: the fields, the global store and the calls noted in the journal. init() stores a
 * different proxy for kind 2 and kind 5, so a test can tell which one the page loaded. Choosing a
 * kind stores that kind at once, while the address and password reach the store on confirmation.
 * The last test lets the page connect through a local server that plays the proxy.
 */
#include "commonmessagebox.h"
#include "iuserstore.h"
#include "journal.h"
#include "loginnetsetting.h"
#include "outsidefixture.h"
#include "recordedrequest.h"
#include "schoolserver.h"
#include "scriptedreply.h"
#include "styledwidgets.h"
#include "utildata.h"
#include "utilvnbase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

const int kWaitMs = 5000 * KIV_TEST_TIME_SCALE;

// Puts the whole state of the page into one string: each field as + or - for enabled or disabled,
// followed by its text, then the state of the test button. An enabled but empty domain is a lone
// +.
QString fieldsOf(LoginNetSetting &page)
{
    QStringList shown;
    for (const char *name : { "lineEdit_Addr", "lineEdit_Port", "lineEdit_UserName",
                              "lineEdit_Passwd", "lineEdit_Domain" }) {
        auto *edit = page.findChild<QLineEdit *>(name);
        shown << (edit->isEnabled() ? "+" : "-") + edit->text();
    }
    shown << (page.findChild<QPushButton *>("pushButton_Test")->isEnabled() ? "test" : "no test");
    return shown.join(' ');
}

} // namespace

class LoginNetSettingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fieldsPerKind_data();
    void fieldsPerKind();
    void cancelKeepsTheKindStoredOnChoice();
    void okStoresAndApplies();
    void testReachesTheServerThroughTheProxy_data();
    void testReachesTheServerThroughTheProxy();

private:
    void choose(LoginNetSetting &page, int row);
    IGlobalStore *store() const { return m_store; }

    std::unique_ptr<OutsideFixture> m_fixture;
    // A plain pointer that is released by hand in cleanup(), before the kernel is shut down.
    IGlobalStore *m_store = nullptr;
};

void LoginNetSettingTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    // Written before the kernel starts, so the settings are in place from its first read.
    m_fixture->writeSettings(
        { { "urls/getLoginAutoFirstAddr", "127.0.0.1" }, { "limits/idleMs", "3000" } });
    vn::UtilVnBase::init();
    m_store = Util::Data::getFileModuleGlobal();
    QVERIFY(m_store);
    for (int kind : { 2, 5 }) {
        const QByteArray k = QByteArray::number(kind);
        m_store->setProxyAddress(kind, "10.0.0." + k);
        m_store->setProxyPort(kind, "80" + k);
        m_store->setProxyUser(kind, "user" + k);
        m_store->setProxyPassword(kind, "secret" + k);
    }
    // Comes last, so the calls made during setup are not taken for calls of the page.
    outside::Journal::clear();
}

void LoginNetSettingTest::cleanup()
{
    // The reverse of init(): the store goes first, then the kernel it came from, then the fixture.
    m_store->release();
    m_store = nullptr;
    vn::UtilVnBase::uninit();
    m_fixture.reset();
}

void LoginNetSettingTest::choose(LoginNetSetting &page, int row)
{
    auto *kinds = page.findChild<QComboBox *>("comboBox_ProxyType");
    kinds->setCurrentIndex(row);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand.
    emit kinds->activated(row);
}

void LoginNetSettingTest::fieldsPerKind_data()
{
    // The row in the combo box, not the stored kind: row 1 stands for kind 2 and row 2 for kind 5.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fields");

    QTest::newRow("none") << 0 << "- - - - - no test";
    QTest::newRow("HTTP") << 1 << "+10.0.0.2 +802 +user2 +secret2 + test";
    // Differs from HTTP in the domain field, which is disabled here.
    QTest::newRow("SOCKS5") << 2 << "+10.0.0.5 +805 +user5 +secret5 - test";
}

void LoginNetSettingTest::fieldsPerKind()
{
    QFETCH(int, row);
    QFETCH(QString, fields);
    LoginNetSetting page;
    // Fills and enables the fields first, so the row for no proxy has to clear and disable them
    // again.
    choose(page, 1);
    choose(page, row);
    QCOMPARE(fieldsOf(page), fields);
    // Without a port there is nothing to connect to, so the test button must go off for each kind.
    page.findChild<QLineEdit *>("lineEdit_Port")->clear();
    QVERIFY(!page.findChild<QPushButton *>("pushButton_Test")->isEnabled());
}

void LoginNetSettingTest::cancelKeepsTheKindStoredOnChoice()
{
    LoginNetSetting page;
    QSignalSpy closed(&page, &LoginNetSetting::clostNetWidget);
    choose(page, 1);
    page.findChild<QLineEdit *>("lineEdit_Addr")->setText("10.9.9.9");
    page.findChild<QPushButton *>("btnClose")->click();
    QCOMPARE(closed.size(), 1);
    // The kind was stored when it was chosen, and closing does not take it back. The edited
    // address is dropped, and the kernel is not told to set up its proxy again.
    QCOMPARE(store()->getProxyType(), 2);
    QCOMPARE(store()->getProxyAddress(2), QByteArray("10.0.0.2"));
    QVERIFY(!outside::Journal::entries("kernel").contains(
        outside::JournalEntry { "kernel", "UtilVnBase::initNetProxy", {} }));
}

void LoginNetSettingTest::okStoresAndApplies()
{
    LoginNetSetting page;
    QSignalSpy closed(&page, &LoginNetSetting::clostNetWidget);
    choose(page, 2);
    page.findChild<QLineEdit *>("lineEdit_Addr")->setText("10.1.1.1");
    page.findChild<QLineEdit *>("lineEdit_Passwd")->setText("new-secret");
    page.findChild<QPushButton *>("btnConfirm")->click();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(store()->getProxyType(), 5);
    QCOMPARE(store()->getProxyAddress(5), QByteArray("10.1.1.1"));
    QCOMPARE(store()->getProxyPassword(5), QByteArray("new-secret"));
    // The new proxy is handed to the kernel as the last step of confirming.
    QCOMPARE(outside::Journal::entries("kernel").last().call, QString("UtilVnBase::initNetProxy"));
}

void LoginNetSettingTest::testReachesTheServerThroughTheProxy_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("CONNECT proxy") << true;
    QTest::newRow("closed port") << false;
}

void LoginNetSettingTest::testReachesTheServerThroughTheProxy()
{
    QFETCH(bool, open);
    SchoolServer proxy;
    QVERIFY(proxy.listen());
    QByteArray tunnelled;
    // A CONNECT request names a host and port instead of a path, so the route is keyed by that
    // target. The handler notes the request line to prove that the tunnel was asked for.
    proxy.route("127.0.0.1:4123", [&](const RecordedRequest &request) {
        tunnelled = request.method + ' ' + request.path;
        return ScriptedReply::text("");
    });
    quint16 port = proxy.url().port();
    if (!open) {
        // Listening for a moment yields a port number that was free; the server closes at the end
        // of this block, so the connection is then refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    LoginNetSetting page;
    page.show();
    choose(page, 1);
    page.findChild<QLineEdit *>("lineEdit_Addr")->setText("127.0.0.1");
    page.findChild<QLineEdit *>("lineEdit_Port")->setText(QString::number(port));
    auto *test = page.findChild<QPushButton *>("pushButton_Test");
    test->click();
    // The button stays off while the attempt runs, which prevents a second one, and must be on
    // again once the message box is there.
    QVERIFY(!test->isEnabled());
    CommonMessageBox *box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(box = page.findChild<CommonMessageBox *>(), kWaitMs);
    QVERIFY(test->isEnabled());
    // Collects the text of all labels, so the check does not depend on which label holds the
    // message.
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY(texts.contains(open ? "Successfully connected to proxy server."
                                : "Can't connect to proxy server."));
    // The kernel also reports the outcome as a number: 0 for a connection, -1 for a failure.
    QVERIFY(outside::Journal::entries("kernel").contains(
        outside::JournalEntry { "kernel", "OnTest", { QString::number(open ? 0 : -1) } }));
    QCOMPARE(tunnelled, open ? QByteArray("CONNECT 127.0.0.1:4123") : QByteArray());
}

// The page is a widget, so this test needs a full QApplication.
QTEST_MAIN(LoginNetSettingTest)
#include "tst_loginnetsetting.moc"
