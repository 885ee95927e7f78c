// Malformed and hostile replies of the local school service: each ends in exactly one reply
// to the receiver, with the documented status, within the time-out plus one second.
#include "requesttransport.h"
#include "schoolserver.h"
#include "selfsignedcertificate.h"
#include "task.h"
#include "testsettings.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QtTest>

using kivqbase::Request;
using kivqbase::RequestTransport;
using kivqbase::Response;
using kivqbase::ResultCode;
using localschool::ScriptedReply;

Q_DECLARE_METATYPE(localschool::ScriptedReply)

namespace {

class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<Response> replies;
    // Whether Qt reported each reply's transfer as broken, read while the reply still lives.
    QList<bool> broken;

    // Waits for the n-th reply in a real event loop: the server of the test paces its bytes on
    // this thread.
    bool waitFor(int n, int timeoutMs)
    {
        QSignalSpy spy(this, &Receiver::replied);
        QElapsedTimer clock;
        clock.start();
        while (replies.size() < n && clock.elapsed() < timeoutMs)
            spy.wait(int(timeoutMs - clock.elapsed()));
        return replies.size() >= n;
    }

signals:
    void replied();

public slots:
    void onResponse(const kivqbase::Request &, const kivqbase::Response &response)
    {
        replies.append(response);
        broken.append(response.reply && response.reply->error() != QNetworkReply::NoError);
        emit replied();
    }
};

ScriptedReply cut(ScriptedReply reply, qint64 bytes, ScriptedReply::Ending ending)
{
    reply.cutAfter = bytes;
    reply.ending = ending;
    return reply;
}

ScriptedReply paced(ScriptedReply reply, int intervalMs)
{
    reply.byteIntervalMs = intervalMs;
    return reply;
}

ScriptedReply delayed(ScriptedReply reply, int delayMs)
{
    reply.delayMs = delayMs;
    return reply;
}

ScriptedReply chunked(ScriptedReply reply)
{
    reply.chunked = true;
    reply.chunkSize = 7;
    return reply;
}

ScriptedReply redirect(int status, const QByteArray &location)
{
    return ScriptedReply::text("moved", status).withHeader("Location", location);
}

QByteArray dataText(const Response &response)
{
    if (response.data.isUndefined())
        return "undefined";
    return QJsonDocument::fromVariant(QVariantList { response.data.toVariant() })
        .toJson(QJsonDocument::Compact);
}

} // namespace

class ReplyHandlingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void endsInOneDocumentedReply_data();
    void endsInOneDocumentedReply();
    void refusesRedirectFromHttpsToHttp();

private:
    TestSettings m_settings;
    int m_timeoutMs = 0;
    localschool::SchoolServer *m_server = nullptr;
};

void ReplyHandlingTest::initTestCase()
{
    m_timeoutMs = RequestTransport::serviceTimeoutMs();
}

void ReplyHandlingTest::init()
{
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
}

void ReplyHandlingTest::cleanup()
{
    delete m_server;
}

