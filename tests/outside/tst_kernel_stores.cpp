/*
 * Runs the kernel behind vn::UtilVnBase against a school service inside the test process and
 * checks what its stores, package check, proxy test and two widgets do. Each test starts from a
 * fresh temporary home, service and settings, with the kernel started last and stopped first.
 * Kernel objects are fetched through getters and handed back with release() before the kernel goes
 * down. Answers that come later arrive at small observer objects, which note them and emit a
 * signal that a QSignalSpy can wait for. The store tests also read the raw files on disk, so they
 * see what was really written and not just what the interface returns.
 */
#include "outsidefixture.h"

#include "appservices.h"
#include "basewidgets.h"
#include "commonmessagebox.h"
#include "idatacenter.h"
#include "ih5offlinepkg.h"
#include "imessagenetseting.h"
#include "iuserstore.h"
#include "schoolserver.h"
#include "utildata.h"
#include "utilpath.h"
#include "utilvnbase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>

// Both types travel inside a QVariant, the reply through a test data column and the row pointer
// through a recorded signal argument, and Qt needs them declared for that.
Q_DECLARE_METATYPE(localschool::ScriptedReply)
Q_DECLARE_METATYPE(CommonTreeViewItem *)

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// Keeps every package answer as text and wakes the waiting test. Tests create it on the stack, so
// it has to be taken off the package object before it goes out of scope.
class PackageObserver : public QObject, public CUnknownObject<IH5OfflinePkgObserver>
{
    Q_OBJECT

public:
    void OnOfflinePkgUpdate(bool ok, bool changed) override
    {
        // The flags print as 1 or 0, so a successful check without a change reads "1 0". The entry
        // is added before the signal, so that a test woken by it finds the entry.
        updates << QStringLiteral("%1 %2").arg(ok).arg(changed);
        emit called();
    }
    QStringList updates;

signals:
    void called();
};

// The same pattern for proxy tests: the result is stored first and signalled after, and the
// observer must be removed before it is destroyed.
class ProxyObserver : public QObject, public CUnknownObject<IMessageNetsetingObserver>
{
    Q_OBJECT

public:
    void OnTest(int result) override
    {
        results << result;
        emit called();
    }
    QList<int> results;

signals:
    void called();
};

// A file that is absent or cannot be opened gives an empty array, just as an empty file does.
// Callers that need the content to exist have to check for that themselves.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the store has written, its write-ahead log's writes not yet in the file included.
QByteArray storedBytes()
{
    const QDir folder(vn::UtilPath::appDataPath(false));
    return readAll(folder.filePath("kernel.db")) + readAll(folder.filePath("kernel.db-wal"));
}

} // namespace

// QTest calls init before and cleanup after every test and every data row, so no row sees the
// stores of another.
class KernelStoresTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void userStoreSurvivesANewKernelWithoutSecretsInClear();
    void keyFileOfAnotherShapeLeavesTheStoreClosed_data();
    void keyFileOfAnotherShapeLeavesTheStoreClosed();
    void proxyPasswordIsSealed();
    void packageIsKeptOnlyWhenItsSignatureChecks();
    void proxyTestConnectsThroughConnect_data();
    void proxyTestConnectsThroughConnect();
    void schoolStoreKeepsOrderAndItsCurrentSchool();
    void treeViewPutsTopRowsFirstAndReportsDoubleClicks();
    void messageBoxAnswersBySignalAndFreesItself_data();
    void messageBoxAnswersBySignalAndFreesItself();

private:
    // The services hold a pointer to the server, so the server has to outlive them. Members are
    // destroyed in reverse order, which keeps this true even where cleanup has not run.
    std::unique_ptr<OutsideFixture> m_fixture;
    std::unique_ptr<SchoolServer> m_server;
    std::unique_ptr<localschool::AppServices> m_services;
};

void KernelStoresTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    m_server = std::make_unique<SchoolServer>();
    QVERIFY(m_server->listen());
    m_services = std::make_unique<localschool::AppServices>(m_server.get());
    // The key that package signatures are checked with comes from the services, so the settings
    // can be written only once these exist.
    m_fixture->writeSettings(
        { { "keys/packagePublicKey", QString::fromLatin1(m_services->publicKey()) },
          { "limits/idleMs", "2000" } });
    // The kernel comes last, when its settings, its folder and the service are all in place.
    vn::UtilVnBase::init();
}

void KernelStoresTest::cleanup()
{
    // The kernel stops before the service and the temporary folder it works with disappear, then
    // the rest goes in the reverse order of init.
    vn::UtilVnBase::uninit();
    m_services.reset();
    m_server.reset();
    m_fixture.reset();
}

