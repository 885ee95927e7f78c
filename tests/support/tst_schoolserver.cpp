/*
 * Drives a scriptable local HTTP server from the client side and checks that each scripted reply,
 * ending or delay shows up on the wire as written. A test hands the server replies by path, by
 * queue or through a fallback, then sends a request, usually with fetch(), which waits in the
 * event loop and returns what the client saw. The script has to be in place before the request
 * goes out. Server and network manager are made anew around each test, so routes, queued replies
 * and recorded requests do not carry over.
 */
#include "schoolserver.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

// QTest columns and signal spies keep their values in QVariants, which can hold these two types
// once they are declared to the meta-type system.
Q_DECLARE_METATYPE(localschool::ScriptedReply)
Q_DECLARE_METATYPE(localschool::RecordedRequest)

namespace {

// What the client had seen when the wait ended. With finished false, the other fields describe a
// reply still in progress. A status of 0 means that no HTTP status line was received.
struct Outcome
{
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    qint64 elapsedMs = 0;
};

// Runs one request through QNetworkAccessManager, giving up after waitMs.
Outcome fetch(QNetworkAccessManager &manager, const QUrl &url, int waitMs = 5000,
              const QByteArray &postBody = QByteArray())
{
    // A null postBody makes this a GET. An empty but non-null one would still be sent as a POST,
    // so leave the argument out when no body is meant.
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // recordsEveryRequest looks for this header on the server's side.
    request.setRawHeader("X-Probe", "1");
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply
        = postBody.isNull() ? manager.get(request) : manager.post(request, postBody);
    // The spy is connected after the request is issued but before the event loop runs again, so
    // the finished signal is still caught.
    QSignalSpy done(reply, &QNetworkReply::finished);
    Outcome out;
    out.finished = done.wait(waitMs);
    out.elapsedMs = clock.elapsed();
    // The results are read before abort(), which would turn the error of an unfinished reply into
    // a cancellation.
    out.error = reply->error();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.contentType = reply->rawHeader("Content-Type");
    // Ends a request that ran out of time, so that it does not linger on the connection during the
    // rest of the test. It has no effect on a finished reply.
    reply->abort();
    reply->deleteLater();
    return out;
}

} // namespace

class SchoolServerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so two rows of the same test
    // do not share a server.
    void init();
    void cleanup();
    void scriptedBehaviourReachesClient_data();
    void scriptedBehaviourReachesClient();
    void sendsExactlyTheScriptedBytes_data();
    void sendsExactlyTheScriptedBytes();
    void delayAndPaceHoldTheReplyBack_data();
    void delayAndPaceHoldTheReplyBack();
    void silenceNeverAnswers();
    void recordsEveryRequest();
    void routesBeforeQueueBeforeFallback();
    void keepsConnectionForNextRequest();

private:
    SchoolServer *m_server = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
};

void SchoolServerTest::init()
{
    // requestReceived is watched by a spy, which needs the type registered at run time as well as
    // declared. Registering it again for later tests does no harm.
    qRegisterMetaType<localschool::RecordedRequest>();
    m_server = new SchoolServer;
    QVERIFY(m_server->listen());
    m_manager = new QNetworkAccessManager;
}

void SchoolServerTest::cleanup()
{
    // The client goes first, so its connections are closed while the server still exists.
    delete m_manager;
    delete m_server;
}

void SchoolServerTest::scriptedBehaviourReachesClient_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    // The error is kept as a plain int, so the enum needs no meta-type of its own as a column.
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    const QByteArray json = R"({"status":0,"data":{"a":1}})";
    QTest::newRow("json") << ScriptedReply::json(json) << int(QNetworkReply::NoError) << 200
                          << json;
    ScriptedReply teapot = ScriptedReply::text("nope", 418);
    // Qt maps 418 to ProtocolInvalidOperationError, and the body still arrives along with the
    // error.
    teapot.reason = "I'm a teapot";
    QTest::newRow("status line") << teapot << int(QNetworkReply::ProtocolInvalidOperationError)
                                 << 418 << QByteArray("nope");
    QTest::newRow("service error")
        << ScriptedReply::text("down", 503) << int(QNetworkReply::ServiceUnavailableError) << 503
        << QByteArray("down");

    // 5000 is not a multiple of 777: six full chunks carry 4662 bytes and leave 338 for a shorter
    // last one. The client has to join them into the original body.
    ScriptedReply chunked = ScriptedReply::text(QByteArray(5000, 'c'));
    chunked.chunked = true;
    chunked.chunkSize = 777;
    QTest::newRow("chunked") << chunked << int(QNetworkReply::NoError) << 200
                             << QByteArray(5000, 'c');

    ScriptedReply closing = ScriptedReply::text("bye");
    closing.ending = ScriptedReply::Ending::Close;
    QTest::newRow("close after reply")
        << closing << int(QNetworkReply::NoError) << 200 << QByteArray("bye");

    // The connection goes away before any status line, hence the expected status of 0.
    QTest::newRow("dropped connection")
        << ScriptedReply::drop() << int(QNetworkReply::RemoteHostClosedError) << 0 << QByteArray();

    ScriptedReply resetMidBody = ScriptedReply::text(QByteArray(4000, 'r'));
    // The cut counts from the first byte of the whole reply, head included. 200 bytes must
    // therefore be enough for the complete head, or the client would report status 0 instead of
    // 200.
    resetMidBody.cutAfter = 200;
    resetMidBody.ending = ScriptedReply::Ending::Reset;
    QTest::newRow("reset mid-body")
        << resetMidBody << int(QNetworkReply::RemoteHostClosedError) << 200 << QByteArray();

    ScriptedReply shortBody = ScriptedReply::text("0123456789");
    // The head promises 100 bytes and 10 follow, so the client is still waiting for 90 when the
    // connection closes. It already has the status, and reports the close as an error.
    shortBody.withHeader("Content-Length", "100");
    shortBody.ending = ScriptedReply::Ending::Close;
    QTest::newRow("short body then close")
        << shortBody << int(QNetworkReply::RemoteHostClosedError) << 200 << QByteArray();

    // Without a status line the client finds no reply in these bytes, and the close that follows
    // is what it reports.
    QTest::newRow("no status line")
        << ScriptedReply::rawBytes("garbage without a status line\r\n\r\n")
        << int(QNetworkReply::RemoteHostClosedError) << 0 << QByteArray();
}

