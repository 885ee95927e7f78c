// What the transport sends and to whom it answers: numbers, headers, service requests,
// queues, cancellation and weak receivers.
#include "requesttransport.h"
#include "schoolserver.h"
#include "task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using kivqbase::Request;
using kivqbase::RequestTransport;
using kivqbase::Response;
using kivqbase::ResultCode;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// Sends requests through a transport to a local server and compares both ends: what the server
// recorded and what the receiver's slot was given. `init` gives each test and data row a fresh
// server with a default answer, which tests replace through the fallback or a route. `sendRequest`
// returns a number before any answer exists, so the tests wait with the `QTRY_` macros, which keep
// the event loop running meanwhile. Tests about cancellation use a server that stays silent and a
// later request through the same queue to show that nothing else was sent or answered.
class Receiver : public QObject
{
    Q_OBJECT

public:
    // Grows with each call of the slot, in order of arrival, so an answer delivered twice shows up
    // in the size.
    QList<QPair<Request, Response>> replies;

public slots:
    void onResponse(const kivqbase::Request &request, const kivqbase::Response &response)
    {
        replies.append({ request, response });
        // Read inside the slot, because the network reply is only sure to live during the call. It
        // can also be null, as it is after a time-out.
        if (response.reply)
            lastHeader = response.reply->rawHeader("X-Reply");
    }

public:
    QByteArray lastHeader;
};

// The paths the server saw, in order.
QList<QByteArray> pathsOf(const QList<RecordedRequest> &requests)
{
    // Keeps duplicates, so a request that was sent twice appears twice.
    QList<QByteArray> paths;
    for (const RecordedRequest &request : requests)
        paths.append(request.path);
    return paths;
}

// Deletes the transport from inside its first reply.
class DeletingReceiver : public QObject
{
    Q_OBJECT

public:
    // Becomes null when the transport dies. A second call of the slot would then delete nothing
    // and still be counted.
    QPointer<RequestTransport> transport;
    int calls = 0;

public slots:
    void onResponse(const kivqbase::Request &, const kivqbase::Response &)
    {
        ++calls;
        // The transport is destroyed while it is still delivering this very answer, which is the
        // situation under test.
        delete transport;
    }
};

} // namespace

// Lets the type travel in a `QVariant`, which the `reply` column of the data tables needs. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(localschool::ScriptedReply)

class RequestTransportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numbersAreProcessWideAndIncreasing();
    void defaultHeadersFollowAuthentication();
    void requestForms_data();
    void requestForms();
    void serviceRequests_data();
    void serviceRequests();
    void repeatsOnlyBrokenTransfers_data();
    void repeatsOnlyBrokenTransfers();
    void receiverReadsReplyHeaders();
    void cancelEndsWithoutReply();
    void deletedReceiverCancelsItsRequests();
    void queuesLimitParallelRequests_data();
    void queuesLimitParallelRequests();
    void deletingTransportFromSlotIsSafe();

private:
    Request requestTo(const QString &path) const;

    localschool::SchoolServer *m_server = nullptr;
};

void RequestTransportTest::init()
{
    // A new server for each data row, so `requests()` starts empty and its first entry belongs to
    // that row.
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    // Answers the paths that have no route of their own. The extra header is what
    // `receiverReadsReplyHeaders` looks for.
    m_server->setFallback([](const RecordedRequest &) {
        return ScriptedReply::json("{\"status\":0}").withHeader("X-Reply", "here");
    });
}

void RequestTransportTest::cleanup()
{
    // The transports are locals of the tests in most cases, so they are gone before the server
    // they talk to.
    delete m_server;
}

Request RequestTransportTest::requestTo(const QString &path) const
{
    Request request;
    // Built from the running server's own address, so it is valid only after `listen` and for the
    // current test.
    request.url = m_server->url(path).toString();
    return request;
}

