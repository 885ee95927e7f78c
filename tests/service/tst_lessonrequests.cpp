// One exchange of the lesson services: the envelope of every kind of reply, the hostile ones,
// and that each request is answered once, or not at all once cancelled or its caller is gone.
#include "connectiondelay.h"
#include "lessonfixture.h"
#include "logstream.h"
#include "serviceanswer.h"

#include <QNetworkReply>

using localschool::ScriptedReply;
using qcorvane::Request;
using qcorvane::Response;

using Headers = QMap<QString, QString>;

// Sends requests through the client to scripted routes of a local server and checks the Response
// that reaches the handler. The data tables pair a reply, or headers to send, with the expected
// status; this declaration lets them hold a ScriptedReply. A route is set before its request is
// sent, Answers collects what comes back, and waiting on after the first answer shows that no
// second one follows. Other tests look at what the server received or at what was logged.
Q_DECLARE_METATYPE(localschool::ScriptedReply)

class LessonRequestsTest : public QObject
{
    Q_OBJECT

private:
    // Takes the next sequence number for every request, because answers are matched and requests
    // cancelled by it. Headers and body stay empty for the caller to fill in.
    Request request(const QString &path, Request::Method method = Request::Get)
    {
        Request made;
        made.seq = qcorvane::RequestTransport::getNextSeq();
        made.method = method;
        made.url = m_school->server.url(path).toString();
        made.contentType = QStringLiteral("application/json");
        return made;
    }

    std::unique_ptr<LessonFixture> m_school;

private slots:
    void init() { m_school = std::make_unique<LessonFixture>(); }
    void cleanup() { m_school.reset(); }

    void envelope_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("data");

