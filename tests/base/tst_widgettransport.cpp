// The verifiable widget's start-up against the local widget store: what each step sends,
// that the flow reaches the entry page, and that every failing step ends in loadError.
#include "requesttransport.h"
#include "schoolserver.h"
#include "task.h"
#include "widgetstore.h"
#include "widgettransport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using kivqbase::RequestTransport;
using kivqbase::WidgetTransport;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

// Lets a whole scripted reply be a column of the failure table.
Q_DECLARE_METATYPE(localschool::ScriptedReply)

class WidgetTransportTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test and around each row of a table, so no
    // replaced route or recorded request carries over from one row to the next.
    void init();
    void cleanup();
    void reachesTheEntryPage();
    void failingStepGivesLoadError_data();
    void failingStepGivesLoadError();
    void noTransportGivesLoadError();
    void restartDropsTheRunningFlow();

private:
    WidgetTransport *startUp(const QString &widgetKey, QObject *parent);

    // These three are made in init() and deleted in cleanup(); a test may use them but must not
    // keep them.
    localschool::SchoolServer *m_server = nullptr;
    localschool::WidgetStore *m_store = nullptr;
    RequestTransport *m_transport = nullptr;
};

void WidgetTransportTest::init()
{
    m_server = new localschool::SchoolServer;
    // The server listens before the store's address is read for the settings below.
    QVERIFY(m_server->listen());
    m_store = new localschool::WidgetStore(m_server, "/widgets/");
    m_store->addWidget("quiz-1", "http://127.0.0.1/quiz/index.html");
    m_transport = new RequestTransport(2);
    kivqbase::ServiceSettings settings;
    // The store and the authentication service share one address here, so a single server records
    // all requests of the flow in their order.
    settings.widgetStoreUrl = m_store->baseUrl().toString();
    settings.widgetAuthUrl = m_store->baseUrl().toString();
    m_transport->setSettings(settings);
}

void WidgetTransportTest::cleanup()
{
    // Taken down in the reverse of the order they were made: the store was built on the server and
    // has to go before it.
    delete m_transport;
    delete m_store;
    delete m_server;
}

WidgetTransport *WidgetTransportTest::startUp(const QString &widgetKey, QObject *parent)
{
    // The expiry time lies one hour ahead, 3600000 ms, so it cannot run out during a test.
    auto *flow = new WidgetTransport(m_transport, "ann", "vn", widgetKey, 1,
                                     QDateTime::currentMSecsSinceEpoch() + 3600000, parent);
    flow->setInfomation("player.widgets", "0.1.0", "");
    return flow;
}

void WidgetTransportTest::reachesTheEntryPage()
{
    // The owner deletes the flow when the test function ends, which is before cleanup() deletes
    // the transport that the flow was given.
    QObject owner;
    WidgetTransport *flow = startUp("quiz-1", &owner);
    QSignalSpy page(flow, &WidgetTransport::entryPageResponse);
    QSignalSpy error(flow, &WidgetTransport::loadError);
    flow->getEntryPage();
    // The steps run in the event loop, so the test keeps it turning until the answer arrives or
    // the time is up.
    QTRY_COMPARE(page.size(), 1);
    QCOMPARE(page.first().first().toString(), QString("http://127.0.0.1/quiz/index.html"));
    QCOMPARE(error.size(), 0);

    const QList<RecordedRequest> sent = m_server->requests();
    // One request for each step: auth object, cookie, widget key, entry page. The positions used
    // below follow this order.
    QCOMPARE(sent.size(), 4);
    const QJsonObject auth = QJsonDocument::fromJson(sent.at(0).body).object();
    QCOMPARE(sent.at(0).method, QByteArray("POST"));
    // The whole object is compared, so an extra or missing field fails too, as does a uid sent as
    // text.
    QCOMPARE(auth.value("authObj").toObject(),
             (QJsonObject { { "userName", "ann" }, { "userDomain", "vn" }, { "uid", 1 } }));
    QVERIFY(auth.value("expire").toDouble() > QDateTime::currentMSecsSinceEpoch());
    // The first request goes out without the widget cookie; the third and fourth must carry it,
    // which shows that the flow keeps it between steps.
    QVERIFY(!sent.at(0).header("Cookie").contains("widget_auth"));
    const QJsonObject key = QJsonDocument::fromJson(sent.at(2).body).object();
    QCOMPARE(key.value("widgetKey").toString(), QString("quiz-1"));
    QCOMPARE(key.value("packageName").toString(), QString("player.widgets"));
    QCOMPARE(key.value("packageVersion").toString(), QString("0.1.0"));
    QVERIFY(sent.at(2).header("Cookie").contains("widget_auth=cookie-2"));
    QCOMPARE(sent.at(3).method, QByteArray("GET"));
    QCOMPARE(sent.at(3).path, QByteArray("/widgets/v1/instance/entry_page"));
    QVERIFY(sent.at(3).header("Cookie").contains("widget_auth=cookie-2"));
}