// The client sees each behaviour as a real server's: the error, the status and the body
// (an empty expected body means "whatever arrived before the failure").
void SchoolServerTest::scriptedBehaviourReachesClient()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // Routed, so that the one repeat QNetworkAccessManager makes after a dropped connection
    // meets the same behaviour.
    m_server->route("/x", [reply](const RecordedRequest &) { return reply; });
    const Outcome out = fetch(*m_manager, m_server->url("/x"));
    // Checked first, because after a time-out the error and status would be those of an unfinished
    // reply.
    QVERIFY(out.finished);
    QCOMPARE(int(out.error), error);
    QCOMPARE(out.status, status);
    if (!body.isEmpty())
        QCOMPARE(out.body, body);
}

void SchoolServerTest::sendsExactlyTheScriptedBytes_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("staysOpen");

    // Qt's own reader takes a broken chunked body for a short one at some timings, so the
    // bytes are read off a plain socket.
    const QByteArray badChunks = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "64\r\nonly ten b";
    // The chunk header says hexadecimal 64, which is 100 bytes, and 10 follow. rawBytes without an
    // ending closes the connection after them, while the next row asks for it to stay open.
    QTest::newRow("bad chunking, closed")
        << ScriptedReply::rawBytes(badChunks) << badChunks << false;
    QTest::newRow("raw bytes, kept open")
        << ScriptedReply::rawBytes(badChunks, ScriptedReply::Ending::KeepAlive) << badChunks
        << true;
    ScriptedReply cutReply = ScriptedReply::text("0123456789");
    cutReply.cutAfter = 20;
    cutReply.ending = ScriptedReply::Ending::Close;
    // The cut is 20 bytes into the composed reply, so the expected text is taken from compose()
    // and follows the head if its headers change.
    QTest::newRow("cut then closed") << cutReply << cutReply.compose().left(20) << false;
}

void SchoolServerTest::sendsExactlyTheScriptedBytes()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, staysOpen);

    m_server->enqueue(reply);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server->port());
    // This blocks without running the event loop. The listening socket's backlog completes the
    // connection, so the server need not have accepted it yet.
    QVERIFY(socket.waitForConnected(3000));
    socket.write("GET /raw HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray received;
    // The macro evaluates its expression repeatedly and runs the event loop in between, which lets
    // the server in this same process answer. Each readAll() takes just the new bytes, so
    // repeating the addition does not duplicate them.
    QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).size() >= bytes.size(), 3000);
    QCOMPARE(received, bytes);
    // Gives a close time to reach the client, and makes the open case mean that the connection
    // outlived the reply by 200 ms.
    QTest::qWait(200);
    QCOMPARE(socket.state() == QAbstractSocket::ConnectedState, staysOpen);
}

void SchoolServerTest::delayAndPaceHoldTheReplyBack_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("atLeastMs");

    ScriptedReply delayed = ScriptedReply::text("late");
    delayed.delayMs = 400;
    QTest::newRow("delay") << delayed << 400;

    ScriptedReply paced = ScriptedReply::text("slow");
    paced.byteIntervalMs = 5;
    const int bytes = paced.compose().size();
    // N bytes have N - 1 gaps between them, and the first one goes out without waiting: 100 bytes
    // at 5 ms take at least 495 ms. The whole reply must also fit in the 5000 ms that fetch()
    // waits, so it has to stay below about 1000 bytes.
    QTest::newRow("one byte at a time") << paced << bytes * 5 - 5;
}

