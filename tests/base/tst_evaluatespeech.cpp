// The speech-evaluation upload against the local evaluation service: what it sends, the
// scores and words it gives, and the one failure each broken path ends with.
#include "evaluatespeechtask.h"
#include "evaluationservice.h"
#include "formdata.h"
#include "requesttransport.h"
#include "schoolserver.h"

#include <QTemporaryDir>
#include <QtTest>

using kivqbase::EvaluateSpeechTask;
using kivqbase::RequestTransport;
using kivqbase::ResultCode;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

Q_DECLARE_METATYPE(localschool::ScriptedReply)

class EvaluateSpeechTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void givesTheScoresAndWords();
    void failures_data();
    void failures();
    void terminateCancels();

private:
    QString writeFile(const QString &name, const QByteArray &bytes) const;

    localschool::SchoolServer *m_server = nullptr;
    localschool::EvaluationService *m_service = nullptr;
    RequestTransport *m_transport = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void EvaluateSpeechTest::init()
{
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    m_service = new localschool::EvaluationService(m_server, "/v1/form/score");
    m_transport = new RequestTransport(1);
    m_transport->setAuthentication("tenant-3", "sign-3", "token-3");
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void EvaluateSpeechTest::cleanup()
{
    delete m_dir;
    delete m_transport;
    // In reverse order of creation: the service was built on the server and goes before it.
    delete m_service;
    delete m_server;
}

QString EvaluateSpeechTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // If the file cannot be opened the path is returned all the same, and the task then meets a
    // missing file.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void EvaluateSpeechTest::givesTheScoresAndWords()
{
    localschool::EvaluationService::Scores scores;
    scores.score = 72.5;
    scores.pronunciation = 80;
    scores.fluency = 61;
    scores.integrity = 100;
    // One score for each of the three words. 60 and 59.9 lie on either side of a colour limit: 60
    // still gets #FF9500, 59.9 already #FF3B30.
    scores.wordScores = { 95, 60, 59.9 };
    m_service->setScores(scores);
    // The length is given because the text holds a zero byte, at which a plain conversion would
    // stop. 24 counts the 23 characters and the literal's closing zero.
    const QByteArray recording("ID3\x03\x00 not really an mp3", 24);
    const QString audio = writeFile("player_test_1.mp3", recording);

    // The task deletes itself when done; the QPointer then turns null, which is how the test sees
    // it without touching freed memory.
    QPointer<EvaluateSpeechTask> task = new EvaluateSpeechTask(
        "Good <morning> \"class\"", audio, m_service->url().toString(), 5000, m_transport);
    QStringList order;
    connect(task, &EvaluateSpeechTask::finished, [&] { order << "finished"; });
    // The getters are read in this handler, as the task may be gone once control is back in the
    // test. finished comes before evaluateSucceed, so the task has to outlive its finished signal.
    connect(task, &EvaluateSpeechTask::evaluateSucceed, [&, task] {
        order << "succeeded";
        QCOMPARE(task->score(), 72.5);
        QCOMPARE(task->pronuciation(), 80.0);
        QCOMPARE(task->fluency(), 61.0);
        QCOMPARE(task->integrity(), 100.0);
        // Markup characters in a word are escaped before it is wrapped in its span, so the spoken
        // text cannot break the HTML; single spaces join the spans.
        QCOMPARE(task->htmlContent(),
                 QString("<span style=\"color:#34C74D;\">Good</span> "
                         "<span style=\"color:#FF9500;\">&lt;morning&gt;</span> "
                         "<span style=\"color:#FF3B30;\">&quot;class&quot;</span>"));
    });
    QSignalSpy failed(task.data(), &EvaluateSpeechTask::failed);
    task->start();
    QTRY_COMPARE(order, (QStringList { "finished", "succeeded" }));
    QCOMPARE(failed.size(), 0);
    QTRY_VERIFY(task.isNull());

    const RecordedRequest sent = m_server->requests().first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.header("X-Tenant-Id"), QByteArray("tenant-3"));
    const QList<localschool::FormPart> parts
        = localschool::parseFormData(sent.header("Content-Type"), sent.body);
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.at(0).name, QByteArray("text"));
    QCOMPARE(QString::fromUtf8(parts.at(0).body), QString("Good <morning> \"class\""));
    QCOMPARE(parts.at(1).name, QByteArray("audio"));
    QCOMPARE(parts.at(1).fileName, QByteArray("player_test_1.mp3"));
    // Comparing the whole body shows that the zero byte came through the form data intact.
    QCOMPARE(parts.at(1).body, recording);
}

