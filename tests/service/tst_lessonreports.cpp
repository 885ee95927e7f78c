// The client's reports as the trackers receive them: what they carry and leave out, the batches
// of log lines, one at a time, and nothing once the client is gone.
#include "lessonfixture.h"
#include "requesttask.h"

#include <QThread>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

// Signs a client in against a local server, sends reports through it and reads back what the
// server recorded at the two tracker paths. The fixture is rebuilt around every test, so no
// pending lines or recorded requests carry over. Sending returns before anything has arrived; the
// tests therefore wait in the event loop, either for an expected number of reports or for a fixed
// time in which none may come.
class LessonReportsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LessonFixture> m_school;

    // Requests to other paths are left out, so the size of this list counts reports alone.
    QList<RecordedRequest> reportsSeen() const
    {
        QList<RecordedRequest> seen;
        for (const RecordedRequest &request : m_school->server.requests()) {
            if (request.path == "/postEvent" || request.path == "/razor-0.7/web/index.php")
                seen << request;
        }
        return seen;
    }
    static QJsonObject content(const QByteArray &body)
    {
        // The body is not form-encoded: what follows the 8 characters of "content=" is plain JSON.
        // If the rest is not a JSON object the result is empty, and comparisons on its fields
        // fail.
        return QJsonDocument::fromJson(body.mid(int(qstrlen("content=")))).object();
    }
    static QJsonObject content(const RecordedRequest &request) { return content(request.body); }
    void addLines(int count, const QString &prefix = QStringLiteral("line "))
    {
        for (int i = 0; i < count; ++i)
            m_school->client->sendLogReport("2390", "2390001", prefix + QString::number(i), 1);
    }