void SchoolServerTest::delayAndPaceHoldTheReplyBack()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, atLeastMs);

    m_server->enqueue(reply);
    const Outcome out = fetch(*m_manager, m_server->url("/x"));
    QVERIFY(out.finished);
    QCOMPARE(out.error, QNetworkReply::NoError);
    QCOMPARE(out.body, reply.body);
    // A lower bound alone, since a busy machine can make the reply later but not earlier.
    QVERIFY2(out.elapsedMs >= atLeastMs, QByteArray::number(out.elapsedMs));
}

void SchoolServerTest::silenceNeverAnswers()
{
    m_server->enqueue(ScriptedReply::silence());
    const Outcome silent = fetch(*m_manager, m_server->url("/quiet"), 700);
    QVERIFY(!silent.finished);
    // The request was received and recorded even though it got no answer, and the client did not
    // repeat it.
    QCOMPARE(m_server->requests().size(), 1);

    // A client's transfer time-out ends it; the server is still there for others.
    QNetworkRequest request(m_server->url("/quiet"));
    // Shorter than the 3000 ms wait below, so it is the client's own limit that finishes the
    // reply, with the error of a cancelled operation.
    request.setTransferTimeout(300);
    // The first silence was used up by the first request; without another one this request would
    // get the 404 that an empty queue gives.
    m_server->enqueue(ScriptedReply::silence());
    QNetworkReply *reply = m_manager->get(request);
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(3000));
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    delete reply;
    QCOMPARE(fetch(*m_manager, m_server->url("/after")).status, 404);
}

void SchoolServerTest::recordsEveryRequest()
{
    // Connected before the first request, as a spy does not see earlier signals.
    QSignalSpy seen(m_server, &SchoolServer::requestReceived);
    fetch(*m_manager, m_server->url("/v1/get?lang=en&n=%E4%B8%AD"));
    fetch(*m_manager, m_server->url("/v1/post"), 5000, R"({"k":"v"})");

    const QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path, QByteArray("/v1/get"));
    QCOMPARE(requests[0].query.queryItemValue("lang"), QString("en"));
    // The three escaped bytes E4 B8 AD are the UTF-8 form of one character, so they must come back
    // as that character and not as three.
    QCOMPARE(requests[0].query.queryItemValue("n", QUrl::FullyDecoded), QString::fromUtf8("中"));
    // Set as X-Probe and asked for in lower case, since header names do not depend on case.
    QCOMPARE(requests[0].header("x-probe"), QByteArray("1"));
    QCOMPARE(requests[1].method, QByteArray("POST"));
    QCOMPARE(requests[1].body, QByteArray(R"({"k":"v"})"));
    QCOMPARE(requests[1].header("Content-Type"), QByteArray("application/json"));

    m_server->clearRequests();
    QVERIFY(m_server->requests().isEmpty());
}

// The order of choice is a route for the path, then the queue, then the fallback, and 404 when
// none of them has a reply.
void SchoolServerTest::routesBeforeQueueBeforeFallback()
{
    m_server->route("/routed", [](const RecordedRequest &r) {
        return ScriptedReply::text("routed " + r.method);
    });
    m_server->enqueue(ScriptedReply::text("first"));
    m_server->enqueue(ScriptedReply::text("second"));

    // The routed request must leave the queue alone: if it took an entry, /a below would get
    // "second". Queued replies are handed out in order, whatever the path.
    QCOMPARE(fetch(*m_manager, m_server->url("/routed")).body, QByteArray("routed GET"));
    QCOMPARE(fetch(*m_manager, m_server->url("/a")).body, QByteArray("first"));
    QCOMPARE(fetch(*m_manager, m_server->url("/b")).body, QByteArray("second"));
    QCOMPARE(fetch(*m_manager, m_server->url("/c")).status, 404);
    m_server->setFallback([](const RecordedRequest &r) { return ScriptedReply::text(r.path); });
    QCOMPARE(fetch(*m_manager, m_server->url("/d")).body, QByteArray("/d"));
    // The route still wins now that a fallback is set.
    QCOMPARE(fetch(*m_manager, m_server->url("/routed")).body, QByteArray("routed GET"));
}

void SchoolServerTest::keepsConnectionForNextRequest()
{
    QStringList ports;
    m_server->setFallback([](const RecordedRequest &) { return ScriptedReply::text("ok"); });
    // One request at a time: requests running side by side would open connections of their own and
    // the count below would no longer be 1.
    for (int i = 0; i < 3; ++i) {
        QNetworkReply *reply = m_manager->get(QNetworkRequest(m_server->url("/k")));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(3000));
        QCOMPARE(reply->readAll(), QByteArray("ok"));
        delete reply;
    }
    QCOMPARE(m_server->requests().size(), 3);
    // QNetworkAccessManager reuses a kept-alive connection only when the server kept it.
    QCOMPARE(m_server->findChildren<QTcpSocket *>().size(), 1);
}

QTEST_MAIN(SchoolServerTest)
#include "tst_schoolserver.moc"