void EvaluateSpeechTest::failures_data()
{
    QTest::addColumn<QByteArray>("audio"); // empty: no file at all
    QTest::addColumn<bool>("withTransport");
    // When false, the service from init() answers, or the task fails before it sends a request.
    QTest::addColumn<bool>("scripted");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // a part of it

    const QByteArray audio = "mp3 bytes";
    const int local = ResultCode::LocalFailure;
    const int transfer = ResultCode::TransferFailure;
    const ScriptedReply none;
    ScriptedReply silent = ScriptedReply::silence();
    QTest::newRow("service status")
        << audio << true << true
        << ScriptedReply::json(R"({"status":50012,"message":"engine busy"})") << 50012
        << "engine busy";
    // An empty array that is not null: failures() tests isNull(), so a file of zero bytes is
    // written and the service itself refuses it. The null array of the last row means no file.
    QTest::newRow("empty recording refused")
        << QByteArray("\0", 0) << true << false << none
        << int(localschool::EvaluationService::NoAudio) << "no recording";
    // When an error reply has a JSON body, its status and message are reported; without one, as in
    // the 502 row below, the code is TransferFailure and the message names the HTTP status.
    QTest::newRow("service error with HTTP 500")
        << audio << true << true
        << ScriptedReply::json(R"({"status":500,"message":"crashed"})", 500) << 500 << "crashed";
    // Each text contains the empty string, so this row checks the code and leaves the message
    // open.
    QTest::newRow("connection dropped")
        << audio << true << true << ScriptedReply::drop() << transfer << "";
    QTest::newRow("HTTP error without JSON")
        << audio << true << true << ScriptedReply::text("oops", 502) << transfer
        << "HTTP status 502";
    // The status 0 reports no error, but the score is a word where a number is needed, so the
    // failure is a local one.
    QTest::newRow("no scores") << audio << true << true
                               << ScriptedReply::json(R"({"status":0,"data":{"score":"high"}})")
                               << local << "The evaluation reply holds no scores.";
    QTest::newRow("time-out") << audio << true << true << silent << int(ResultCode::TimedOut)
                              << "Timeout";
    QTest::newRow("no transport") << audio << false << false << none << local
                                  << "No network access manager object.";
    QTest::newRow("no audio file")
        << QByteArray() << true << false << none << local << "Can't open the local file.";
}

void EvaluateSpeechTest::failures()
{
    QFETCH(QByteArray, audio);
    QFETCH(bool, withTransport);
    QFETCH(bool, scripted);
    QFETCH(ScriptedReply, reply);
    QFETCH(int, code);
    QFETCH(QString, message);

    // The service from init() already answers this path; the scripted reply has to take its place
    // for this row.
    if (scripted)
        m_server->route("/v1/form/score", [reply](const RecordedRequest &) { return reply; });
    const QString path
        = audio.isNull() ? m_dir->filePath("missing.mp3") : writeFile("a.mp3", audio);
    QPointer<EvaluateSpeechTask> task = new EvaluateSpeechTask(
        "hello", path, m_service->url().toString(), 1000, withTransport ? m_transport : nullptr);
    QSignalSpy failed(task.data(), &EvaluateSpeechTask::failed);
    QSignalSpy succeeded(task.data(), &EvaluateSpeechTask::evaluateSucceed);
    task->start();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
    QCOMPARE(failed.first().at(0).toInt(), code);
    const QString said = failed.first().at(1).toString();
    QVERIFY2(said.contains(message), qPrintable(said));
    QCOMPARE(succeeded.size(), 0);
    // The task deletes itself after a failure too, so a caller must not keep a plain pointer to
    // it.
    QTRY_VERIFY(task.isNull());
}

void EvaluateSpeechTest::terminateCancels()
{
    m_server->route("/v1/form/score",
                    [](const RecordedRequest &) { return ScriptedReply::silence(); });
    QPointer<EvaluateSpeechTask> task = new EvaluateSpeechTask(
        "hello", writeFile("a.mp3", "mp3"), m_service->url().toString(), 0, m_transport);
    QSignalSpy failed(task.data(), &EvaluateSpeechTask::failed);
    task->start();
    // Waits until the request has reached the server, so that terminate() stops a running upload
    // and not one still to be sent.
    QTRY_COMPARE(m_server->requests().size(), 1);
    task->terminate();
    // Compared without a wait, as the failure is reported inside terminate(); the deletion may
    // follow later through the event loop.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first(), (QVariantList { int(ResultCode::Cancelled), "Cancelled." }));
    QTRY_VERIFY(task.isNull());
}

QTEST_MAIN(EvaluateSpeechTest)
#include "tst_evaluatespeech.moc"