private slots:
    void init()
    {
        m_school = std::make_unique<LessonFixture>();
        // A failure here makes Qt Test skip the test function, so no test runs without a signed-in
        // client.
        QVERIFY(m_school->signIn());
    }
    void cleanup() { m_school.reset(); }

    void biReport()
    {
        m_school->client->sendBIReport(5000, "kiv_open", "{\"a\":1}");
        QTRY_COMPARE_WITH_TIMEOUT(reportsSeen().size(), 1, kWaitMs);
        const RecordedRequest seen = reportsSeen().first();
        // The raw bytes are compared because a parsed object would no longer show that "acc" was
        // written first.
        QVERIFY(seen.body.startsWith("content={\"acc\":1,"));
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
        // The client is signed in at this point, so empty token headers mean that reports leave
        // the token out, not that there was none to send.
        QVERIFY(seen.header("access_token").isEmpty());
        QVERIFY(seen.header("Varnuk-Access-Token").isEmpty());
        QCOMPARE(seen.header("Varnuk-App-Key"), qcorvane::DeploymentSettings::appKey().toUtf8());
        const QJsonObject event = content(seen);
        // QJsonValue compares the type too: the event type given as the number 5000 must arrive as
        // the string "5000", while "userid" below must be the number 0.
        QCOMPARE(event.value("event_type"), QJsonValue("5000"));
        QCOMPARE(event.value("event_identifier"), QJsonValue("kiv_open"));
        QCOMPARE(event.value("event_json"), QJsonValue("{\"a\":1}"));
        QCOMPARE(event.value("appkey").toString(), qcorvane::DeploymentSettings::reportAppKey());
        QCOMPARE(event.value("deviceid").toString(), m_school->client->deviceId);
        QCOMPARE(event.value("session_id").toString(), m_school->client->sessionId);
        QCOMPARE(event.value("userid"), QJsonValue(0));
        QCOMPARE(event.value("platform"), QJsonValue("MAC"));
        QCOMPARE(event.value("version"), QJsonValue("1.0.0.8"));
        // The timestamp is a string of whole seconds since the epoch; up to a minute of difference
        // is allowed for a slow run.
        QVERIFY(qAbs(event.value("timestamp").toString().toLongLong()
                     - QDateTime::currentSecsSinceEpoch())
                < 60);
        QVERIFY(
            QDateTime::fromString(event.value("time").toString(), "yyyy-MM-dd HH:mm:ss").isValid());
    }

    void theEleventhLineSendsTheBatch()
    {
        addLines(10);
        // The spy's wait runs the event loop for 200 ms and returns false if no request came, so
        // ten lines must still be held back.
        QVERIFY(
            !QSignalSpy(&m_school->server, &localschool::SchoolServer::requestReceived).wait(200));
        // Numbering starts again at 0, which is why the eleventh event is expected to end in "last
        // 0".
        addLines(1, "last ");
        QTRY_COMPARE_WITH_TIMEOUT(reportsSeen().size(), 1, kWaitMs);
        const RecordedRequest seen = reportsSeen().first();
        QVERIFY(seen.body.startsWith("content={\"appkey\":"));
        QVERIFY(seen.header("Varnuk-Access-Token").isEmpty());
        const QJsonArray events = content(seen).value("eventInfo").toArray();
        QCOMPARE(events.size(), 11);
        for (int i = 0; i < 11; ++i) {
            const QJsonObject event = events.at(i).toObject();
            QCOMPARE(event.value("event_json").toString(),
                     i < 10 ? QString("__kiv_player__ line %1").arg(i)
                            : QString("__kiv_player__ last 0"));
            QCOMPARE(event.value("event_type"), QJsonValue("2390"));
            QCOMPARE(event.value("acc"), QJsonValue(1));
        }
        // The list starts again from nothing.
        addLines(10);
        // A single line kept from the first batch would make these ten the eleventh and send a
        // second batch during the wait.
        QVERIFY(
            !QSignalSpy(&m_school->server, &localschool::SchoolServer::requestReceived).wait(200));
    }

    void reportsLeaveOneAtATime()
    {
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        // The reply is held back for 300 ms, so a client that waits for the answer before sending
        // its next report shows that gap between the arrivals.
        m_school->server.route("/postEvent", [&](const RecordedRequest &) {
            arrivals << clock.elapsed();
            ScriptedReply reply = ScriptedReply::json("{\"status\":0}");
            reply.delayMs = 300;
            return reply;
        });
        m_school->client->sendBIReport(1, "a", "{}");
        m_school->client->sendBIReport(2, "b", "{}");
        QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 2, kWaitMs);
        // 20 ms are allowed for timer and clock differences: arrivals at 10 and 295 ms pass, while
        // arrivals at 10 and 15 ms mean that both reports were under way together.
        QVERIFY2(arrivals.at(1) - arrivals.at(0) >= 280,
                 qPrintable(QString::number(arrivals.at(1) - arrivals.at(0))));
        QCOMPARE(content(m_school->server.requests().at(0)).value("event_identifier"),
                 QJsonValue("a"));
    }

    void nothingLeavesOnceTheClientIsGone()
    {
        // Seven lines are fewer than a batch needs, so they are still held when the client is
        // destroyed and must be dropped, not sent as a last short batch.
        addLines(7);
        QCoreApplication::processEvents();
        // The first report is never answered, so the second is still queued behind it when the
        // client goes.
        m_school->server.route("/postEvent",
                               [](const RecordedRequest &) { return ScriptedReply::silence(); });
        m_school->client->sendBIReport(1, "stalled", "{}");
        m_school->client->sendBIReport(2, "waiting", "{}");
        QTRY_COMPARE_WITH_TIMEOUT(reportsSeen().size(), 1, kWaitMs);
        m_school->client.reset();
        QVERIFY(
            !QSignalSpy(&m_school->server, &localschool::SchoolServer::requestReceived).wait(300));
        QCOMPARE(reportsSeen().size(), 1);
    }

    void waitingReportsAreCapped()
    {
        // With no answer to the first report the queue cannot drain, so the other 69 have to wait
        // or be discarded.
        m_school->server.route("/postEvent",
                               [](const RecordedRequest &) { return ScriptedReply::silence(); });
        for (int i = 0; i < 70; ++i)
            m_school->client->sendBIReport(i, QString::number(i), "{}");
        // Carries out pending deleteLater calls, so tasks discarded that way are no longer found
        // among the client's children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<int> live;
        for (const auto *task : m_school->client->findChildren<qcorvane::RequestTask *>()) {
            if (task->state() == Task::Idle || task->state() == Task::Running)
                live << content(task->request().body.toUtf8())
                            .value("event_type")
                            .toString()
                            .toInt();
        }
        std::sort(live.begin(), live.end());
        // Report 0 is already running and is kept. Of the 69 behind it the newest 64 remain, 6 to
        // 69; the oldest waiting ones, 1 to 5, made room for them.
        QList<int> expected { 0 };
        for (int i = 6; i < 70; ++i)
            expected << i;
        QCOMPARE(live, expected);
    }

    void logLinesFromFourThreads()
    {
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([this, t] { addLines(11, QString("t%1 ").arg(t)); });
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            // Waiting blocks this thread without running its event loop, so a call that needed the
            // main thread in order to return would hang here until the time limit.
            QVERIFY(thread->wait(kWaitMs));
            delete thread;
        }
        // Four threads with 11 lines each make 44 lines, which is exactly four full batches with
        // none left over.
        QTRY_COMPARE_WITH_TIMEOUT(reportsSeen().size(), 4, kWaitMs);
        QMap<QString, QStringList> byThread;
        for (const RecordedRequest &seen : reportsSeen()) {
            const QJsonArray events = content(seen).value("eventInfo").toArray();
            QCOMPARE(events.size(), 11);
            for (const QJsonValue &event : events) {
                const QString line = event.toObject().value("event_json").toString();
                // A batch may mix threads, so the lines are sorted by their prefix:
                // "__kiv_player__ t2 5" adds "5" to the list of "t2".
                byThread[line.section(' ', 1, 1)] << line.section(' ', 2);
            }
        }
        QCOMPARE(byThread.size(), 4);
        QStringList inOrder;
        for (int i = 0; i < 11; ++i)
            inOrder << QString::number(i);
        // Order is required within a thread, across batches as well, but not between threads.
        for (const QStringList &lines : byThread)
            QCOMPARE(lines, inOrder);
    }
};

QTEST_GUILESS_MAIN(LessonReportsTest)
#include "tst_lessonreports.moc"
