// The content request against the local content service: whole and paged contents, plain and
// encrypted, the second layer, the credentials and their refusal, and every hostile reply
// ending in exactly one result with its code, within the task time-out.
#include "contentcipherservice.h"
#include "contentservice.h"
#include "crypt.h"
#include "getcoursewarecontenttask.h"
#include "loadingtestsettings.h"
#include "logstream.h"
#include "requesttransport.h"
#include "resultcode.h"
#include "schoolserver.h"
#include "serviceanswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QtTest>

using kivqbase::OpenCoursewareResponseBody;
using kivqplayer::GetCoursewareContentTask;
using localschool::ContentService;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

// QFETCH and the tamper column of hostileReplies_data() carry a Tamper inside a QVariant, which
// needs the type registered. The macro specialises a Qt template, so it has to stay at global
// scope, ahead of the anonymous namespace and of the first use.
Q_DECLARE_METATYPE(ContentService::Tamper)

namespace {

const QString kTenant = QStringLiteral("tenant-7");
const QString kSign = QStringLiteral("sign-of-user-7");
// 2500 ms at a scale of 1. Through init() this is also the time-out of a single request, unless a
// test shortens it.
const int kTaskTimeoutMs = 2500 * KIV_TEST_TIME_SCALE;
// The extra second is not scaled: at a scale of 1 a task has 3500 ms to report its result and
// delete itself.
const int kLimitMs = kTaskTimeoutMs + 1000;
// Where a stall is the case, each request ends by this, and the task by its repeats. Elsewhere
// the requests have the task's time-out: a part is encrypted on this busy thread, and under
// load an honest answer may take longer than this.
const int kStallTimeoutMs = 400 * KIV_TEST_TIME_SCALE;

// The content is padded with 3000 letters so that several parts each get a real share of it. The
// umlauts and Chinese characters take more than one byte in UTF-8, so a mistake in joining or
// decoding shows up when the tests compare the text.
QJsonObject sampleBody()
{
    return QJsonObject {
        { "coursewareId", "c1" },
        { "coursewareType", 2 },
        { "coursewareName", QString::fromUtf8("Lesson ü") },
        { "content",
          QString::fromUtf8("<courseware version=\"1.6\">Grüße, 你好 %1</courseware>")
              .arg(QString(3000, QLatin1Char('x'))) },
        { "m3u8s",
          QJsonArray { QJsonObject { { "url", "https://h/a.m3u8" },
                                     { "resourceId", "r1" },
                                     { "content", "#EXTM3U\n" },
                                     { "key", "k" } } } },
        { "resourceUri",
          QJsonArray { QJsonObject { { "resourceUri", "list.txt" }, { "totalSize", 10 } } } },
        { "userSign", QJsonObject { { "userID", "u7" }, { "nonce", "n" }, { "encrypt", false } } }
    };
}

// A null text selects the sample body, while an empty but non-null one is published as it is. The
// fixed UTC time is the one fetches() expects back in lastModified.
ContentService::Courseware courseware(int parts, bool encrypted, bool secondLayer = false,
                                      const QByteArray &text = QByteArray())
{
    ContentService::Courseware c;
    c.text = text.isNull() ? QJsonDocument(sampleBody()).toJson(QJsonDocument::Compact) : text;
    c.secondLayer = secondLayer;
    c.parts = parts;
    c.encrypted = encrypted;
    c.lastModified = QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC);
    return c;
}