void ReplyHandlingTest::endsInOneDocumentedReply_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("data");
    // n > 0: exactly n requests; -n: at least n; againAfterBreak: at least 2 where Qt reported
    // the break, at least 1 where it took the close for the body's end.
    QTest::addColumn<int>("requests");

    const int net = ResultCode::NetworkError;
    const int late = ResultCode::TimedOut;
    const QByteArray undef = "undefined";
    const QByteArray any = "*";
    const int againAfterBreak = 0;
    const auto json = [](const QByteArray &body) { return ScriptedReply::json(body); };
    const QByteArray big = "{\"status\":0,\"data\":\"" + QByteArray(8 << 20, 'x') + "\"}";

    // The service's own answers.
    QTest::newRow("status 0 with data")
        << json("{\"status\":0,\"data\":{\"a\":1}}") << 0 << QByteArray("[{\"a\":1}]") << 1;
    QTest::newRow("status 0 without data") << json("{\"status\":0}") << 0 << undef << 1;
    QTest::newRow("service status") << json("{\"status\":5,\"message\":\"no\"}") << 5 << undef << 1;
    QTest::newRow("refused credentials")
        << json("{\"status\":-2127560623}") << -2127560623 << undef << 1;
    QTest::newRow("status 2.0") << json("{\"status\":2.0}") << 2 << undef << 1;
    QTest::newRow("JSON array") << json("[1,2]") << 0 << QByteArray("[[1,2]]") << 1;
    QTest::newRow("object without status") << json("{\"data\":7}") << 0 << QByteArray("[7]") << 1;
    QTest::newRow("204 no content") << ScriptedReply::text("", 204) << 0 << undef << 1;
    QTest::newRow("message not a text")
        << json("{\"status\":3,\"message\":[1]}") << 3 << undef << 1;
    QTest::newRow("byte order mark") << json("\xef\xbb\xbf{\"status\":9}") << 9 << undef << 1;
    // Qt reads a close inside a chunk as the end of the body: a whole JSON text is the
    // service's answer. Qt sends it again by itself when, under load, it sees the close before
    // it has taken the request as sent: at least once.
    QTest::newRow("chunk cut inside a whole JSON text") << ScriptedReply::rawBytes(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n{\"status\":3}")
                                                        << 3 << undef << -1;
    QTest::newRow("chunked") << chunked(json("{\"status\":0,\"data\":\"chunks\"}")) << 0
                             << QByteArray("[\"chunks\"]") << 1;
    QTest::newRow("slow but in time") << paced(json("{\"status\":6}"), 2) << 6 << undef << 1;
    QTest::newRow("huge body") << json(big) << 0 << any << 1;
    // Qt sends it again by itself when it sees the close before the reply: at least once.
    QTest::newRow("HTTP/1.0 until close")
        << ScriptedReply::rawBytes("HTTP/1.0 200 OK\r\n\r\n{\"status\":8}") << 8 << undef << -1;
    QTest::newRow("401 with status")
        << ScriptedReply::json("{\"status\":81}", 401) << 81 << undef << 1;
    QTest::newRow("403 with status")
        << ScriptedReply::json("{\"status\":-2127560622}", 403) << -2127560622 << undef << 1;
    QTest::newRow("500 with status")
        << ScriptedReply::json("{\"status\":500,\"data\":1}", 500) << 500 << QByteArray("[1]") << 1;
    QTest::newRow("503 with status")
        << ScriptedReply::json("{\"status\":77}", 503) << 77 << undef << 1;
    QTest::newRow("redirect to an answer") << redirect(302, "/answer") << 12 << undef << 2;

    // A whole reply is never sent again (the service had it), even when it is no answer.
    // Unreadable statuses are no answer at all.
    QTest::newRow("status as text") << json("{\"status\":\"0\"}") << net << undef << 1;
    QTest::newRow("status as float") << json("{\"status\":1.5}") << net << undef << 1;
    QTest::newRow("status 2^40") << json("{\"status\":1099511627776}") << net << undef << 1;
    QTest::newRow("status null") << json("{\"status\":null}") << net << undef << 1;
    QTest::newRow("status true") << json("{\"status\":true}") << net << undef << 1;

    // Where JSON is expected, a body that is none is no answer either.
    QTest::newRow("non-JSON text") << ScriptedReply::text("hello") << net << undef << 1;
    QTest::newRow("empty body") << ScriptedReply::text("") << net << undef << 1;
    QTest::newRow("invalid UTF-8 JSON") << json("{\"status\":\"\xff\"}") << net << undef << 1;
    QTest::newRow("service error with a byte not UTF-8")
        << json("{\"status\":3,\"message\":\"\xff\"}") << net << undef << 1;
    QTest::newRow("deep nesting") << json(QByteArray(5000, '[') + QByteArray(5000, ']')) << net
                                  << undef << 1;
    // Qt reads a chunk size that is not hexadecimal as the last chunk: an empty body.
    QTest::newRow("chunk size not hexadecimal") << ScriptedReply::rawBytes(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n")
                                                << net << undef << 1;
    QTest::newRow("huge non-JSON body")
        << ScriptedReply::text(QByteArray(8 << 20, 'y')) << net << undef << 1;

    // HTTP errors without a service status are network errors, never 0.
    QTest::newRow("401 plain") << ScriptedReply::text("denied", 401) << net << undef << 1;
    QTest::newRow("403 plain") << ScriptedReply::text("", 403) << net << undef << 1;
    QTest::newRow("404 plain") << ScriptedReply::text("missing", 404) << net << undef << 1;
    QTest::newRow("500 plain") << ScriptedReply::text("boom", 500) << net << undef << 1;
    QTest::newRow("503 plain") << ScriptedReply::text("busy", 503) << net << undef << 1;
    QTest::newRow("503 JSON array") << ScriptedReply::json("[1]", 503) << net << undef << 1;
    QTest::newRow("403 claiming success")
        << ScriptedReply::json("{\"status\":0}", 403) << net << undef << 1;
    QTest::newRow("500 JSON without status")
        << ScriptedReply::json("{\"data\":1}", 500) << net << undef << 1;
    QTest::newRow("status 999") << ScriptedReply::json("{\"x\":1}", 999) << net << undef << 1;

    // Broken transfers brought no whole reply: sent again.
    QTest::newRow("no status line")
        << ScriptedReply::rawBytes("garbage\r\n\r\n") << net << undef << -2;
    QTest::newRow("cut headers") << ScriptedReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Le") << net
                                 << undef << -2;
    QTest::newRow("short body then close")
        << cut(json("{\"status\":0,\"data\":\"0123456789\"}"), 90, ScriptedReply::Ending::Close)
        << net << undef << -2;
    // Qt reads a close inside a chunk now as a break, now as the body's end (as it meets the
    // close before or after the bytes): a body it took as whole, unreadable as it is, is never
    // sent again. No length tells the client otherwise.
    QTest::newRow("chunk cut") << cut(
        chunked(json("{\"status\":0,\"data\":\"a long chunked body\"}")), 120,
        ScriptedReply::Ending::Close)
                               << net << undef << againAfterBreak;
    QTest::newRow("reset mid-body")
        << cut(json("{\"status\":0,\"data\":\"0123456789\"}"), 100, ScriptedReply::Ending::Reset)
        << net << undef << -2;
    QTest::newRow("reset at once") << ScriptedReply::drop() << net << undef << -2;
    QTest::newRow("redirect loop") << redirect(302, "/case") << net << undef << -2;
    QTest::newRow("redirect to https on plain")
        << redirect(307, "https://127.0.0.1:1/x") << net << undef << 1;
    QTest::newRow("redirect to unknown scheme")
        << redirect(302, "gopher://127.0.0.1/x") << net << undef << 1;

    // Stalls end with the time-out.
    QTest::newRow("silence") << ScriptedReply::silence() << late << undef << 1;
    QTest::newRow("delay past the time-out")
        << delayed(json("{\"status\":0}"), m_timeoutMs + 500) << late << undef << 1;
    QTest::newRow("one byte per second")
        << paced(json("{\"status\":0}"), 1000) << late << undef << 1;
    QTest::newRow("short body kept open")
        << cut(json("{\"status\":0,\"data\":\"0123456789\"}"), 90, ScriptedReply::Ending::KeepAlive)
        << late << undef << 1;
}

void ReplyHandlingTest::endsInOneDocumentedReply()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, data);
    QFETCH(int, requests);

    m_server->route("/case", [reply](const localschool::RecordedRequest &) { return reply; });
    m_server->route("/answer", [](const localschool::RecordedRequest &) {
        return ScriptedReply::json("{\"status\":12}");
    });
    RequestTransport transport(5);
    Receiver receiver;
    Request request;
    request.url = m_server->url(QStringLiteral("/case")).toString();
    QElapsedTimer clock;
    clock.start();
    transport.sendRequest(request, m_timeoutMs, &receiver, "onResponse");

    QVERIFY(receiver.waitFor(1, m_timeoutMs + 1000));
    QVERIFY(clock.elapsed() <= m_timeoutMs + 1000);
    const Response response = receiver.replies.first();
    QCOMPARE(response.status, status);
    if (data != "*")
        QCOMPARE(dataText(response), data);
    if (status == ResultCode::TimedOut)
        QVERIFY(response.reply.isNull());
    // A second reply is posted before its task goes: once the tasks are gone and the posted
    // events are through, there is none.
    QTRY_VERIFY(transport.findChildren<kivqbase::Task *>().isEmpty());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(receiver.replies.size(), 1);
    if (requests == 0)
        requests = receiver.broken.first() ? -2 : -1;
    // Qt sends again by itself after some broken transfers: there, at least the repeat.
    if (requests > 0 && m_server->requests().size() != requests) {
        for (const auto &r : m_server->requests())
            qWarning() << "SEEN" << r.method << r.path << r.headers;
    }
    if (requests > 0)
        QCOMPARE(m_server->requests().size(), requests);
    else
        QVERIFY(m_server->requests().size() >= -requests);
}

