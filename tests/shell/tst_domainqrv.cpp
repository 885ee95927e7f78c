/*
 * Plays DomainQRV against a local HTTP server and checks both ends of the exchange: the request
 * that goes out, and what the reply does to the stored config section. init() writes the server's
 * address into the settings file, starts the kernel and stores a marker section, in that order.
 * The tests then read the server's recorded requests, the journal of kernel calls, or the section
 * in the settings.
 */
#include "outsidefixture.h"

#include "domainqrv.h"
#include "journal.h"
#include "schoolserver.h"
#include "settings.h"
#include "systeminfo.h"
#include "utilvnbase.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// Hears a completion after DomainQRV has: observers are told in the order they were added.
class LaterObserver : public QObject, public CUnknownObject<IHttpKernelObserver>
{
    Q_OBJECT

public:
    // The arguments are ignored, so the completion of whichever request comes first ends the wait.
    // That is enough here because each row sends a single request.
    void OnHttpComplete(unsigned, int, unsigned, int, const char *, int, const char *) override
    {
        emit completed();
    }

signals:
    void completed();
};

// A section unlike any in the replies, and not empty, so that a refused reply can be told from one
// that overwrote or cleared the section.
const QJsonObject kBefore { { "before", 1 } };

} // namespace

class DomainQRVTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneGetWithTheThreeHeaderLines();
    void replyHandsTheSectionOnOrLeavesTheSettings_data();
    void replyHandsTheSectionOnOrLeavesTheSettings();
    void withoutKernelNothingIsSent();

private:
    std::unique_ptr<OutsideFixture> m_fixture;
    std::unique_ptr<SchoolServer> m_server;
};

void DomainQRVTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    m_server = std::make_unique<SchoolServer>();
    QVERIFY(m_server->listen());
    // Without the trailing slash the value ends at the port; the request path is later compared
    // exactly with "/check_updates/config", one slash in front.
    m_fixture->writeSettings(
        { { "services/qrv", m_server->url("/").toString(QUrl::StripTrailingSlash) } });
    vn::UtilVnBase::init();
    Settings::instance()->setQRVConfigSection(kBefore);
    // Cleared last, so the calls made by the set-up don't count as the test's own.
    outside::Journal::clear();
}

void DomainQRVTest::cleanup()
{
    // The kernel ends while the settings, server and fixture still exist; those then go in the
    // reverse of the order init() made them. withoutKernelNothingIsSent() has called uninit()
    // already, so this can be the second call in a row.
    vn::UtilVnBase::uninit();
    Settings::delInstance();
    m_server.reset();
    m_fixture.reset();
}

void DomainQRVTest::oneGetWithTheThreeHeaderLines()
{
    // The fallback answers whatever path is asked for, so a wrong path still arrives and fails at
    // the comparison below.
    m_server->setFallback([](const RecordedRequest &) { return ScriptedReply::json("{}"); });
    DomainQRV qrv;
    qrv.requestQRV();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 5000);
    const RecordedRequest request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/check_updates/config"));
    const QString agent
        = QStringLiteral("VNApp 1.0/IOS/Mac/%1/%2/com.varnuk.mac.kestal/2.0.19.4/Classic/")
              .arg(Util::SystemInfo::getDeviceID(), Util::SystemInfo::getOSVersion());
    QCOMPARE(QString::fromUtf8(request.header("VNUserAgent")), agent);
    QCOMPARE(request.header("VN-Env"), QByteArray("PD"));
    QCOMPARE(request.header("Accept"), QByteArray("application/vnd.varnuk.qrv.pellux-v1+json"));
    // Comparing with a list of one proves two things: the third argument is 65600, and get() was
    // called exactly once.
    QStringList gets;
    for (const outside::JournalEntry &entry : outside::Journal::entries(QStringLiteral("kernel"))) {
        if (entry.call == QLatin1String("IHttpKernel::get"))
            gets << entry.arguments.value(2);
    }
    QCOMPARE(gets, QStringList { "65600" });
}

void DomainQRVTest::replyHandsTheSectionOnOrLeavesTheSettings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ownRequest");
    QTest::addColumn<QJsonObject>("section");

    const QByteArray good = R"({"status":0,"data":{"config":{"domain":"a.example.test"}}})";
    const QJsonObject config { { "domain", "a.example.test" } };
    QTest::newRow("status 0 with a config") << good << 200 << true << config;
    // The same good body as the row above, so only the request id can be the reason for leaving
    // the settings alone.
    QTest::newRow("another request id") << good << 200 << false << kBefore;
    QTest::newRow("http error") << good << 500 << true << kBefore;
    // QJsonValue::toInt() gives 0 for text and for a missing value, the same number as success.
    // This row and "no status" fail if the status is converted without a look at its type.
    QTest::newRow("status is text")
        << QByteArray(R"({"status":"0","data":{"config":{"a":1}}})") << 200 << true << kBefore;
    QTest::newRow("status not 0") << QByteArray(R"({"status":1,"data":{"config":{"a":1}}})") << 200
                                  << true << kBefore;
    QTest::newRow("no status") << QByteArray(R"({"data":{"config":{"a":1}}})") << 200 << true
                               << kBefore;
    QTest::newRow("no data") << QByteArray(R"({"status":0})") << 200 << true << kBefore;
    QTest::newRow("no config") << QByteArray(R"({"status":0,"data":{"other":{}}})") << 200 << true
                               << kBefore;
    // The last two rows differ in kind: this body doesn't parse at all, while "[0]" is valid JSON
    // whose root is no object.
    QTest::newRow("not JSON") << QByteArray("<html>") << 200 << true << kBefore;
    QTest::newRow("an array") << QByteArray("[0]") << 200 << true << kBefore;
}

void DomainQRVTest::replyHandsTheSectionOnOrLeavesTheSettings()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, ownRequest);
    QFETCH(QJsonObject, section);
    m_server->setFallback(
        [body, status](const RecordedRequest &) { return ScriptedReply::json(body, status); });

    // Must be built before the later observer is added: once completed() fires, qrv has already
    // stored or refused the section, and the comparison at the end can't run too early.
    DomainQRV qrv;
    IHttpKernel *http = vn::UtilVnBase::getHttpKernel();
    LaterObserver later;
    http->addObserver(&later);
    QSignalSpy completed(&later, &LaterObserver::completed);
    if (ownRequest)
        qrv.requestQRV();
    else
        http->get(m_server->url("/check_updates/config").toEncoded(), nullptr, 7, 0, 1, 18, nullptr,
                  0, nullptr);
    QVERIFY(completed.wait(5000));
    http->removeObserver(&later);
    http->release();

    QCOMPARE(Settings::instance()->qrvConfigSection(), section);
}

void DomainQRVTest::withoutKernelNothingIsSent()
{
    // Ends the kernel init() started, so requestQRV() finds none. The journal shows that no get()
    // was made, the server that nothing arrived.
    vn::UtilVnBase::uninit();
    DomainQRV qrv;
    qrv.requestQRV();
    for (const outside::JournalEntry &entry : outside::Journal::entries(QStringLiteral("kernel")))
        QVERIFY(entry.call != QLatin1String("IHttpKernel::get"));
    QVERIFY(m_server->requests().isEmpty());
}

QTEST_MAIN(DomainQRVTest)
#include "tst_domainqrv.moc"