// Works on its own copy of the reply. Every header of that name goes, whatever its case, before
// one is appended, so the client can't read a leftover honest value. A null value only removes,
// whereas QByteArray("") is not null and sends the header with nothing in it; the isEnd and
// cipherKey rows depend on this difference.
ScriptedReply setHeader(ScriptedReply reply, const QByteArray &name, const QByteArray &value)
{
    // Counts down because removeAt() shifts the entries behind i; going upwards would skip the one
    // after each removal.
    for (int i = reply.headers.size() - 1; i >= 0; --i) {
        if (reply.headers.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            reply.headers.removeAt(i);
    }
    if (!value.isNull())
        reply.headers.append({ name, value });
    return reply;
}

// Gives the first match, or a null array when the reply has no such header.
QByteArray headerOf(const ScriptedReply &reply, const QByteArray &name)
{
    for (const auto &header : reply.headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

// The private half is dropped on return, so nothing sealed with this key can be opened by the task
// under test.
QString otherPublicKey()
{
    QString publicKey;
    QString privateKey;
    kivqbase::crypt::genKeys(publicKey, privateKey);
    return publicKey;
}

} // namespace

// Each row runs against a fresh server, service and transport made by init(). A test publishes
// "c1", may set a tamper that replaces replies, and then either hands a task to result() or starts
// it itself when it must act between refusal and result.
class ContentRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fetches_data();
    void fetches();
    void hostileReplies_data();
    void hostileReplies();
    void refusalWaitsForResume();
    void refusalOfALaterPart();
    void clockOfTheTimeBasedCode_data();
    void clockOfTheTimeBasedCode();
    void logLinesHoldNoSecrets();

private:
    // The task has no parent and isn't deleted by the tests: it deletes itself after its result,
    // which result() checks.
    GetCoursewareContentTask *newTask();
    // Waits for the task's one result: -1 finished, else the failure code.
    int result(GetCoursewareContentTask *task, QString *message = nullptr,
               OpenCoursewareResponseBody *body = nullptr);

    LoadingTestSettings *m_settings = nullptr;
    localschool::SchoolServer *m_server = nullptr;
    ContentService *m_content = nullptr;
    kivqbase::RequestTransport *m_transport = nullptr;
};

// The server must be listening before the transport gets its settings, because the address put
// there is read from the running service.
void ContentRequestTest::init()
{
    m_settings = new LoadingTestSettings;
    m_settings->setRequestTimeoutMs(kTaskTimeoutMs);
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    m_content = new ContentService(m_server, "/api/v5.1/");
    // The same pair that newTask() sets, so a task is accepted unless a test changes its sign or
    // tampers with the reply.
    m_content->setCredentials(kTenant, kSign);
    m_transport = new kivqbase::RequestTransport(5);
    kivqbase::ServiceSettings settings;
    settings.coursewareApiUrl = m_content->baseUrl().toString();
    m_transport->setSettings(settings);
}

// The reverse of init(): the transport goes first, and the service goes before the server it was
// built on.
void ContentRequestTest::cleanup()
{
    delete m_transport;
    delete m_content;
    delete m_server;
    delete m_settings;
}

GetCoursewareContentTask *ContentRequestTest::newTask()
{
    auto *task = new GetCoursewareContentTask(QStringLiteral("c1"), m_transport);
    task->setTenantId(kTenant);
    task->setUserSign(kSign);
    return task;
}

// Folds the signals of one run into a number. Besides -1 and the task's own code, -100 means no
// result in time, -101 a second result, a late one or a task that did not delete itself, -102 a
// finish without exactly one body, and -103 a failure that had also delivered a body. No row
// expects any of these four, so they fail the comparison and name the broken rule.
int ContentRequestTest::result(GetCoursewareContentTask *task, QString *message,
                               OpenCoursewareResponseBody *body)
{
    // The spies are connected before start(), so even an immediate signal is counted. They keep
    // their records after the task is gone, which lets them be read below.
    QSignalSpy finished(task, &GetCoursewareContentTask::finished);
    QSignalSpy failed(task, &GetCoursewareContentTask::failed);
    QSignalSpy received(task, &GetCoursewareContentTask::received);
    // Turns null when the task is destroyed, so the wait below can see the deletion without
    // touching a dead pointer.
    QPointer<GetCoursewareContentTask> alive(task);
    QElapsedTimer clock;
    clock.start();
    task->start();
    // Waiting runs the event loop, which the server on this thread needs in order to answer at
    // all.
    if (!QTest::qWaitFor([&] { return finished.count() + failed.count() > 0; }, kLimitMs))
        return -100;
    // Nothing more may follow the first result; the task deletes itself.
    const bool deleted = QTest::qWaitFor([&] { return alive.isNull(); }, kLimitMs);
    // The clock has run since start(), so both waits together must fit in one kLimitMs, although
    // either alone could last that long.
    if (finished.count() + failed.count() != 1 || clock.elapsed() > kLimitMs || !deleted)
        return -101;
    if (finished.count() == 1) {
        if (received.count() != 1)
            return -102;
        if (body)
            *body = received.first().first().value<OpenCoursewareResponseBody>();
        return -1;
    }
    if (!received.isEmpty())
        return -103;
    // The signal carries the code first and the message second.
    if (message)
        *message = failed.first().at(1).toString();
    return failed.first().at(0).toInt();
}

void ContentRequestTest::fetches_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("secondLayer");

    QTest::newRow("whole, plain") << 1 << false << false;
    QTest::newRow("whole, encrypted") << 1 << true << false;
    QTest::newRow("three plain parts") << 3 << false << false;
    QTest::newRow("four encrypted parts") << 4 << true << false;
    QTest::newRow("four encrypted parts, second layer") << 4 << true << true;
}