void WidgetTransportTest::failingStepGivesLoadError_data()
{
    // The reply replaces the store's own answer at path. An empty path replaces nothing, and
    // lastStep is the path after which no further request may be sent.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("widgetKey");
    QTest::addColumn<QByteArray>("lastStep");

    const QByteArray auth = "/widgets/v1/auth/obj";
    const QByteArray cookie = "/widgets/v1/auth/cookie";
    const QByteArray key = "/widgets/v1/instance/widget_key";
    const QByteArray entry = "/widgets/v1/instance/entry_page";
    const ScriptedReply refused = ScriptedReply::json(R"({"status":40300,"message":"no"})");
    // Reports success but carries none of the data a step needs. Status 0 alone must therefore not
    // let the flow go on.
    const ScriptedReply empty = ScriptedReply::json(R"({"status":0,"data":{}})");

    QTest::newRow("auth object refused") << auth << refused << "quiz-1" << auth;
    QTest::newRow("no token") << auth << empty << "quiz-1" << auth;
    QTest::newRow("auth service down")
        << auth << ScriptedReply::text("down", 503) << "quiz-1" << auth;
    QTest::newRow("cookie refused") << cookie << refused << "quiz-1" << cookie;
    QTest::newRow("no cookie set") << cookie << empty << "quiz-1" << cookie;
    QTest::newRow("connection dropped") << cookie << ScriptedReply::drop() << "quiz-1" << cookie;
    // No route is replaced: the store knows only quiz-1, so its own answer to the key "nothing"
    // ends the flow at the widget key step.
    QTest::newRow("unknown widget") << QByteArray() << ScriptedReply() << "nothing" << key;
    QTest::newRow("no widget key") << key << empty << "quiz-1" << key;
    QTest::newRow("entry page refused") << entry << refused << "quiz-1" << entry;
    // Here the field is present but empty, which must count as a failure just like a missing one.
    QTest::newRow("empty entry page")
        << entry << ScriptedReply::json(R"({"status":0,"data":{"entry_page":""}})") << "quiz-1"
        << entry;
    QTest::newRow("entry page not JSON")
        << entry << ScriptedReply::text("<html>") << "quiz-1" << entry;
}

void WidgetTransportTest::failingStepGivesLoadError()
{
    QFETCH(QByteArray, path);
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, widgetKey);
    QFETCH(QByteArray, lastStep);

    // Only this one path answers differently. The steps before it still succeed, so the flow
    // really gets as far as the step under test.
    if (!path.isEmpty())
        m_server->route(path, [reply](const RecordedRequest &) { return reply; });
    QObject owner;
    WidgetTransport *flow = startUp(widgetKey, &owner);
    QSignalSpy page(flow, &WidgetTransport::entryPageResponse);
    QSignalSpy error(flow, &WidgetTransport::loadError);
    flow->getEntryPage();
    QTRY_COMPARE(error.size(), 1);
    // A step sent after the failure would still be under way here.
    QTRY_VERIFY(m_transport->findChildren<kivqbase::Task *>().isEmpty());
    // Delivers what is still queued, so that a second loadError or a late entry page would be
    // counted by the checks below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_server->requests().last().path, lastStep);
    QCOMPARE(error.size(), 1);
    QCOMPARE(page.size(), 0);
}

void WidgetTransportTest::noTransportGivesLoadError()
{
    WidgetTransport flow(nullptr, "ann", "vn", "quiz-1", 1, 0);
    QSignalSpy error(&flow, &WidgetTransport::loadError);
    flow.getEntryPage();
    // The error must not come from inside getEntryPage() but later, from the event loop, so a
    // caller can finish its own work before its handler runs.
    QCOMPARE(error.size(), 0);
    QTRY_COMPARE(error.size(), 1);
}

void WidgetTransportTest::restartDropsTheRunningFlow()
{
    m_server->route("/widgets/v1/auth/obj", [](const RecordedRequest &) {
        ScriptedReply slow = ScriptedReply::json(R"({"status":0,"data":{"token":"late"}})");
        // The delay keeps the first answer outstanding long enough for the second getEntryPage()
        // to come in between.
        slow.delayMs = 300;
        return slow;
    });
    QObject owner;
    WidgetTransport *flow = startUp("quiz-1", &owner);
    QSignalSpy error(flow, &WidgetTransport::loadError);
    flow->getEntryPage();
    // The first run must have reached the server before the restart; otherwise there would be no
    // running flow to drop.
    QTRY_COMPARE(m_server->requests().size(), 1);
    flow->getEntryPage();
    // Only the second run goes on: its unknown token fails once, at the cookie step. The first
    // run's late answer came before the second's: had it gone on, its next step would still
    // be under way.
    QTRY_COMPARE(error.size(), 1);
    QTRY_VERIFY(m_transport->findChildren<kivqbase::Task *>().isEmpty());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(error.size(), 1);
    // Two auth requests, one for each run, and one cookie request from the second. A first run
    // that had gone on would have added a fourth.
    QCOMPARE(m_server->requests().size(), 3);
}

QTEST_MAIN(WidgetTransportTest)
#include "tst_widgettransport.moc"