// Saves an account, a sealed value and a plain string, restarts the kernel and reads them back,
// then searches the raw files for the secrets.
void KernelStoresTest::userStoreSurvivesANewKernelWithoutSecretsInClear()
{
    tAccountInfo info;
    std::strcpy(info.account, "learner");
    std::strcpy(info.password, "pass-in-clear");
    std::strcpy(info.accessToken, "token-in-clear");
    info.userId = 42;
    info.flag1 = 3;
    {
        IFileModule *files = vn::UtilVnBase::getFileModule();
        IUserStore *store = files->getUserStore();
        QVERIFY(store->saveAccount(info));
        QVERIFY(store->saveEncryptedValue("recent", "value-in-clear"));
        QVERIFY(store->setString("companykeyJson-learner", R"({"companyId":7})"));
        store->release();
        files->release();
        // The store's files, its write-ahead log with its writes among them.
        const QDir folder(vn::UtilPath::appDataPath(false));
        // Checked while the kernel is still up, since SQLite normally deletes the -wal and -shm
        // files when the last connection closes.
        for (const char *file : { "kernel.db", "kernel.db-wal", "kernel.db-shm" })
            QVERIFY2(OutsideFixture::isOwnerOnly(folder.filePath(file)), file);
    }
    // After the restart nothing is left in the old kernel's objects, so what is read below must
    // have come from disk and been opened with the key kept there.
    vn::UtilVnBase::uninit();
    vn::UtilVnBase::init();

    IFileModule *files = vn::UtilVnBase::getFileModule();
    IUserStore *store = files->getUserStore();
    // A fresh structure, so that the matching fields can only have been filled by loadAccount.
    tAccountInfo loaded;
    QVERIFY(store->loadAccount(42, loaded));
    QCOMPARE(QByteArray(loaded.password), QByteArray("pass-in-clear"));
    QCOMPARE(QByteArray(loaded.accessToken), QByteArray("token-in-clear"));
    QCOMPARE(int(loaded.flag1), 3);
    QCOMPARE(store->getAccountCount(), 1);
    QCOMPARE(store->loadEncryptedValue("recent"), QByteArray("value-in-clear"));
    QCOMPARE(store->getString("companykeyJson-learner"), QByteArray(R"({"companyId":7})"));
    QVERIFY(!store->loadAccount(43, loaded));
    store->release();
    files->release();

    const QDir folder(vn::UtilPath::appDataPath(false));
    const QByteArray database = storedBytes();
    // Without this the search below would also pass on files that could not be read, as readAll
    // gives nothing for them.
    QVERIFY(!database.isEmpty());
    for (const char *secret : { "pass-in-clear", "token-in-clear", "value-in-clear" })
        QVERIFY2(!database.contains(secret), secret);
    QVERIFY(OutsideFixture::isOwnerOnly(folder.filePath("kernel.key")));
    QCOMPARE(readAll(folder.filePath("kernel.key")).size(), 32);
    // No temporary or set-aside copy of the key, such as kernel.key with a further suffix, may
    // stay behind.
    QCOMPARE(folder.entryList({ "kernel.key.*" }, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A key file that cannot be used is left as it is, and the store keeps nothing rather than
// seal under a key that would not open again.
void KernelStoresTest::keyFileOfAnotherShapeLeavesTheStoreClosed_data()
{
    // The word "folder" is a marker for the test and not file content. The other rows are written
    // as they are: 16 bytes is half the length of a usable key, and the last row makes a file of
    // length 0.
    QTest::addColumn<QByteArray>("shape");
    QTest::newRow("a folder") << QByteArray("folder");
    QTest::newRow("cut short") << QByteArray(16, 'k');
    QTest::newRow("empty") << QByteArray();
}

void KernelStoresTest::keyFileOfAnotherShapeLeavesTheStoreClosed()
{
    QFETCH(QByteArray, shape);
    // The kernel that init started is stopped first, so that the next one meets the replaced key
    // when it starts.
    vn::UtilVnBase::uninit();
    const QDir folder(vn::UtilPath::appDataPath(true));
    const QString key = folder.filePath("kernel.key");
    QFile::remove(key);
    if (shape == "folder") {
        QVERIFY(folder.mkdir("kernel.key"));
    } else {
        QFile file(key);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(shape);
    }
    vn::UtilVnBase::init();

    IFileModule *files = vn::UtilVnBase::getFileModule();
    IUserStore *store = files->getUserStore();
    tAccountInfo info;
    std::strcpy(info.account, "learner");
    info.userId = 42;
    // Both ways of saving must report failure, the whole account as well as the single value.
    QVERIFY(!store->saveAccount(info));
    QVERIFY(!store->saveEncryptedValue("recent", "value"));
    store->release();
    files->release();
    // The key must be exactly what the test put there: neither replaced by a new one nor filled up
    // to full length.
    if (shape == "folder")
        QVERIFY(QFileInfo(key).isDir());
    else
        QCOMPARE(readAll(key), shape);
    QCOMPARE(folder.entryList({ "kernel.key.*" }, QDir::AllEntries | QDir::Hidden), QStringList());
}

// Passwords are kept per proxy type: the one set for type 2 comes back for 2, while type 5, never
// set, gives an empty one.
void KernelStoresTest::proxyPasswordIsSealed()
{
    IGlobalStore *global = Util::Data::getFileModuleGlobal();
    QVERIFY(global);
    global->setProxyType(2);
    global->setProxyPassword(2, "proxy-secret");
    QCOMPARE(global->getProxyPassword(2), QByteArray("proxy-secret"));
    QCOMPARE(global->getProxyType(), 2);
    QVERIFY(global->getProxyPassword(5).isEmpty());
    global->release();
    QVERIFY(!storedBytes().contains("proxy-secret"));
}

// Three checks run in a row: a tampered package is refused ("0 0"), the genuine one is taken as
// new ("1 1"), and the same one again is fine but unchanged ("1 0").
void KernelStoresTest::packageIsKeptOnlyWhenItsSignatureChecks()
{
    const QByteArray page = "<html>signed page</html>";
    m_services->setLoginPage(page);
    IH5OfflinePkg *offline = vn::UtilVnBase::getH5OfflinePkg();
    PackageObserver observer;
    offline->addObserver(&observer);
    const QString folder = vn::UtilPath::h5Downloadpath(true);
    offline->init(0, folder.toUtf8(), m_server->url("/login/package").toEncoded(), "d", "2.0.19.4",
                  "12");
    QSignalSpy spy(&observer, &PackageObserver::called);
    const QStringList expected { "0 0", "1 1", "1 0" };
    for (int i = 0; i < expected.size(); ++i) {
        m_services->setPackageTampered(i == 0);
        offline->checkUpdate(3);
        // The spy's wait counts only signals that arrive during the wait, so the answer has to
        // come through the event loop and not from within checkUpdate.
        QVERIFY(spy.wait(3000));
        QCOMPARE(observer.updates.last(), expected.at(i));
        // After the refused package there must be no page at all, not even a path to the bad one.
        if (i == 0)
            QVERIFY(offline->getPagePath().isEmpty());
    }
    const QByteArray path = offline->getPagePath();
    QCOMPARE(readAll(QString::fromUtf8(path)), page);

    // A kept page changed on disk is not given any more.
    QFile kept(QString::fromUtf8(path));
    // Opening for writing alone empties the file first, so the page is wholly replaced. The next
    // getPagePath has to notice this without another checkUpdate.
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("<html>changed page</html>");
    kept.close();
    QVERIFY(offline->getPagePath().isEmpty());
    offline->removeObserver(&observer);
    offline->release();
}

void KernelStoresTest::proxyTestConnectsThroughConnect_data()
{
    QTest::addColumn<ScriptedReply>("proxyReply");
    QTest::addColumn<int>("result");

    // A proxy that accepts keeps the connection open as a tunnel, hence the KeepAlive ending. A
    // 403 answer must end in -1.
    QTest::newRow("established") << ScriptedReply::rawBytes(
        "HTTP/1.1 200 Connection established\r\n\r\n", ScriptedReply::Ending::KeepAlive)
                                 << 0;
    QTest::newRow("refused") << ScriptedReply::text("no", 403) << -1;
}

void KernelStoresTest::proxyTestConnectsThroughConnect()
{
    QFETCH(ScriptedReply, proxyReply);
    QFETCH(int, result);
    m_server->setFallback([&](const RecordedRequest &) { return proxyReply; });
    IMessageNetseting *net = vn::UtilVnBase::getMessageNetseting();
    ProxyObserver observer;
    net->addObserver(&observer);
    // The school server plays the proxy, so its port is given as the proxy's. The 0 here says only
    // that the test has begun; its outcome comes later through OnTest.
    QCOMPARE(net->testProxy(2, "https://login.school.test/x", 4123, "127.0.0.1", m_server->port(),
                            "user", "pw"),
             0);
    QSignalSpy spy(&observer, &ProxyObserver::called);
    QVERIFY(spy.wait(3000));
    QCOMPARE(observer.results, QList<int> { result });
    const RecordedRequest connect = m_server->requests().value(0);
    QCOMPARE(connect.method, QByteArray("CONNECT"));
    QVERIFY(connect.path.contains("login.school.test:4123"));
    // Type 0 is turned down at once by the return value.
    QCOMPARE(net->testProxy(0, "login.school.test", 4123, "127.0.0.1", 1, "", ""), -1);
    net->removeObserver(&observer);
    net->release();
}

// Id 0 is refused, and adding an id again gives back the object already there. Schools are listed
// in the order they were added, so 7 comes before 3.
void KernelStoresTest::schoolStoreKeepsOrderAndItsCurrentSchool()
{
    IDataCenter *schools = vn::UtilVnBase::getDataCenter();
    QVERIFY(!schools->addCompany(0, 1));
    ICompany *first = schools->addCompany(7, 1);
    first->setName("Seven");
    QCOMPARE(schools->addCompany(7, 0), first);
    schools->addCompany(3, 1);
    ICompany *listed[4] = {};
    QCOMPARE(schools->getCompanies(listed, 4), 2);
    QCOMPARE(listed[0]->getId(), 7u);
    QCOMPARE(listed[1]->getId(), 3u);
    schools->setCurrentCompany(7);
    QCOMPARE(schools->getCurrentCompany(), first);
    // Choosing an unknown id does not keep the former choice: school 7 was current, and after 99
    // there is none.
    schools->setCurrentCompany(99);
    QVERIFY(!schools->getCurrentCompany());
    // A known school is made current again first, so that the empty result after clearCompanies is
    // due to the clearing.
    schools->setCurrentCompany(3);
    schools->clearCompanies();
    QVERIFY(!schools->getCurrentCompany());
    QCOMPARE(schools->getCompanyCount(), 0);
    schools->release();
}

namespace {

class NamedRow : public CommonTreeViewItem
{
public:
    explicit NamedRow(const QString &name)
        : name(name)
    {
    }
    QWidget *createItemWidget(QWidget *parent) override { return new QLabel(name, parent); }
    QString name;
};

} // namespace

void KernelStoresTest::treeViewPutsTopRowsFirstAndReportsDoubleClicks()
{
    CommonTreeView view;
    // The rows go in as second, current, third, and end up as current, second, third, because the
    // middle call inserts at the top. Its last argument also makes that row the current one.
    view.insertItem(new NamedRow("second"), CommonTreeView::RootParent, CommonTreeView::AtEnd,
                    false);
    view.insertItem(new NamedRow("current"), CommonTreeView::RootParent, CommonTreeView::AtTop,
                    true);
    view.insertItem(new NamedRow("third"), CommonTreeView::RootParent, CommonTreeView::AtEnd,
                    false);
    QCOMPARE(static_cast<NamedRow *>(view.treeItem(0))->name, QString("current"));
    QCOMPARE(static_cast<NamedRow *>(view.treeItem(2))->name, QString("third"));
    QCOMPARE(view.currentRow(), 0);
    qRegisterMetaType<CommonTreeViewItem *>();
    QSignalSpy clicked(&view, &CommonTreeView::onTreeViewItemDBClicked);
    // Emits the list's own signal in place of a mouse event. Row 1 is "second", and the view has
    // to pass on that row's object.
    emit view.itemDoubleClicked(view.item(1));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(static_cast<NamedRow *>(clicked.first().first().value<CommonTreeViewItem *>())->name,
             QString("second"));
}

void KernelStoresTest::messageBoxAnswersBySignalAndFreesItself_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("no") << "no" << false;
}

void KernelStoresTest::messageBoxAnswersBySignalAndFreesItself()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QWidget parent;
    parent.show();
    // Made on the heap because the box deletes itself; the QPointer turns null when that happens.
    QPointer<CommonMessageBox> box = new CommonMessageBox(&parent, 2);
    QSignalSpy yesSpy(box.data(), &CommonMessageBox::onEndByClickedYes);
    QSignalSpy noSpy(box.data(), &CommonMessageBox::onEndByClickedNo);
    box->setText("Sure?");
    box->showModal();
    // Reached while the box is still open, so showModal must return at once and not wait for an
    // answer.
    QVERIFY(box->isVisible());
    // The column's text is the object name of the button. click() emits directly, so the two
    // counts can be read right after it.
    box->findChild<QPushButton *>(button)->click();
    QCOMPARE(yesSpy.count(), yes ? 1 : 0);
    QCOMPARE(noSpy.count(), yes ? 0 : 1);
    // The box goes only after control is back in the event loop, so its end is polled for and not
    // checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), 2000);
}

QTEST_MAIN(KernelStoresTest)
#include "tst_kernel_stores.moc"