void ContentRequestTest::fetches()
{
    QFETCH(int, parts);
    QFETCH(bool, encrypted);
    QFETCH(bool, secondLayer);

    m_content->addCourseware("c1", courseware(parts, encrypted, secondLayer));
    OpenCoursewareResponseBody body;
    QCOMPARE(result(newTask(), nullptr, &body), -1);

    QCOMPARE(body.coursewareId, QStringLiteral("c1"));
    QCOMPARE(body.coursewareName, QString::fromUtf8("Lesson ü"));
    QCOMPARE(body.lastModified, QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC));
    QCOMPARE(body.resourceUri.resourceUri, QStringLiteral("list.txt"));
    QCOMPARE(body.m3u8s.size(), 1);
    // Only a joined body's own flag stands; the second layer then opens with u2 and u1.
    QCOMPARE(body.userSign.encrypt, secondLayer);
    QString content = body.content;
    if (secondLayer)
        content
            = QString::fromUtf8(kivqbase::crypt::decrypt(body.u2, body.u1, body.content.toUtf8()));
    QCOMPARE(content, sampleBody().value("content").toString());

    const QList<RecordedRequest> requests = m_server->requests();
    // One request for each part and no repeats: the row with four parts must lead to exactly four.
    QCOMPARE(requests.size(), parts);
    const QString key = requests.first().query.queryItemValue("key", QUrl::FullyDecoded);
    QVERIFY(!key.isEmpty());
    for (int i = 0; i < parts; ++i) {
        const RecordedRequest &r = requests.at(i);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QByteArray("/api/v5.1/courseware_contents/c1"));
        // Servers often read a bare plus in a query as a space, which would spoil the key. Such
        // characters must therefore travel percent-encoded, for instance a plus as %2B; the
        // comparison with the decoded key follows.
        const QString raw = r.query.toString(QUrl::FullyEncoded);
        QVERIFY2(!raw.contains('+') && !raw.contains('/'), qPrintable(raw));
        QCOMPARE(r.query.queryItemValue("key", QUrl::FullyDecoded), key);
        // Parts are counted from 1, so request 0 asks for part 1.
        QCOMPARE(r.query.queryItemValue("part"), QString::number(i + 1));
        // Only the first request carries the task's own credentials.
        QCOMPARE(r.header("X-Tenant-Id").isEmpty(), i > 0);
        QCOMPARE(r.header("X-User-Sign").isEmpty(), i > 0);
    }
    QCOMPARE(requests.first().header("X-User-Sign"), kSign.toUtf8());
}

