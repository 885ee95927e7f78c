// The web view under a real engine: its profiles, the header and cookies the school service
// sees, the load guards, new windows and feature permissions.
#include "outsidefixture.h"
#include "schoolserver.h"
#include "selfsignedcertificate.h"
#include "utilpath.h"
#include "webenginetest.h"
#include "webviewpc.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// Sets the type that makes the engine parse the body as a page and run its scripts.
ScriptedReply html(const QByteArray &body)
{
    return ScriptedReply::text(body).withHeader("Content-Type", "text/html; charset=utf-8");
}

// Loading this page causes two further requests, for the image and the script, so the tests can
// check more than the main request. The inline script stores 'none' when it sees no cookie,
// because waitForText takes an empty string to mean that the answer is not there yet.
const QByteArray kPage = R"(<!DOCTYPE html><html><body><img src="/pixel.png">
<script src="/script.js"></script><script>window.cookieSeen = document.cookie || 'none';</script>
</body></html>)";

// The answer arrives through a promise, possibly after the load has finished, so the page keeps it
// in window.permission for the test to poll.
const QByteArray kPermissionPage = R"(<!DOCTYPE html><html><body><script>
Notification.requestPermission().then(function (p) { window.permission = p; });
</script></body></html>)";

} // namespace

// One plain and one TLS server run for the whole test, and each test makes views of its own. The
// request logs are emptied before every test row and the settings are put back after it, so rows
// do not see each other's traffic or changes.
class WebViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void profilesAreNumberedAndShareOneFolder();
    void defaultProfileOwnsItsOneInterceptor();
    void everyRequestCarriesTheClientHeader();
    void seedCookiesReachEveryDomain_data();
    void seedCookiesReachEveryDomain();
    void aUrlStillLoadingIsNotLoadedAgain();
    void failedLoadWaitsForAnother_data();
    void failedLoadWaitsForAnother();
    void newWindowBecomesAJumpLink();
    void permissions_data();
    void permissions();

private:
    std::unique_ptr<WebviewPC> makeView(const QMap<QByteArray, QByteArray> &cookies = {});
    void loadAndWait(WebviewPC *view, const QUrl &url, bool expected = true);
    QUrl at(const QString &host, const QString &path, bool tls = false) const;
    QList<RecordedRequest> requestsFor(const QByteArray &path, bool tls = false) const;

    std::unique_ptr<OutsideFixture> m_fixture;
    // The settings every test starts from. A test that needs others changes a copy, and cleanup
    // writes this map again.
    QMap<QString, QString> m_settings;
    // Both servers are children of the test object, which deletes them.
    SchoolServer *m_http = nullptr;
    SchoolServer *m_tls = nullptr;
};

void WebViewTest::initTestCase()
{
    m_fixture = std::make_unique<OutsideFixture>();
    m_http = new SchoolServer(this);
    m_tls = new SchoolServer(this);
    localschool::SelfSignedCertificate made;
    QString error;
    QVERIFY2(made.make(&error), qPrintable(error));
    QVERIFY(m_http->listen());
    QVERIFY(m_tls->listenTls(made.certificate, made.key));
    // Both servers answer the same basic paths, so a test can choose HTTP or TLS without changing
    // the page it loads.
    for (SchoolServer *server : { m_http, m_tls }) {
        server->route("/page", [](const RecordedRequest &) { return html(kPage); });
        server->route("/pixel.png", [](const RecordedRequest &) {
            return ScriptedReply::text("GIF89a").withHeader("Content-Type", "image/gif");
        });
        server->route("/script.js", [](const RecordedRequest &) {
            return ScriptedReply::text("window.scriptRan = 1;")
                .withHeader("Content-Type", "text/javascript");
        });
        server->route("/perm", [](const RecordedRequest &) { return html(kPermissionPage); });
    }
    // Holding the reply for 1.5 seconds keeps the load open while the same URL is asked for again.
    m_http->route("/slow", [](const RecordedRequest &) {
        ScriptedReply reply = html(kPage);
        reply.delayMs = 1500;
        return reply;
    });
    m_http->route("/drop", [](const RecordedRequest &) { return ScriptedReply::drop(); });
    // The handler runs long after this function has returned, so it holds its own copy of the
    // address.
    const QByteArray target = at("www.school.varnuk.test", "/target").toEncoded();
    m_http->route("/popup", [target](const RecordedRequest &) {
        return html("<!DOCTYPE html><html><body><script>window.open('" + target
                    + "');</script></body></html>");
    });
    // The grace period of 1500 ms has to stay below the 2000 ms that failedLoadWaitsForAnother
    // waits for a late report. Raising it beyond that would let the late report go unnoticed.
    m_settings = { { "app/cookieDomains", ".school.varnuk.test,.other.varnuk.test" },
                   { "app/makerCookieDomains", ".maker.varnuk.test" },
                   { "web/allowPlainHttp", "1" },
                   { "web/failureGraceMs", "1500" },
                   { "web/permissionDelayMs", "50" } };
    m_fixture->writeSettings(m_settings);
}