void RequestTransportTest::numbersAreProcessWideAndIncreasing()
{
    RequestTransport first(1);
    RequestTransport second(1);
    Receiver receiver;
    const int a = first.sendRequest(requestTo("/a"), 5000, &receiver, "onResponse");
    const int b = second.sendRequest(requestTo("/b"), 5000, &receiver, "onResponse");
    // Draws a number without sending anything. The three values follow one another, as in 7, 8, 9,
    // only if both transports and this call share one counter.
    const int c = RequestTransport::getNextSeq();
    QCOMPARE(b, a + 1);
    QCOMPARE(c, b + 1);
    Request own = requestTo("/c");
    // A number set by the caller is kept and returned instead of a new one being drawn.
    own.seq = 4242;
    QCOMPARE(first.sendRequest(own, 5000, &receiver, "onResponse"), 4242);
    QTRY_COMPARE(receiver.replies.size(), 3);
    // A set, because the answers of two transports may arrive in either order.
    QSet<int> seen;
    for (const auto &reply : qAsConst(receiver.replies))
        seen.insert(reply.first.seq);
    // The request handed to the slot carries the number that `sendRequest` returned, which is how
    // a receiver tells its answers apart.
    QCOMPARE(seen, (QSet<int> { a, b, 4242 }));
}

void RequestTransportTest::defaultHeadersFollowAuthentication()
{
    RequestTransport transport(2);
    Receiver receiver;
    transport.setAuthentication("tenant-1", "sign-1", "token-1");
    QCOMPARE(transport.settings().accessToken, QString("token-1"));
    Request explicitSign = requestTo("/1");
    // Written in lower case on purpose: header names ignore case, so this must count as the same
    // header and keep the default `sign-1` from replacing it.
    explicitSign.headers.insert("x-user-sign", "mine");
    transport.sendRequest(explicitSign, 5000, &receiver, "onResponse");
    QTRY_COMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().at(0).header("X-Tenant-Id"), QByteArray("tenant-1"));
    QCOMPARE(m_server->requests().at(0).header("X-User-Sign"), QByteArray("mine"));

    // The transport lives on, and the next request must carry the new values. An empty tenant
    // leaves no value for its header, not the old one.
    transport.setAuthentication(QString(), "sign-2", QString());
    transport.sendRequest(requestTo("/2"), 5000, &receiver, "onResponse");
    QTRY_COMPARE(m_server->requests().size(), 2);
    QVERIFY(m_server->requests().at(1).header("X-Tenant-Id").isEmpty());
    QCOMPARE(m_server->requests().at(1).header("X-User-Sign"), QByteArray("sign-2"));
}

void RequestTransportTest::requestForms_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("encode");
    QTest::addColumn<QByteArray>("sentMethod");
    QTest::addColumn<QByteArray>("sentBody");

    // Without encoding, the body goes out byte for byte, including its `&`.
    QTest::newRow("post") << int(Request::Post) << "a=1&b" << false << QByteArray("POST")
                          << QByteArray("a=1&b");
    // The name and the first `=` stay, and all that follows is one value: the space becomes `%20`
    // and `&` becomes `%26`, while `~` needs no escape. The `&` does not start a second field.
    QTest::newRow("post encoded") << int(Request::Post) << "word=a b&c~" << true
                                  << QByteArray("POST") << QByteArray("word=a%20b%26c~");
    QTest::newRow("put") << int(Request::Put) << "x" << false << QByteArray("PUT")
                         << QByteArray("x");
    QTest::newRow("delete") << int(Request::Delete) << "" << false << QByteArray("DELETE")
                            << QByteArray();
    QTest::newRow("head") << int(Request::Head) << "" << false << QByteArray("HEAD")
                          << QByteArray();
    QTest::newRow("get") << int(Request::Get) << "" << false << QByteArray("GET") << QByteArray();
}

void RequestTransportTest::requestForms()
{
    QFETCH(int, method);
    QFETCH(QString, body);
    QFETCH(bool, encode);
    QFETCH(QByteArray, sentMethod);
    QFETCH(QByteArray, sentBody);

    RequestTransport transport(1);
    Receiver receiver;
    Request request;
    // Doubled slashes are merged before sending, so the server sees `/some/path`.
    request.url = m_server->url("//some//path").toString();
    request.method = method;
    request.body = body;
    request.percentEncodeBody = encode;
    request.contentType = "text/plain";
    // Sent as it stands, the line break would end this header and start another one named
    // `X-Evil`. The checks below expect the whole header to be left out, not just the part after
    // the break.
    request.headers.insert("X-Injected", "a\r\nX-Evil: 1");
    request.attachCookies = true;
    request.cookies = { QNetworkCookie("c", "v") };
    transport.sendRequest(request, 5000, &receiver, "onResponse");
    QTRY_COMPARE(receiver.replies.size(), 1);
    const RecordedRequest sent = m_server->requests().first();
    QCOMPARE(sent.method, sentMethod);
    QCOMPARE(sent.path, QByteArray("/some/path"));
    QCOMPARE(sent.body, sentBody);
    QCOMPARE(sent.header("Cookie"), QByteArray("c=v"));
    QVERIFY(sent.header("X-Evil").isEmpty());
    QVERIFY(sent.header("X-Injected").isEmpty());
}