// Each row gives the published content, the change made to replies, and the code and message the
// task must end with. The code -99 is a mark for hostileReplies(), which then accepts a range of
// codes and ignores the message.
void ContentRequestTest::hostileReplies_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QByteArray>("text"); // null: the sample body
    QTest::addColumn<ContentService::Tamper>("tamper");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString play = QStringLiteral("Play exception");
    // Answers every request with the same reply, so a repeat of the request fares no better than
    // the first.
    const auto always = [](ScriptedReply reply) {
        return ContentService::Tamper(
            [reply](const RecordedRequest &, int, ScriptedReply) { return reply; });
    };
    // Changes the reply to one part and passes the others through, so the parts around it stay
    // valid.
    const auto onPart = [](int which, std::function<ScriptedReply(ScriptedReply)> change) {
        return ContentService::Tamper(
            [which, change](const RecordedRequest &, int part, ScriptedReply honest) {
                return part == which ? change(honest) : honest;
            });
    };
    // Empty, for rows whose fault lies in the published text and not in the replies.
    ContentService::Tamper honest;

    // Nobody calls resume() here, so the task waits until its own time-out ends it. The message
    // "Timeout" sets this apart from the stalls, which share code 4 but end with "Play exception".
    QTest::newRow("refusal never answered")
        << 1 << false << QByteArray()
        << always(localschool::serviceRefusal(ContentService::kExpired, "expired")) << 4
        << QStringLiteral("Timeout");
    QTest::newRow("stall") << 1 << false << QByteArray() << always(ScriptedReply::silence()) << 4
                           << play;
    // Data keeps arriving here, unlike in the stall row, so a time limit that started again with
    // every byte would not end the request in time.
    QTest::newRow("slow drip") << 1 << true << QByteArray() << onPart(1, [](ScriptedReply r) {
        r.byteIntervalMs = 30;
        return r;
    }) << 4 << play;
    QTest::newRow("drop") << 1 << false << QByteArray() << always(ScriptedReply::drop()) << 10002
                          << QStringLiteral(
                                 "Network anomaly. Please check the network and try again");
    // Part 1 has arrived whole when the second reply is cut at half its composed size. What was
    // already fetched must not be delivered as a result.
    QTest::newRow("reset mid-body") << 2 << true << QByteArray() << onPart(2, [](ScriptedReply r) {
        r.cutAfter = r.compose().size() / 2;
        r.ending = ScriptedReply::Ending::Reset;
        return r;
    }) << 10002 << QStringLiteral("Network anomaly. Please check the network and try again");
    // Part 1 is answered with part 2 and the other way round, made for the key of the request. The
    // lambda reads m_content when a request comes in; QtTest runs this data function before
    // init(), so the service can't be captured here.
    QTest::newRow("parts out of order")
        << 3 << false << QByteArray()
        << ContentService::Tamper(
               [this](const RecordedRequest &request, int part, ScriptedReply r) {
                   const QString key = request.query.queryItemValue("key", QUrl::FullyDecoded);
                   return part == 1 ? m_content->partReply("c1", key, 2)
                       : part == 2  ? m_content->partReply("c1", key, 1)
                                    : r;
               })
        << 2 << play;
    // Part 2 claims a total of 2 where the others say 3. By that count it would be the last part,
    // yet it does not say that it is the end.
    QTest::newRow("changing totalNumber")
        << 3 << false << QByteArray()
        << onPart(2, [](ScriptedReply r) { return setHeader(r, "totalNumber", "2"); }) << 5
        << QStringLiteral("Should be end, but not.");
    // The null value takes the header out altogether.
    QTest::newRow("no isEnd on the last part")
        << 3 << true << QByteArray()
        << onPart(3, [](ScriptedReply r) { return setHeader(r, "isEnd", QByteArray()); }) << 5
        << QStringLiteral("Should be end, but not.");
    // The header is present but empty, which has a message of its own, unlike the unusable keys in
    // the next rows.
    QTest::newRow("cipherKey empty") << 1 << true << QByteArray() << onPart(1, [](ScriptedReply r) {
        return setHeader(r, "cipherKey", QByteArray(""));
    }) << 2 << QStringLiteral("No cipher key.");
    QTest::newRow("cipherKey not Base64")
        << 1 << true << QByteArray()
        << onPart(1, [](ScriptedReply r) { return setHeader(r, "cipherKey", "%%%not-base64%%%"); })
        << 2 << play;
    // The header is well formed and made for the current time, but sealed for a key pair the task
    // does not hold. Only the opening of the key can fail, not its format or its clock.
    QTest::newRow("cipherKey for another key")
        << 1 << true << QByteArray()
        << onPart(1,
                  [](ScriptedReply r) {
                      const auto sealed = localschool::encryptContent(
                          otherPublicKey(), "{\"coursewareId\":\"c1\"}",
                          QDateTime::currentSecsSinceEpoch());
                      return setHeader(r, "cipherKey", sealed.cipherKey);
                  })
        << 2 << play;
    // Built from a fresh reply with empty data, so the headers have to be put back, including the
    // honest cipherKey. Without them the row would fail over a missing header and not over the
    // empty part.
    QTest::newRow("a part that decrypts to nothing")
        << 3 << true << QByteArray()
        << onPart(2,
                  [](ScriptedReply r) {
                      return setHeader(localschool::serviceSuccess(QString()), "totalNumber", "3")
                          .withHeader("encrypted", "true")
                          .withHeader("cipherKey", headerOf(r, "cipherKey"));
                  })
        << 2 << play;
    // The encryption is honest in this row; the failure comes after decrypting, when the text is
    // parsed.
    QTest::newRow("encrypted, not JSON")
        << 1 << true << QByteArray("not json at all") << honest << 2 << play;
    // The three parts join into valid JSON, but an array can't be a courseware.
    QTest::newRow("joined, not an object")
        << 3 << true << QByteArray("[\"an\", \"array\", \"of\", \"texts\"]") << honest << 2 << play;
    QTest::newRow("plain, not an object")
        << 1 << false << QByteArray("[1, 2, 3]") << honest << 2 << play;
    QTest::newRow("plain, data a text")
        << 1 << false << QByteArray("just text") << honest << 2 << play;
    // The service's status comes through as the code, while its text "broken" is replaced by the
    // general message.
    QTest::newRow("service status")
        << 1 << false << QByteArray() << always(localschool::serviceRefusal(50013, "broken"))
        << 50013 << play;
    QTest::newRow("HTTP 500 without JSON")
        << 1 << false << QByteArray() << always(ScriptedReply::text("oops", 500)) << -99 << play;
}