// A redirect must never take a request from TLS to plain HTTP: the answer is a network error
// and the plain server sees nothing. The TLS server is trusted for this test only, and an
// answer it gives itself shows that the trust works.
void ReplyHandlingTest::refusesRedirectFromHttpsToHttp()
{
    localschool::SelfSignedCertificate made;
    QString error;
    QVERIFY2(made.make(&error), qPrintable(error));
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.addCaCertificate(made.certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    localschool::SchoolServer secure;
    QVERIFY(secure.listenTls(made.certificate, made.key));
    const QByteArray plain = m_server->url(QStringLiteral("/answer")).toEncoded();
    secure.route("/down",
                 [plain](const localschool::RecordedRequest &) { return redirect(302, plain); });
    secure.route("/answer", [](const localschool::RecordedRequest &) {
        return ScriptedReply::json("{\"status\":12}");
    });

    RequestTransport transport(5);
    Receiver receiver;
    for (const char *path : { "/answer", "/down" }) {
        Request request;
        request.url = secure.url(QString::fromLatin1(path)).toString();
        transport.sendRequest(request, m_timeoutMs, &receiver, "onResponse");
    }
    QVERIFY(receiver.waitFor(2, m_timeoutMs + 1000));
    QSslConfiguration::setDefaultConfiguration(original);

    QList<int> statuses { receiver.replies[0].status, receiver.replies[1].status };
    std::sort(statuses.begin(), statuses.end());
    QCOMPARE(statuses, (QList<int> { 12, ResultCode::NetworkError }));
    QVERIFY(m_server->requests().isEmpty());
}

QTEST_GUILESS_MAIN(ReplyHandlingTest)
#include "tst_replyhandling.moc"