void RequestTransportTest::serviceRequests_data()
{
    // Picks the call in the `switch` of `serviceRequests`; the other columns are what the server
    // must have seen.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("tenant");
    QTest::addColumn<QByteArray>("body");

    // The key `a+b/c=` must arrive fully escaped: a bare `+` in a query is often read as a space.
    // This call also names its own tenant, `t9`.
    QTest::newRow("content part 1")
        << 0 << QByteArray("GET") << QByteArray("/api/courseware_contents/cw1")
        << "key=a%2Bb%2Fc%3D&part=1" << QByteArray("t9") << QByteArray();
    // Part 0 is expressed by leaving `part` out of the query. The tenant is the one set by
    // `setAuthentication`, since this call passes none.
    QTest::newRow("content part 0")
        << 1 << QByteArray("GET") << QByteArray("/api/courseware_contents/cw1")
        << "key=a%2Bb%2Fc%3D" << QByteArray("default") << QByteArray();
    // For the id `../x?y` the slash becomes `%2F` and the question mark `%3F`. It can then neither
    // climb out of its directory nor begin the query early.
    QTest::newRow("content id is one segment")
        << 2 << QByteArray("GET") << QByteArray("/api/courseware_contents/..%2Fx%3Fy")
        << "key=k&part=3" << QByteArray("default") << QByteArray();
    QTest::newRow("pronunciations")
        << 3 << QByteArray("POST") << QByteArray("/api/tts") << "" << QByteArray("default")
        << QByteArray("[{\"key\":\"k\",\"lang\":\"en\",\"text\":\"hi\"}]");
    // The `&` inside the key is escaped, or it would end the value and start another parameter.
    QTest::newRow("widget entry page")
        << 4 << QByteArray("GET") << QByteArray("/widgets/v1/instance/entry_page")
        << "widgetKey=a%26b" << QByteArray("default") << QByteArray();
}

void RequestTransportTest::serviceRequests()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, tenant);
    QFETCH(QByteArray, body);

    RequestTransport transport(5);
    kivqbase::ServiceSettings settings;
    // Both base addresses end in a slash, and the expected paths show that none is doubled where
    // the rest is joined on.
    settings.coursewareApiUrl = m_server->url("/api/").toString();
    settings.widgetStoreUrl = m_server->url("/widgets/").toString();
    transport.setSettings(settings);
    transport.setAuthentication("default", QString(), QString());
    Receiver receiver;
    switch (kind) {
    case 0:
        transport.getPlayerCourseware("cw1", "a+b/c=", 1, "t9", "s9", &receiver, "onResponse");
        break;
    case 1:
        transport.getPlayerCourseware("cw1", "a+b/c=", 0, &receiver, "onResponse");
        break;
    case 2:
        transport.getPlayerCourseware("../x?y", "k", 3, &receiver, "onResponse");
        break;
    case 3:
        // The fields are key, text and language in this order, while the expected JSON lists them
        // by name.
        transport.getPronunciations({ { "k", "hi", "en" } }, &receiver, "onResponse");
        break;
    default:
        transport.widgetEntryPage("a&b", &receiver, "onResponse");
        break;
    }
    QTRY_COMPARE(receiver.replies.size(), 1);
    const RecordedRequest sent = m_server->requests().first();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.path, path);
    // Compared in encoded form, because a decoded query would hide whether `+`, `/` and `&` had
    // been escaped.
    QCOMPARE(sent.query.toString(QUrl::FullyEncoded), query);
    QCOMPARE(sent.header("X-Tenant-Id"), tenant);
    if (kind == 0)
        QCOMPARE(sent.header("X-User-Sign"), QByteArray("s9"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    // Asked for plain bodies: nothing inflates a reply behind the size limit.
    QCOMPARE(sent.header("Accept-Encoding"), QByteArray("identity"));
    // Parsed on both sides, so the order of the fields and the spacing do not matter. Two empty
    // bodies both give a null document and compare equal.
    QCOMPARE(QJsonDocument::fromJson(sent.body), QJsonDocument::fromJson(body));
}

void RequestTransportTest::repeatsOnlyBrokenTransfers_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sentAgain"); // sends beyond those of a request without repeats

    const int net = ResultCode::NetworkError;
    // Only a transfer that brought no whole reply: the service may not have had the request.
    // Cut inside its body and reset: after an orderly close Qt itself sends the request again
    // a varying number of times, after a reset it does not, so every send counted is ours.
    const ScriptedReply cut = ScriptedReply::rawBytes(
        "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"st", ScriptedReply::Ending::Reset);
    // The header promises 40 bytes but only four come before the reset, so the client can tell
    // that the body is incomplete.
    QTest::newRow("cut reply repeated once") << cut << 1 << net << 1;
    QTest::newRow("cut reply repeated three times") << cut << 3 << net << 3;
    // A whole reply was processed: a second send could apply it twice.
    QTest::newRow("404 not repeated") << ScriptedReply::text("no", 404) << 3 << net << 0;
    // The answer is useless where JSON is expected, yet it came whole, so the three allowed
    // repeats stay unused.
    QTest::newRow("200 not JSON not repeated") << ScriptedReply::text("no") << 3 << net << 0;
    QTest::newRow("service error not repeated")
        << ScriptedReply::json("{\"status\":7}", 500) << 3 << 7 << 0;
}

void RequestTransportTest::repeatsOnlyBrokenTransfers()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, repeats);
    QFETCH(int, status);
    QFETCH(int, sentAgain);

    m_server->setFallback([reply](const RecordedRequest &) { return reply; });
    QList<int> sends;
    // The first pass, without repeats, gives the number to compare with. Only the difference is
    // checked: with three repeats, 1 send and then 4 make 3.
    for (int count : { 0, repeats }) {
        // The server serves both passes, so its record is emptied to count each one alone.
        m_server->clearRequests();
        RequestTransport transport(1);
        Receiver receiver;
        transport.sendRequest(requestTo("/r"), 5000, &receiver, "onResponse", count);
        // However often the request is sent, the receiver gets a single answer, after the last
        // attempt.
        QTRY_COMPARE(receiver.replies.size(), 1);
        QCOMPARE(receiver.replies.first().second.status, status);
        sends << m_server->requests().size();
    }
    QCOMPARE(sends.last() - sends.first(), sentAgain);
}