void ContentRequestTest::hostileReplies()
{
    QFETCH(int, parts);
    QFETCH(bool, encrypted);
    QFETCH(QByteArray, text);
    QFETCH(ContentService::Tamper, tamper);
    QFETCH(int, code);
    QFETCH(QString, message);

    m_content->addCourseware("c1", courseware(parts, encrypted, false, text));
    m_content->setTamper(tamper);
    // A row that ends when every repeat of its request has timed out.
    if (code == kivqbase::ResultCode::TimedOut && message == QLatin1String("Play exception"))
        m_settings->setRequestTimeoutMs(kStallTimeoutMs);
    GetCoursewareContentTask *task = newTask();
    // Attached before result() starts the task, so the first refusal is counted.
    QSignalSpy asked(task, &GetCoursewareContentTask::authenticationRequested);
    QString got;
    const int status = result(task, &got);
    // A positive status rules out success and the helper's own negative codes. Code 2 is what the
    // rows with unreadable content expect, and a failed exchange must not be taken for that.
    if (code == -99) {
        // The transport's own code for a failed exchange; never success.
        QVERIFY2(status > 0 && status != 2, qPrintable(QString::number(status)));
    } else {
        QCOMPARE(status, code);
        QCOMPARE(got, message);
    }
    // The refusal is reported once, and the task does not ask the service again by itself.
    if (QByteArray(QTest::currentDataTag()) == "refusal never answered") {
        QCOMPARE(asked.count(), 1);
        QCOMPARE(m_server->requests().size(), 1);
    }
}

// Covers the pause after a refusal: the task reports it, sends nothing, and goes on with new
// credentials once resume() is called.
void ContentRequestTest::refusalWaitsForResume()
{
    m_content->addCourseware("c1", courseware(2, true));
    GetCoursewareContentTask *task = newTask();
    // Replaces the valid sign from newTask(), so the service refuses the first request.
    task->setUserSign("stale-sign");
    QSignalSpy asked(task, &GetCoursewareContentTask::authenticationRequested);
    QSignalSpy received(task, &GetCoursewareContentTask::received);
    QSignalSpy failed(task, &GetCoursewareContentTask::failed);
    task->start();
    QVERIFY(asked.wait(kLimitMs));
    QVERIFY(task->isWaitingForAuthentication());
    QCOMPARE(m_server->requests().size(), 1);

    task->setUserSign(kSign);
    // A second resume while the first one's request is outstanding sends nothing.
    task->resume();
    task->resume();
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, kLimitMs);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(failed.count(), 0);
    const QList<RecordedRequest> requests = m_server->requests();
    // The refused part 1, part 1 again with the new sign, then part 2. A request sent by the
    // second resume() would make it four.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(1).query.queryItemValue("part"), QStringLiteral("1"));
    QCOMPARE(requests.at(1).header("X-User-Sign"), kSign.toUtf8());
    QCOMPARE(requests.at(2).query.queryItemValue("part"), QStringLiteral("2"));
    QCOMPARE(received.first().first().value<OpenCoursewareResponseBody>().content,
             sampleBody().value("content").toString());
}