void WebViewTest::init()
{
    m_http->clearRequests();
    m_tls->clearRequests();
}

void WebViewTest::cleanup()
{
    m_fixture->writeSettings(m_settings);
}

QUrl WebViewTest::at(const QString &host, const QString &path, bool tls) const
{
    QUrl url((tls ? m_tls : m_http)->url(path));
    url.setHost(host);
    return url;
}

// Keeps the order of the server's log, so first() on the result is the earliest request for the
// path.
QList<RecordedRequest> WebViewTest::requestsFor(const QByteArray &path, bool tls) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : (tls ? m_tls : m_http)->requests()) {
        if (request.path == path)
            found << request;
    }
    return found;
}

std::unique_ptr<WebviewPC> WebViewTest::makeView(const QMap<QByteArray, QByteArray> &cookies)
{
    auto view = std::make_unique<WebviewPC>();
    view->resize(400, 300);
    view->show();
    // The second argument asks for a profile of the view's own. Tests that pass false get the
    // default profile, which all such views share.
    view->initWebView(false, true, cookies, QStringLiteral("window.clientInfo = 1;"));
    return view;
}

void WebViewTest::loadAndWait(WebviewPC *view, const QUrl &url, bool expected)
{
    // The spy is set up before the load starts so that the signal cannot be missed. It watches the
    // view's own loadFinished, which may come later than the engine's signal of the same name.
    QSignalSpy finished(view, &WebviewPC::loadFinished);
    view->load(url);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), expected);
}

// The names depend on how many views the process has set up before, so this has to stay the first
// test that makes one. Qt Test runs the slots in the order of their declaration. The shared view
// takes number 2 although it uses the default profile, hence ks_1 and then ks_3.
void WebViewTest::profilesAreNumberedAndShareOneFolder()
{
    const auto first = makeView();
    WebviewPC shared;
    shared.initWebView(false, false, {}, QString());
    const auto third = makeView();
    QCOMPARE(first->page()->profile()->storageName(), QString("ks_1"));
    QCOMPARE(third->page()->profile()->storageName(), QString("ks_3"));
    QVERIFY(shared.page()->profile()->isOffTheRecord() == false);

    // One folder of the cookie folder, which shutdown empties, for every profile of the run;
    // each own profile in a folder of its own there, so none locks another's stores.
    const QString folder = shared.page()->profile()->persistentStoragePath();
    QCOMPARE(QFileInfo(folder).absolutePath(), QDir(vn::UtilPath::cookiePath(false)).path());
    QVERIFY(QFileInfo(folder).fileName().contains(QRegularExpression("^[0-9a-f]{10}$")));
    QCOMPARE(first->page()->profile()->persistentStoragePath(), folder + "/ks_1");
    QCOMPARE(third->page()->profile()->persistentStoragePath(), folder + "/ks_3");
}

// The profile does not own its interceptor, and the default one outlives every view: unless it
// holds the interceptor, nothing ever frees it.
void WebViewTest::defaultProfileOwnsItsOneInterceptor()
{
    // Two views are set up on the default profile one after the other. The second must find the
    // interceptor already there, or the count below would be 2.
    for (int i = 0; i < 2; ++i) {
        WebviewPC shared;
        shared.initWebView(false, false, {}, QString());
    }
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    QCOMPARE(profile->findChildren<QWebEngineUrlRequestInterceptor *>().size(), 1);
}