void RequestTransportTest::receiverReadsReplyHeaders()
{
    RequestTransport transport(1);
    Receiver receiver;
    // The form that Qt's `SLOT()` macro produces: a leading `1` and the normalised signature. The
    // transport has to take it as well as the bare name used elsewhere.
    transport.sendRequest(requestTo("/h"), 5000, &receiver,
                          "1onResponse(kivqbase::Request,kivqbase::Response)");
    QTRY_COMPARE(receiver.replies.size(), 1);
    QCOMPARE(receiver.lastHeader, QByteArray("here"));
}

// A later request through the one queue shows what the cancelled ones did: it is sent after
// them and answered after anything they would have had.
void RequestTransportTest::cancelEndsWithoutReply()
{
    m_server->setFallback([](const RecordedRequest &) { return ScriptedReply::silence(); });
    // A route comes before the fallback, so this one path is answered while all others stay
    // silent.
    m_server->route("/after", [](const RecordedRequest &) { return ScriptedReply::json("{}"); });
    // One request at a time: `/run` occupies the queue and `/wait` stays behind it.
    RequestTransport transport(1);
    Receiver receiver;
    const int running = transport.sendRequest(requestTo("/run"), 5000, &receiver, "onResponse");
    const int waiting = transport.sendRequest(requestTo("/wait"), 5000, &receiver, "onResponse");
    // Makes sure that the first request is really on its way, so that both cases are cancelled:
    // one in flight and one still queued.
    QTRY_COMPARE(m_server->requests().size(), 1);
    // The waiting request goes first. Cancelling the running one frees the queue, which might then
    // start `/wait`.
    QVERIFY(transport.cancelRequest(waiting));
    QVERIFY(transport.cancelRequest(running));
    // A number can be cancelled once. After that it is as unknown as one that was never given out.
    QVERIFY(!transport.cancelRequest(running));
    QVERIFY(!transport.cancelRequest(987654));
    Receiver later;
    transport.sendRequest(requestTo("/after"), 5000, &later, "onResponse");
    QTRY_COMPARE(later.replies.size(), 1);
    QVERIFY(receiver.replies.isEmpty());
    // The waiting one was never sent.
    QCOMPARE(pathsOf(m_server->requests()), (QList<QByteArray> { "/run", "/after" }));
}