void ContentRequestTest::refusalOfALaterPart()
{
    m_content->addCourseware("c1", courseware(3, true));
    // Limits the refusal to the first request for part 2. Otherwise the immediate resume below
    // would be refused again and again.
    bool refused = false;
    m_content->setTamper([&refused](const RecordedRequest &, int part, ScriptedReply honest) {
        if (part != 2 || refused)
            return honest;
        refused = true;
        return localschool::serviceRefusal(ContentService::kInvalid, "again");
    });
    GetCoursewareContentTask *task = newTask();
    QSignalSpy asked(task, &GetCoursewareContentTask::authenticationRequested);
    QSignalSpy received(task, &GetCoursewareContentTask::received);
    // Sender and receiver are the same object, so resume() runs directly inside the signal. The
    // task must already be ready to resume when it emits.
    connect(task, &GetCoursewareContentTask::authenticationRequested, task,
            &GetCoursewareContentTask::resume);
    task->start();
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, kLimitMs);
    QCOMPARE(asked.count(), 1);
    const QList<RecordedRequest> requests = m_server->requests();
    // Parts 1, 2 (refused), 2 again and 3. Part 1 is not fetched a second time, and the repeat
    // uses the same key, so the parts still belong together.
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests.at(2).query.queryItemValue("part"), QStringLiteral("2"));
    QCOMPARE(requests.at(2).query.queryItemValue("key"),
             requests.at(0).query.queryItemValue("key"));
    // Later parts normally go out without credentials, as fetches() checks; the repeat after a
    // refusal has to carry them.
    QCOMPARE(requests.at(2).header("X-User-Sign"), kSign.toUtf8());
    QCOMPARE(received.first().first().value<OpenCoursewareResponseBody>().content,
             sampleBody().value("content").toString());
}

// The skew is added to the task's clock. A difference of 30 seconds either way is one window and
// is tolerated; 600 seconds is 20 windows, and the content can't be opened, which gives code 2.
void ContentRequestTest::clockOfTheTimeBasedCode_data()
{
    QTest::addColumn<int>("skewSeconds");
    QTest::addColumn<int>("code");
    QTest::newRow("in step") << 0 << -1;
    QTest::newRow("one window behind") << -30 << -1;
    QTest::newRow("one window ahead") << 30 << -1;
    QTest::newRow("ten minutes off") << 600 << 2;
}

void ContentRequestTest::clockOfTheTimeBasedCode()
{
    QFETCH(int, skewSeconds);
    QFETCH(int, code);
    m_content->addCourseware("c1", courseware(1, true));
    GetCoursewareContentTask *task = newTask();
    task->setClock([skewSeconds] { return QDateTime::currentSecsSinceEpoch() + skewSeconds; });
    QCOMPARE(result(task), code);
}

void ContentRequestTest::logLinesHoldNoSecrets()
{
    QStringList lines;
    // The handler holds a reference to the local list, so it must not stay installed after this
    // function.
    kivqbase::installLogHandler(
        kivcommon::LogHandler([&lines](int, const QString &text) { lines << text; }));
    QString privateKey;
    // Makes real keys for the task and keeps a copy of the private one, which could not be
    // searched for in the log otherwise.
    const auto keepKeys = [&privateKey](QString &publicKey, QString &secret) {
        const bool ok = kivqbase::crypt::genKeys(publicKey, secret);
        privateKey = secret;
        return ok;
    };
    m_content->addCourseware("c1", courseware(2, true));
    m_settings->setRequestTimeoutMs(kStallTimeoutMs);
    // Part 1 is answered honestly, the request for part 2 gets silence and times out, and its
    // repeat is the third request, refused with 40000. One run thus passes through success,
    // time-out, repeat and failure, each of which may log.
    int answered = 0;
    m_content->setTamper([&answered](const RecordedRequest &, int, ScriptedReply honest) {
        if (++answered == 2)
            return ScriptedReply::silence();
        return answered == 3 ? localschool::serviceRefusal(40000, "bad") : honest;
    });
    GetCoursewareContentTask *task = newTask();
    task->setKeyMaker(keepKeys);
    QCOMPARE(result(task), 40000);
    // Uninstalled before the list is read, so nothing is appended while the loop below walks over
    // it.
    kivqbase::installLogHandler(kivcommon::LogHandler());

    // Without any lines the loop would pass without checking anything. An empty key would match
    // every line, since each string contains the empty one.
    QVERIFY(!lines.isEmpty());
    QVERIFY(!privateKey.isEmpty());
    // The first 40 characters are searched for as well, so a log line with a shortened key is also
    // caught.
    const QStringList secrets = { privateKey, privateKey.left(40), kSign, kTenant };
    for (const QString &line : qAsConst(lines)) {
        for (const QString &secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(ContentRequestTest)
#include "tst_contentrequest.moc"