void WebViewTest::everyRequestCarriesTheClientHeader()
{
    const auto view = makeView();
    loadAndWait(view.get(), at("www.school.varnuk.test", "/page"));
    QCOMPARE(webtest::waitForText(view->page(), "String(window.scriptRan || '')"), QString("1"));
    // The image is fetched independently of the script, so its request may be logged later.
    // Without this wait the log could still be short of the three requests checked below.
    QTRY_VERIFY(!requestsFor("/pixel.png").isEmpty());

    // The system version differs between machines and is read at run time. The rest of the header
    // is fixed and has to match byte for byte.
    const QByteArray header
        = "VNClient 1.0/mac/" + QSysInfo::productVersion().toLocal8Bit() + "/2.0.19.4/qt";
    const QList<RecordedRequest> seen = m_http->requests();
    // Page, script and image make three. More are allowed, since the engine may send requests of
    // its own, and those must carry the header as well.
    QVERIFY(seen.size() >= 3);
    for (const RecordedRequest &request : seen) {
        QCOMPARE(request.header("VNUserAgent"), header);
        QVERIFY(request.header("User-Agent").endsWith(" VNMAC/2.0.19.4"));
        // Setting up a view adds the suffix to the User-Agent, and it must not be there twice.
        QCOMPARE(request.header("User-Agent").count("VNMAC"), 1);
    }
}

void WebViewTest::seedCookiesReachEveryDomain_data()
{
    QTest::addColumn<bool>("plainHttp");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("listed domain")
        << true << "www.school.varnuk.test" << false << QByteArray("a=1; c=3");
    QTest::newRow("the domain itself")
        << true << "other.varnuk.test" << false << QByteArray("a=1; c=3");
    QTest::newRow("extra domain") << true << "extra.varnuk.test" << false << QByteArray("a=1; c=3");
    QTest::newRow("sub-domain of an extra domain")
        << true << "sub.extra.varnuk.test" << false << QByteArray("a=1; c=3");
    // Maker domains get no seed cookies, although permissions_data expects them to be granted
    // features.
    QTest::newRow("maker domain") << true << "www.maker.varnuk.test" << false << QByteArray();
    QTest::newRow("stranger") << true << "stranger.varnuk.test" << false << QByteArray();
    // With plain HTTP not allowed, the same host gets no cookies over HTTP but gets both over TLS,
    // as the next row shows.
    QTest::newRow("secure, over plain HTTP")
        << false << "www.school.varnuk.test" << false << QByteArray();
    QTest::newRow("secure, over TLS")
        << false << "www.school.varnuk.test" << true << QByteArray("a=1; c=3");
}

void WebViewTest::seedCookiesReachEveryDomain()
{
    QFETCH(bool, plainHttp);
    QFETCH(QString, host);
    QFETCH(bool, tls);
    QFETCH(QByteArray, expected);
    // The row's value has to be in the settings before the view is made, since the view sets up
    // its cookies under it.
    QMap<QString, QString> settings = m_settings;
    settings.insert("web/allowPlainHttp", plainHttp ? "1" : "0");
    m_fixture->writeSettings(settings);

    // The cookie with the empty value is expected to be left out, so the header reads "a=1; c=3"
    // without b.
    const auto view = makeView({ { "a", "1" }, { "b", "" }, { "c", "3" } });
    QList<QString> extra { "extra.varnuk.test" };
    view->setExtraDomains(extra);
    loadAndWait(view.get(), at(host, "/page", tls));
    // Besides letting the image arrive, this makes sure that first() below is not called on an
    // empty list.
    QTRY_VERIFY(!requestsFor("/pixel.png", tls).isEmpty());
    for (const QByteArray &path : { QByteArray("/page"), QByteArray("/pixel.png") })
        QCOMPARE(requestsFor(path, tls).first().header("Cookie"), expected);
    // No script of the page reads them.
    QCOMPARE(webtest::waitForText(view->page(), "window.cookieSeen"), QString("none"));
}