void RequestTransportTest::deletedReceiverCancelsItsRequests()
{
    m_server->setFallback([](const RecordedRequest &) { return ScriptedReply::silence(); });
    m_server->route("/after", [](const RecordedRequest &) { return ScriptedReply::json("{}"); });
    RequestTransport transport(1);
    auto *receiver = new Receiver;
    const int seq = transport.sendRequest(requestTo("/x"), 5000, receiver, "onResponse");
    transport.sendRequest(requestTo("/y"), 5000, receiver, "onResponse");
    // `/x` must have reached the server before the receiver goes, so that one request is running
    // and one is waiting at that moment.
    QTRY_COMPARE(m_server->requests().size(), 1);
    delete receiver;
    // False, because deleting the receiver has already ended the request; nobody is left to
    // answer.
    QVERIFY(!transport.cancelRequest(seq));
    Receiver later;
    transport.sendRequest(requestTo("/after"), 5000, &later, "onResponse");
    QTRY_COMPARE(later.replies.size(), 1);
    // `/y` was still queued and is never sent, while the queue itself goes on working for other
    // receivers.
    QCOMPARE(pathsOf(m_server->requests()), (QList<QByteArray> { "/x", "/after" }));
}

void RequestTransportTest::queuesLimitParallelRequests_data()
{
    QTest::addColumn<int>("parallel");
    QTest::addColumn<int>("running");

    // With a limit of 0 taken literally, no request would ever leave the queue.
    QTest::newRow("0 counts as 1") << 0 << 1;
    QTest::newRow("3 in one queue") << 3 << 3;
    QTest::newRow("5 in one queue") << 5 << 5;
    // Qt opens at most six connections to one host, which bounds what can be seen here.
    QTest::newRow("6 in two queues") << 6 << 6;
}

void RequestTransportTest::queuesLimitParallelRequests()
{
    QFETCH(int, parallel);
    QFETCH(int, running);

    m_server->setFallback([](const RecordedRequest &) { return ScriptedReply::silence(); });
    RequestTransport transport(parallel);
    Receiver receiver;
    QList<int> seqs;
    // Twelve is more than the highest limit in the table, so some requests always have to wait.
    // Their time-out of 10 seconds is meant to outlast the waiting below, so that none ends by
    // itself and frees a place.
    for (int i = 0; i < 12; ++i)
        seqs.append(transport.sendRequest(requestTo(QString("/q%1").arg(i)), 10000, &receiver,
                                          "onResponse"));
    QTRY_COMPARE(m_server->requests().size(), running);
    // The rest wait in the queues, unsent.
    const QList<kivqbase::Task *> tasks = transport.findChildren<kivqbase::Task *>();
    // Counts the transport's own running tasks as well, because the server alone could not tell
    // its limit from Qt's limit on connections.
    QCOMPARE(int(std::count_if(tasks.cbegin(), tasks.cend(),
                               [](const kivqbase::Task *task) { return task->isRunning(); })),
             running);
    QCOMPARE(m_server->requests().size(), running);
    // The freed place is taken by exactly one waiting request: with a limit of 3 the server has
    // seen 4 in all.
    QVERIFY(transport.cancelRequest(seqs.first()));
    QTRY_COMPARE(m_server->requests().size(), running + 1);
}

void RequestTransportTest::deletingTransportFromSlotIsSafe()
{
    // Held weakly here and in the receiver, since the slot deletes the transport and the test must
    // notice that without touching it.
    QPointer<RequestTransport> transport = new RequestTransport(2);
    DeletingReceiver receiver;
    receiver.transport = transport;
    transport->sendRequest(requestTo("/d1"), 5000, &receiver, "onResponse");
    // Still safe to call after the first send, because answers are delivered from the event loop,
    // which does not run until the wait below.
    transport->sendRequest(requestTo("/d2"), 5000, &receiver, "onResponse");
    QTRY_VERIFY(transport.isNull());
    // Whatever the deleted transport had posted is through now.
    QCoreApplication::sendPostedEvents();
    // Both requests were under way, but only the first answer gets through; the other must die
    // with the transport.
    QCOMPARE(receiver.calls, 1);
}

// Supplies a `main` with an application object but no GUI, so the event loop and the network work
// without a display.
QTEST_GUILESS_MAIN(RequestTransportTest)
#include "tst_requesttransport.moc"