        const int notFound = QNetworkReply::ContentNotFoundError;
        QTest::newRow("success") << ScriptedReply::json(
            R"({"status":0,"message":"","data":{"a":1}})")
                                 << 0 << "" << QByteArray(R"({"a":1})");
        // A refusal inside a successful HTTP reply keeps the service's own status and message; the
        // absent data reads as null.
        QTest::newRow("service refusal")
            << ScriptedReply::json(R"({"status":7,"message":"refused"})") << 7 << "refused"
            << QByteArray("null");
        // A body that is not JSON is no failure by itself: the status stays 0, the data is null,
        // and the text can still be read from raw.
        QTest::newRow("not json") << ScriptedReply::text("plain words") << 0 << ""
                                  << QByteArray("null");
        // JSON without an envelope is handed over whole as the data.
        QTest::newRow("array") << ScriptedReply::json("[1,2]") << 0 << "" << QByteArray("[1,2]");
        // When the HTTP request fails but the body states a status other than 0, the service's
        // status wins over the network error.
        QTest::newRow("error with status")
            << ScriptedReply::json(R"({"status":9,"message":"gone"})", 404) << 9 << "gone"
            << QByteArray("null");
        QTest::newRow("error without status")
            << ScriptedReply::json(R"({"message":"gone","data":{"b":2}})", 404) << notFound
            << "gone" << QByteArray(R"({"b":2})");
        // A stated 0 on a failed request would read as success, so the network error code replaces
        // it. The data is still passed on, and the missing message is filled with the network
        // layer's text.
        QTest::newRow("error with status 0")
            << ScriptedReply::json(R"({"status":0,"data":{"b":2}})", 404) << notFound
            << "error text" << QByteArray(R"({"b":2})");
        QTest::newRow("error, empty body")
            << ScriptedReply::text("", 404) << notFound << "error text" << QByteArray("null");
        QTest::newRow("server error, text body")
            << ScriptedReply::text("oops", 500) << int(QNetworkReply::InternalServerError)
            << "error text" << QByteArray("null");
    }
    void envelope()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QByteArray, data);

        m_school->server.route("/envelope", [&](const auto &) { return reply; });
        Answers answers;
        // Qt's own error texts usually quote the URL, so the query carries a value that can be
        // searched for in the message.
        const Request sent = request("/envelope?token=secret-value");
        m_school->client->sendRequest(sent, answers.handler(), false, kWaitMs);
        QVERIFY(answers.waitOne());
        const Response &response = answers.responses.first();
        QCOMPARE(response.status, status);
        QCOMPARE(answers.requests.first().seq, sent.seq);
        // "error text" is a marker in the table and not the expected wording, which belongs to Qt
        // and may differ between versions.
        if (message == "error text") {
            // The network layer's own text, without what the query holds.
            QVERIFY(!response.message.isEmpty());
            QVERIFY2(!response.message.contains("secret-value"), qPrintable(response.message));
        } else {
            QCOMPARE(response.message, message);
        }
        // The value is wrapped in an array because a bare null or number cannot be the root of a
        // QJsonDocument: null is compared as "[null]", and {"a":1} as "[{"a":1}]".
        QCOMPARE(QJsonDocument::fromVariant(QVariantList { response.data.toVariant() })
                     .toJson(QJsonDocument::Compact),
                 "[" + data + "]");
        // The body is kept byte for byte in every row, including failed requests and text that
        // could not be parsed.
        QCOMPARE(response.raw, reply.body);
        QVERIFY(!response.lastModified.isValid());
        // One answer only.
        QVERIFY(!QSignalSpy(&answers, &Answers::answered).wait(100));
    }

    void hostileReplies_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachesServer");

        // The spaces leave the JSON valid, so the size is the one reason to refuse it: 4098 bytes
        // against the limit of 1024 set in the test.
        ScriptedReply large = ScriptedReply::json(QByteArray(4096, ' ') + "{}");
        ScriptedReply chunked = large;
        // A chunked reply states no length in advance, so the limit has to be applied while the
        // bytes come in.
        chunked.chunked = true;
        QTest::newRow("declared too large") << large << Headers() << 299 << true;
        QTest::newRow("chunked too large") << chunked << Headers() << 299 << true;
        // A line break in a value could start a new header line. CR LF, a bare LF and a null
        // character are tried separately, and all three must be refused before anything is sent.
        for (const QString &bad : { QStringLiteral("a\r\nX-Forged: 1"), QStringLiteral("a\nb"),
                                    QStringLiteral("a") + QChar(0) + QStringLiteral("b") }) {
            // Percent-encoding keeps control characters out of the row's name: the line break
            // shows as %0D%0A.
            QTest::newRow(qPrintable("header " + bad.toUtf8().toPercentEncoding()))
                << ScriptedReply::json("{}") << Headers { { "X-Value", bad } } << 302 << false;
        }
        QTest::newRow("line break in a header name")
            << ScriptedReply::json("{}") << Headers { { "X-A\r\nX-B", "1" } } << 302 << false;
    }
    void hostileReplies()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(Headers, headers);
        QFETCH(int, status);
        QFETCH(bool, reachesServer);

        QTemporaryDir dir;
        QFile ini(dir.filePath("limits.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[limits]\nreplyBytes=1024\n");
        // The file has to be closed, and so written out, before the settings are reloaded from it;
        // the limit must be in force before the request is made.
        ini.close();
        qcorvane::DeploymentSettings::reload(ini.fileName());
        m_school->server.route("/hostile", [&](const auto &) { return reply; });
        Answers answers;
        Request sent = request("/hostile");
        sent.headers = headers;
        m_school->client->sendRequest(sent, answers.handler(), false, kWaitMs);
        QVERIFY(answers.waitOne());
        QCOMPARE(answers.responses.first().status, status);
        // A reply that is too large is not handed over in part: the caller gets the status and an
        // empty body.
        QVERIFY(answers.responses.first().raw.isEmpty());
        // For bad headers this shows that the request was stopped in the client, as the server
        // recorded none at all.
        QCOMPARE(!m_school->server.requests().isEmpty(), reachesServer);
        QVERIFY(!QSignalSpy(&answers, &Answers::answered).wait(100));
    }

    void timeoutAnswersOnceAfterTheStart()
    {
        m_school->server.route("/silent", [](const auto &) { return ScriptedReply::silence(); });
        Answers answers;
        QElapsedTimer clock;
        clock.start();
        // The server accepts this request and never replies, so the 300 ms limit is what ends it.
        m_school->client->sendRequest(request("/silent"), answers.handler(), false, 300);
        QVERIFY(answers.waitOne());
        // A coarse timer may fire 5 % early, which Qt counts in whole milliseconds.
        QVERIFY2(clock.elapsed() >= 284, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(answers.responses.first().status, 4);
        QCOMPARE(answers.responses.first().message, QString("Timeout"));
        // Waiting for the length of the limit once more would reveal a second answer, for instance
        // from the aborted reply.
        QVERIFY(!QSignalSpy(&answers, &Answers::answered).wait(300));
    }

    void noAnswerAfterCancelOrToADeadReceiver_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("receiver deleted") << false;
    }
    void noAnswerAfterCancelOrToADeadReceiver()
    {
        QFETCH(bool, cancel);
        m_school->server.route("/slow", [](const auto &) {
            ScriptedReply reply = ScriptedReply::json(R"({"status":0})");
            reply.delayMs = 300;
            return reply;
        });
        int calls = 0;
        auto *receiver = new QObject;
        const Request sent = request("/slow");
        // The receiver goes along with the callback, which must not be called once that object has
        // been deleted.
        m_school->client->sendRequest(
            sent, { receiver, [&](const Request &, const Response &) { ++calls; } }, false,
            kWaitMs);
        // Without this wait the cancel or the delete could come before the request was sent. Here
        // it is in flight, with its reply due 300 ms after the server got it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_school->server.requests().isEmpty(), kWaitMs);
        if (cancel) {
            m_school->client->cancelRequest(sent.seq);
            // The second call names a request that is already cancelled, so an unknown number has
            // to be accepted.
            m_school->client->cancelRequest(sent.seq);
            delete receiver;
        } else {
            delete receiver;
        }
        // A request that is answered afterwards shows the first one had its chance.
        Answers later;
        // The same route delays this reply by 300 ms too, and it was asked for later, so the first
        // reply's time has passed when this one arrives.
        m_school->client->sendRequest(request("/slow"), later.handler(), false, kWaitMs);
        QVERIFY(later.waitOne());
        QCOMPARE(calls, 0);
    }

    void lastModifiedOfHeadReplies_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("valid");
        QTest::newRow("found") << 200 << true;
        QTest::newRow("failed") << 404 << false;
    }
    void lastModifiedOfHeadReplies()
    {
        QFETCH(int, httpStatus);
        QFETCH(bool, valid);
        m_school->server.route("/head", [&](const auto &) {
            // Both rows send the same date, so what decides whether it is taken over is the HTTP
            // status: after a 404 it must stay invalid.
            return ScriptedReply::text("", httpStatus)
                .withHeader("Last-Modified", "Mon, 06 May 2024 07:08:09 GMT");
        });
        Answers answers;
        m_school->client->sendRequest(request("/head", Request::Head), answers.handler(), false,
                                      kWaitMs);
        QVERIFY(answers.waitOne());
        QCOMPARE(answers.responses.first().lastModified.isValid(), valid);
        // The header's time is GMT and is compared as UTC, so the machine's time zone has no
        // effect on the result.
        if (valid)
            QCOMPARE(answers.responses.first().lastModified,
                     QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
        QCOMPARE(m_school->server.requests().first().method, QByteArray("HEAD"));
    }

    void postsConnectionSendsItsBodyAtOnce()
    {
        m_school->server.route("/posted", [](const auto &) { return ScriptedReply::json("{}"); });
        Request sent = request("/posted", Request::Post);
        sent.body = QStringLiteral(R"({"lessonId":1})");
        Answers answers;
        m_school->client->sendRequest(sent, answers.handler(), false, kWaitMs);
        QVERIFY(answers.waitOne());
        // The text body must arrive as its UTF-8 bytes, with nothing added or re-encoded.
        QCOMPARE(m_school->server.requests().first().body, sent.body.toUtf8());
        // The kept connection's next body leaves with its head, not after the server's delayed
        // acknowledgement of the head.
        const QList<bool> atOnce = localschool::connectionsSendAtOnce(m_school->server.port());
        // An empty list contains no false either, so without this check the next one would pass
        // with no connection examined.
        QVERIFY(!atOnce.isEmpty());
        QVERIFY(!atOnce.contains(false));
    }

    void ownHeadersWinAndNoValueIsLogged()
    {
        QStringList lines;
        QObject guard;
        // The guard is handed over with the lambda. Being declared after the list it is destroyed
        // first, so a handler bound to it ends while the list still exists.
        qcorvane::installLogHandler({ [&](int, const QString &line) { lines << line; }, &guard });
        m_school->server.route("/headers", [](const auto &) { return ScriptedReply::json("{}"); });
        // These go out with the client's requests. "X-Both" is also set on the request itself, and
        // there the request's own value has to win.
        m_school->client->headers
            = { { "X-Common", "common-secret" }, { "X-Both", "common-value" } };
        Request sent = request("/headers?refresh_token=query-secret");
        sent.headers = { { "X-Both", "own-secret" } };
        sent.body = QStringLiteral("{}");
        Answers answers;
        // The other tests pass false as the third argument; with true, the log is expected to
        // describe the request.
        m_school->client->sendRequest(sent, answers.handler(), true, kWaitMs);
        // Headers assigned afterwards do not reach a request already made.
        m_school->client->headers = { { "X-Common", "changed" } };
        QVERIFY(answers.waitOne());
        const localschool::RecordedRequest seen = m_school->server.requests().first();
        QCOMPARE(seen.header("X-Common"), QByteArray("common-secret"));
        QCOMPARE(seen.header("X-Both"), QByteArray("own-secret"));
        const QString log = lines.join('\n');
        QVERIFY(log.contains("request: Get"));
        // Header names may be logged, their values may not.
        QVERIFY(log.contains("X-Common"));
        // "common-value" was overridden and never sent, but must stay out of the log as well.
        // "query-secret" covers the URL, which would otherwise bring its query into the log.
        for (const char *secret : { "common-secret", "common-value", "own-secret", "query-secret" })
            QVERIFY2(!log.contains(secret), secret);
    }
};

QTEST_GUILESS_MAIN(LessonRequestsTest)
#include "tst_lessonrequests.moc"