void WebViewTest::aUrlStillLoadingIsNotLoadedAgain()
{
    const auto view = makeView();
    QSignalSpy finished(view.get(), &WebviewPC::loadFinished);
    const QUrl slow = at("www.school.varnuk.test", "/slow");
    view->load(slow);
    // The first load is still waiting for its delayed reply, so this call must not lead to a
    // second request.
    view->load(slow);
    QVERIFY(finished.wait(20000));
    QCOMPARE(requestsFor("/slow").size(), 1);
    // Once the engine has reported the end, the same URL loads again.
    view->load(slow);
    QVERIFY(finished.wait(20000));
    QCOMPARE(requestsFor("/slow").size(), 2);
}

void WebViewTest::failedLoadWaitsForAnother_data()
{
    QTest::addColumn<bool>("another");
    // The values the view's loadFinished carries, in order. A lone failure is reported once as
    // false. When another load follows in time, only its true is reported and the failure is never
    // seen.
    QTest::addColumn<QVariantList>("reports");
    QTest::newRow("alone") << false << QVariantList { false };
    QTest::newRow("another load in the grace period") << true << QVariantList { true };
}

void WebViewTest::failedLoadWaitsForAnother()
{
    QFETCH(bool, another);
    QFETCH(QVariantList, reports);
    const auto view = makeView();
    QSignalSpy finished(view.get(), &WebviewPC::loadFinished);
    // Same name, different signal: this one belongs to the base class and tells of the failure at
    // once, while the view holds its own report back for the grace period.
    QSignalSpy engineFinished(view.get(), &QWebEngineView::loadFinished);
    view->load(at("www.school.varnuk.test", "/drop"));
    QVERIFY(engineFinished.wait(20000));
    QCOMPARE(engineFinished.first().first().toBool(), false);
    QVERIFY(finished.isEmpty());
    if (another)
        view->load(at("www.school.varnuk.test", "/page"));
    QVERIFY(finished.wait(20000));
    // Nothing more comes once the grace period is over.
    QVERIFY(!finished.wait(2000));
    QVariantList seen;
    for (const QList<QVariant> &report : finished)
        seen << report.first();
    QCOMPARE(seen, reports);
}

void WebViewTest::newWindowBecomesAJumpLink()
{
    const auto view = makeView();
    QSignalSpy jumps(view.get(), &WebviewPC::openJumpUrl);
    // Counted before the load, so that a window opened by the page and left behind shows up as a
    // difference at the end.
    const int windows = QApplication::topLevelWidgets().size();
    view->load(at("www.school.varnuk.test", "/popup"));
    QVERIFY(jumps.wait(20000));
    QCOMPARE(jumps.first().first().toString(), at("www.school.varnuk.test", "/target").toString());
    // A view may exist for a moment to learn the address the page wants to open. It is removed
    // through the event loop, so the check has to be repeated until it is gone.
    QTRY_VERIFY(view->findChildren<QWebEngineView *>().isEmpty());
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    // Checked last, after the event loop has run again, so that a second signal for the same
    // window would be counted.
    QCOMPARE(jumps.size(), 1);
}

void WebViewTest::permissions_data()
{
    // Pages over TLS: the engine itself refuses these features to plain HTTP.
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("answer");
    QTest::newRow("sub-domain of a listed domain") << "a.school.varnuk.test"
                                                   << "granted";
    // The list entry is ".maker.varnuk.test" with a leading dot, and it must cover the bare domain
    // as well as its sub-domains.
    QTest::newRow("maker domain itself") << "maker.varnuk.test"
                                         << "granted";
    QTest::newRow("stranger") << "stranger.varnuk.test"
                              << "denied";
}

void WebViewTest::permissions()
{
    QFETCH(QString, host);
    QFETCH(QString, answer);
    const auto view = makeView();
    loadAndWait(view.get(), at(host, "/perm", true));
    // The answer is given after the configured delay, so it may not be there when the load ends
    // and is polled for.
    QCOMPARE(webtest::waitForText(view->page(), "window.permission || ''"), answer);
}

// The TLS server uses a certificate made in initTestCase that no authority has signed, so the
// engine is told to accept it.
WEB_TEST_MAIN(WebViewTest, "--ignore-certificate-errors")
#include "tst_webview.moc"
