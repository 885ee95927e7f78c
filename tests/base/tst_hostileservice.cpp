// The base services against a hostile school server: redirects to another host (a second
// listener on 127.0.0.2), a gzip bomb, endless and cut bodies, bodies that are no JSON, for
// each way the client talks to a server (request, download, list download, widget start-up,
// speech evaluation). Every row ends in one documented result within the time-out plus 1 s,
// the other host sees no credential, nothing lands under a final name unless whole, no error
// text holds the URL, and the process stays small.
#include "downloadresourcestask.h"
#include "downloadresourcetask.h"
#include "evaluatespeechtask.h"
#include "hostilereplies.h"
#include "logger.h"
#include "logstream.h"
#include "requesttransport.h"
#include "schoolserver.h"
#include "testsettings.h"
#include "widgetstore.h"
#include "widgettransport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using kivqbase::DownloadResource;
using kivqbase::Request;
using kivqbase::RequestTransport;
using kivqbase::Response;
using kivqbase::ResultCode;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

// Starts one client operation at a time against scripted loopback servers and judges how it ended
// and what it left behind. A test scripts the reply of m_school, start() launches the channel, and
// runToEnd() turns the event loop until Ends has taken the result. Servers and client share this
// thread, so nothing moves unless that loop runs. The checks then look at the result code, the
// message, the requests m_other recorded and the files in the res folder. Servers, transport and
// folder are new for each data row; the peak memory is that of the whole process.
Q_DECLARE_METATYPE(localschool::ScriptedReply)

namespace {

// The data rows carry the channel as an int that is cast back later, so a new value also needs its
// case in start().
enum Channel { ServiceRequest, Download, ListDownload, WidgetStartUp, SpeechEvaluation };

// The widget start-up ends with loadError, which carries no code.
constexpr int kLoadError = -1;
// How long past its time-out a request may take to end on a busy machine; a sanitizer
// build is slower still.
constexpr qint64 kEndSlackMs = 3000 * KIV_TEST_TIME_SCALE;
// 200 MiB, in the unit the kernel reports. A peak does not fall when memory is released, so a row
// that goes over it makes the rows after it fail too.
constexpr qint64 kMaxResidentKiB = 200 * 1024;
// 14 bytes long; the rows about short, long and cut bodies count on this length.
const QByteArray kFile = "the whole file";

// Where each channel meets the hostile reply: the widget start-up at its third step, which
// carries the cookie of the second.
const QByteArray kCasePath = "/case";
const QByteArray kWidgetKeyPath = "/widgets/v1/instance/widget_key";

// The peak resident size of this process so far.
qint64 residentPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmHWM:   51200 kB" loses its label of 6 characters and the padding, and
        // the part before the next blank, 51200, is the number.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Looks for four headers by name, whatever they hold, and for the marker word SECRET in the query.
// The tokens, signs and cookies that init() and start() set contain this word, so a search for it
// finds any of them.
bool carriesCredential(const RecordedRequest &request)
{
    for (const char *name : { "Authorization", "X-Tenant-Id", "X-User-Sign", "Cookie" }) {
        if (!request.header(name).isEmpty())
            return true;
    }
    return request.query.toString().contains(QLatin1String("SECRET"));
}

ScriptedReply redirectTo(const QUrl &target)
{
    return ScriptedReply::text("moved", 302).withHeader("Location", target.toEncoded());
}

ScriptedReply file(const QByteArray &body)
{
    return ScriptedReply::text(body).withHeader("Content-Type", "application/octet-stream");
}

// Works on its own copy, so the reply of the caller stays whole. The count includes the head of
// the reply: the 80 used below is more than the 14 bytes of kFile and still has to cut it short.
ScriptedReply cutAfter(ScriptedReply reply, qint64 bytes)
{
    reply.cutAfter = bytes;
    reply.ending = ScriptedReply::Ending::Close;
    return reply;
}

// The one end of a run, whatever the channel.
class Ends : public QObject
{
    Q_OBJECT

public:
    int count = 0;
    int code = 0;
    QString message;

    // The first end sets the code and the message. A later one only raises the count, so a channel
    // that reports twice is caught by comparing the count with 1, and the first result is still
    // there to look at.
    void end(int endCode, const QString &endMessage = QString())
    {
        if (++count == 1) {
            code = endCode;
            message = endMessage;
        }
        emit ended();
    }

signals:
    void ended();

public slots:
    // The transport gets this slot by its name as text, so the compiler does not notice when the
    // two drift apart. The parameter types keep their namespace because moc records the signature
    // as it is written.
    void onResponse(const kivqbase::Request &, const kivqbase::Response &response)
    {
        end(response.status, response.message);
    }
};

} // namespace

// Qt Test runs init() and cleanup() around each data row and finds the rows of a test in the slot
// of the same name with _data added. Helpers have to stay out of the slots section, where they
// could be taken for tests.
class HostileServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void endsInOneDocumentedResult_data();
    void endsInOneDocumentedResult();
    void listTargetsStayInTheirFolder_data();
    void listTargetsStayInTheirFolder();
    void failuresWriteNoSecret_data();
    void failuresWriteNoSecret();
    void cleanupTestCase();

private:
    void start(Channel channel, const QString &url, bool credentials, qint64 listedSize, Ends *ends,
               QObject *owner);
    qint64 runToEnd(Channel channel, const QString &url, bool credentials, qint64 listedSize,
                    Ends *ends);
    // The final name of a download. init() fills it with "old", so that a failed transfer which
    // touches it shows.
    QString target() const { return m_dir->filePath(QStringLiteral("res/file.bin")); }

    TestSettings m_settings;
    // Serves both as the time-out given to the operations and as the base of the waiting limits,
    // so the two cannot drift apart.
    int m_timeoutMs = 0;
    // This pointer and the four below are made in init() and deleted by hand in cleanup(), in an
    // order that matters.
    localschool::SchoolServer *m_school = nullptr;
    localschool::SchoolServer *m_other = nullptr;
    localschool::WidgetStore *m_store = nullptr;
    RequestTransport *m_transport = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void HostileServiceTest::initTestCase()
{
    m_timeoutMs = RequestTransport::serviceTimeoutMs();
}

void HostileServiceTest::init()
{
    m_school = new localschool::SchoolServer;
    QVERIFY(m_school->listen());
    m_other = new localschool::SchoolServer;
    // A second loopback address is another host to the client, yet needs no network.
    QVERIFY(m_other->listenOn(QHostAddress(QStringLiteral("127.0.0.2"))));
    // The other host answers with the whole file, so a redirect that is followed leads to a
    // success and a recorded request, and neither can pass for a refusal.
    m_other->setFallback([](const RecordedRequest &) { return file(kFile); });
    m_store = new localschool::WidgetStore(m_school, "/widgets/");
    // The id has to be the one that start() gives to the WidgetTransport.
    m_store->addWidget("quiz-1", "http://127.0.0.1/quiz/index.html");
    m_transport = new RequestTransport(2);
    kivqbase::ServiceSettings settings;
    settings.widgetStoreUrl = m_store->baseUrl().toString();
    settings.widgetAuthUrl = m_store->baseUrl().toString();
    m_transport->setSettings(settings);
    m_transport->setAuthentication("tenant-SECRET", "sign-SECRET", "token-SECRET");
    m_dir = new QTemporaryDir;
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("res"))));
    QFile old(target());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
}

void HostileServiceTest::cleanup()
{
    // The client goes first, while the servers it talks to still exist, and the store goes before
    // m_school, whose pointer it was given.
    delete m_transport;
    delete m_store;
    delete m_other;
    delete m_school;
    delete m_dir;
}

void HostileServiceTest::cleanupTestCase()
{
    qInfo("peak resident size: %lld KiB", residentPeakKiB());
}

// Launches the operation and returns; its end arrives later through ends, with code 0 for success.
// The tasks and the widget flow get owner as parent and are deleted with it, so owner must outlive
// the run.
void HostileServiceTest::start(Channel channel, const QString &url, bool credentials,
                               qint64 listedSize, Ends *ends, QObject *owner)
{
    switch (channel) {
    case ServiceRequest: {
        Request request;
        request.url = url;
        // This header and the cookie are secrets of the request itself, beside those given to
        // setAuthentication(), so both sources are put to the test.
        request.headers.insert("Authorization", "Bearer SECRET");
        request.attachCookies = true;
        request.cookies = { QNetworkCookie("session", "SECRET") };
        m_transport->sendRequest(request, m_timeoutMs, ends, "onResponse");
        return;
    }
    case Download: {
        auto *task = new kivqbase::DownloadResourceTask(owner, m_transport, Request::Get,
                                                        credentials, 1, false, m_timeoutMs, 1);
        task->setUrl(url, target());
        connect(task, &kivqbase::Task::finished, ends, [ends] { ends->end(0); });
        connect(task, &kivqbase::Task::failed, ends, &Ends::end);
        task->start();
        return;
    }
    case ListDownload: {
        // The last field is the listed size, and 0 switches the size check off:
        // listTargetsStayInTheirFolder() lists an item with 0 and still expects its 14 bytes to
        // arrive.
        const QList<DownloadResource> items = { { url, "file.bin", 0, listedSize } };
        auto *task = new kivqbase::DownloadResourcesTask(
            owner, m_transport, m_school->url("/").toString(), items, m_dir->filePath("res"),
            { credentials, 1, false, m_timeoutMs, 1 });
        connect(task, &kivqbase::Task::finished, ends, [ends] { ends->end(0); });
        connect(task, &kivqbase::Task::failed, ends, &Ends::end);
        task->start();
        return;
    }
    // url is not used here. The flow starts from the store address in the settings, so a test
    // reaches it by putting its reply on kWidgetKeyPath.
    case WidgetStartUp: {
        auto *flow
            = new kivqbase::WidgetTransport(m_transport, "ann", "vn", "quiz-1", 1,
                                            QDateTime::currentMSecsSinceEpoch() + 3600000, owner);
        connect(flow, &kivqbase::WidgetTransport::entryPageResponse, ends,
                [ends] { ends->end(0); });
        connect(flow, &kivqbase::WidgetTransport::loadError, ends,
                [ends] { ends->end(kLoadError); });
        flow->getEntryPage();
        return;
    }
    case SpeechEvaluation: {
        const QString audio = m_dir->filePath(QStringLiteral("answer.mp3"));
        QFile recording(audio);
        recording.open(QIODevice::WriteOnly);
        recording.write("mp3 bytes");
        // The task gets the path, not the open file, so the text has to be on disk before it
        // starts.
        recording.close();
        auto *task = new kivqbase::EvaluateSpeechTask("hello", audio, url, m_timeoutMs, m_transport,
                                                      owner);
        connect(task, &kivqbase::Task::finished, ends, [ends] { ends->end(0); });
        connect(task, &kivqbase::Task::failed, ends, &Ends::end);
        task->start();
        return;
    }
    }
}

// Runs the channel until its end, in a real event loop, for at most the time-out and 1 s:
// the servers answer on this thread. Gives the time it took.
qint64 HostileServiceTest::runToEnd(Channel channel, const QString &url, bool credentials,
                                    qint64 listedSize, Ends *ends)
{
    // Parent of the tasks. It is destroyed when this function returns, after the wait for
    // leftovers, and takes them along.
    QObject owner;
    // Made before start(), so that no signal is missed.
    QSignalSpy ended(ends, &Ends::ended);
    QElapsedTimer clock;
    clock.start();
    start(channel, url, credentials, listedSize, ends, &owner);
    // The count is looked at before each wait, so an end that came inside start() is not waited
    // for. A wait gets just the time that is left: with a limit of 5000 ms and 1200 gone, it is
    // 3800.
    while (ends->count == 0 && clock.elapsed() < m_timeoutMs + kEndSlackMs)
        ended.wait(int(m_timeoutMs + kEndSlackMs - clock.elapsed()));
    // Taken before the wait for leftovers, which is not part of the time the operation needed.
    const qint64 elapsed = clock.elapsed();
    // Once over, it stays over: a second end would be posted before the requests are gone.
    static_cast<void>(QTest::qWaitFor(
        [this] { return m_transport->findChildren<kivqbase::Task *>().isEmpty(); }));
    // Delivers what is still queued for ends, so that the caller sees a late second end in the
    // count.
    QCoreApplication::sendPostedEvents();
    return elapsed;
}

// Qt checks while running that a value has exactly the type of its column, hence the int(...)
// around the enum values and 0ll where a qint64 is due.
void HostileServiceTest::endsInOneDocumentedResult_data()
{
    QTest::addColumn<int>("channel");
    // A reply travels inside a QVariant, which is why its type is declared as a metatype above,
    // outside any namespace.
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("otherHost"); // requests the other host sees, none with credentials
    QTest::addColumn<bool>("credentials");
    QTest::addColumn<qint64>("listedSize");

    // The channels name the same trouble differently. Time-outs aside, a plain request ends in
    // NetworkError, a download and an evaluation in TransferFailure, while a list download passes
    // on the code of QNetworkReply and the widget has just kLoadError.
    const int net = ResultCode::NetworkError;
    const int transfer = ResultCode::TransferFailure;
    const int insecure = QNetworkReply::InsecureRedirectError;
    const int protocol = QNetworkReply::ProtocolFailure;
    const int cut = QNetworkReply::RemoteHostClosedError;
    const qint64 size = kFile.size();
    // The address has no port yet. endsInOneDocumentedResult() looks for this very text to put in
    // the real one, so the two have to change together.
    const ScriptedReply toOther = redirectTo(QUrl("http://127.0.0.2/steal"));
    const ScriptedReply bomb = localschool::gzipBomb(1024);
    const ScriptedReply endless = localschool::endlessBody(false);
    const ScriptedReply endlessChunks = localschool::endlessBody(true);
    // zz is no hexadecimal number, so the client cannot tell where the chunk ends, although a
    // proper end marker follows.
    const ScriptedReply badChunk = ScriptedReply::rawBytes(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n");
    // The byte 0xFF occurs in no valid UTF-8. The rows expect the general failure of their
    // channel, not the 3 from the body.
    const ScriptedReply notUtf8 = ScriptedReply::json("{\"status\":3,\"message\":\"\xff\"}");
    const ScriptedReply empty = ScriptedReply::json("");

    // Credentials stay on their host: a redirect elsewhere is refused before it is sent...
    QTest::newRow("request redirected away")
        << int(ServiceRequest) << toOther << net << 0 << true << 0ll;
    QTest::newRow("download redirected away")
        << int(Download) << toOther << transfer << 0 << true << 0ll;
    QTest::newRow("list item redirected away")
        << int(ListDownload) << toOther << insecure << 0 << true << size;
    QTest::newRow("widget key redirected away")
        << int(WidgetStartUp) << toOther << kLoadError << 0 << true << 0ll;
    QTest::newRow("evaluation redirected away")
        << int(SpeechEvaluation) << toOther << transfer << 0 << true << 0ll;
    // ... while one without credentials may go, and one that stays on its host goes on.
    QTest::newRow("list item without credentials follows")
        << int(ListDownload) << toOther << 0 << 1 << false << size;
    // This Location has no host, so it resolves to the school server, where /answer holds the
    // whole file. The row shows that a change of host is refused, not redirects as such.
    QTest::newRow("download redirected on its host")
        << int(Download) << redirectTo(QUrl("/answer")) << 0 << 0 << true << 0ll;

    // A compressed body is never inflated: it is refused as it comes.
    QTest::newRow("request gets a gzip bomb")
        << int(ServiceRequest) << bomb << net << 0 << true << 0ll;
    QTest::newRow("download gets a gzip bomb")
        << int(Download) << bomb << transfer << 0 << true << 0ll;
    // Listed with 0, so that the failure comes from the compression and not from a wrong size.
    QTest::newRow("list item gets a gzip bomb")
        << int(ListDownload) << bomb << protocol << 0 << true << 0ll;
    QTest::newRow("widget gets a gzip bomb")
        << int(WidgetStartUp) << bomb << kLoadError << 0 << true << 0ll;
    QTest::newRow("evaluation gets a gzip bomb")
        << int(SpeechEvaluation) << bomb << transfer << 0 << true << 0ll;

    // An endless body ends at the reply size limit, the listed size, or the time-out.
    QTest::newRow("request gets an endless body")
        << int(ServiceRequest) << endless << net << 0 << true << 0ll;
    QTest::newRow("request gets endless chunks")
        << int(ServiceRequest) << endlessChunks << net << 0 << true << 0ll;
    // The declared length is 2^40 bytes, 1 TiB, with only a few bytes behind it, so the header
    // alone has to bring the refusal.
    QTest::newRow("request declared too large")
        << int(ServiceRequest)
        << ScriptedReply::rawBytes(
               "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\n{\"status\":0",
               ScriptedReply::Ending::KeepAlive)
        << net << 0 << true << 0ll;
    // No size is listed for a plain download, so the time-out is what ends it. The list item below
    // ends earlier, because it knows that 14 bytes are due.
    QTest::newRow("download gets an endless body")
        << int(Download) << endless << int(ResultCode::TimedOut) << 0 << true << 0ll;
    QTest::newRow("list item gets an endless body")
        << int(ListDownload) << endless << cut << 0 << true << size;
    QTest::newRow("widget gets an endless body")
        << int(WidgetStartUp) << endless << kLoadError << 0 << true << 0ll;
    QTest::newRow("evaluation gets an endless body")
        << int(SpeechEvaluation) << endless << transfer << 0 << true << 0ll;

    // Cut, broken and empty bodies are never taken for whole ones.
    QTest::newRow("request gets a bad chunk size")
        << int(ServiceRequest) << badChunk << net << 0 << true << 0ll;
    QTest::newRow("list item gets a bad chunk size")
        << int(ListDownload) << badChunk << cut << 0 << true << size;
    QTest::newRow("widget gets a bad chunk size")
        << int(WidgetStartUp) << badChunk << kLoadError << 0 << true << 0ll;
    QTest::newRow("evaluation gets a bad chunk size")
        << int(SpeechEvaluation) << badChunk << transfer << 0 << true << 0ll;
    QTest::newRow("request gets an empty body")
        << int(ServiceRequest) << empty << net << 0 << true << 0ll;
    QTest::newRow("download cut short of its length")
        << int(Download) << cutAfter(file(kFile), 80) << transfer << 0 << true << 0ll;
    // These are 5 of the 14 bytes, in a reply that is complete as far as HTTP goes; the listed
    // size is the one sign that something is missing.
    QTest::newRow("list item shorter than listed")
        << int(ListDownload) << file(kFile.left(5)) << cut << 0 << true << size;
    QTest::newRow("list item longer than listed")
        << int(ListDownload) << file(kFile + kFile) << cut << 0 << true << size;
    // Without a declared length, closing the connection is a regular end of the body. The 7 bytes
    // count as cut only because 14 are listed.
    QTest::newRow("list item cut, with no length")
        << int(ListDownload) << ScriptedReply::rawBytes("HTTP/1.1 200 OK\r\n\r\nthe who") << cut
        << 0 << true << size;

    // A service error whose text is not UTF-8 is no success.
    QTest::newRow("request error not UTF-8")
        << int(ServiceRequest) << notUtf8 << net << 0 << true << 0ll;
    QTest::newRow("widget error not UTF-8")
        << int(WidgetStartUp) << notUtf8 << kLoadError << 0 << true << 0ll;
    QTest::newRow("evaluation error not UTF-8")
        << int(SpeechEvaluation) << notUtf8 << transfer << 0 << true << 0ll;

    // And the whole thing still arrives.
    QTest::newRow("download whole") << int(Download) << file(kFile) << 0 << 0 << true << 0ll;
    QTest::newRow("list item whole") << int(ListDownload) << file(kFile) << 0 << 0 << true << size;
}

void HostileServiceTest::endsInOneDocumentedResult()
{
    QFETCH(int, channel);
    QFETCH(ScriptedReply, reply);
    QFETCH(int, code);
    QFETCH(int, otherHost);
    QFETCH(bool, credentials);
    QFETCH(qint64, listedSize);

    // The redirect rows name the other host without its port, which only now is known.
    const QByteArray location
        = reply.headers.isEmpty() ? QByteArray() : reply.headers.last().second;
    // The address is sought in the last header, which is where redirectTo() leaves it; a header
    // added after it would hide it from this test.
    if (location == "http://127.0.0.2/steal")
        reply.headers.last().second = m_other->url("/steal").toEncoded();
    // The other channels ask for the case path with their first request; the widget flow must get
    // through its earlier steps before it meets the reply.
    m_school->route(channel == WidgetStartUp ? kWidgetKeyPath : kCasePath,
                    [reply](const RecordedRequest &) { return reply; });
    m_school->route("/answer", [](const RecordedRequest &) { return file(kFile); });

    Ends ends;
    // The token makes the URL itself a secret, so a message that quotes it fails the checks below.
    const QString url = m_school->url(QString::fromLatin1(kCasePath) + "?token=SECRET").toString();
    const qint64 elapsed = runToEnd(Channel(channel), url, credentials, listedSize, &ends);
    // 0 means that no end came within the limit, 2 or more that the operation reported again after
    // its end.
    QCOMPARE(ends.count, 1);
    QVERIFY2(elapsed <= m_timeoutMs + kEndSlackMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(ends.code, code);

    // No error text shows where the request went, let alone with what.
    QVERIFY2(!ends.message.contains(QLatin1String("127.0.0")), qPrintable(ends.message));
    QVERIFY2(!ends.message.contains(QLatin1String("SECRET")), qPrintable(ends.message));
    QCOMPARE(m_other->requests().size(), otherHost);
    for (const RecordedRequest &seen : m_other->requests())
        QVERIFY(!carriesCredential(seen));

    if (channel == Download || channel == ListDownload) {
        QFile landed(target());
        QVERIFY(landed.open(QIODevice::ReadOnly));
        // Success has to replace the old content completely and failure has to leave it as it was;
        // a partly written file passes neither way.
        QCOMPARE(landed.readAll(), code == 0 ? kFile : QByteArray("old"));
        if (code == 0) {
            // The word struct is needed here, because the function stat hides the type of the same
            // name.
            struct stat info
            {
            };
            QCOMPARE(::stat(QFile::encodeName(target()).constData(), &info), 0);
            // The mask drops the bits for the file type, which st_mode holds beside the
            // permissions.
            QCOMPARE(info.st_mode & 0777, mode_t(0600)); // a student's content is theirs only
        }
        // No temporary file may stay behind, neither after a failure nor after a success.
        const QStringList left = QDir(m_dir->filePath("res")).entryList(QDir::Files);
        QCOMPARE(left, QStringList { "file.bin" });
    }

    QVERIFY2(residentPeakKiB() < kMaxResidentKiB, qPrintable(QString::number(residentPeakKiB())));
}

void HostileServiceTest::listTargetsStayInTheirFolder_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("targetName");
    // Works as a switch: empty text means no base URL, other text means the address of m_school,
    // whose port is not known here.
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("code");

    // "{dir}" stands for the test's folder, made only when the row runs.
    const int local = ResultCode::LocalFailure;
    // The target lies outside res but in a folder that exists, so a missing folder cannot be what
    // stops it.
    QTest::newRow("absolute target") << "f"
                                     << "{dir}/elsewhere.bin"
                                     << "school" << local;
    QTest::newRow("control character") << "f"
                                       << "a\x01.bin"
                                       << "school" << local;
    QTest::newRow("line break") << "f"
                                << "a\n.bin"
                                << "school" << local;
    // If this were fetched, the text of secret.txt would land in res/copy.txt, which is why the
    // test looks for that name afterwards.
    QTest::newRow("local file, empty base") << "file://{dir}/secret.txt"
                                            << "copy.txt"
                                            << "" << int(QNetworkReply::ProtocolUnknownError);
    QTest::newRow("other scheme") << "ftp://127.0.0.1/f"
                                  << "f.bin"
                                  << "" << int(QNetworkReply::ProtocolUnknownError);
    QTest::newRow("target named like a temporary file") << "f"
                                                        << "file.bin.tmp"
                                                        << "school" << 0;
}

// Beside the rows above: the item "file.bin" waits in the folder already, so that a target
// named like its temporary file shows that no transfer takes another's name.
void HostileServiceTest::listTargetsStayInTheirFolder()
{
    QFETCH(QString, url);
    QFETCH(QString, targetName);
    QFETCH(QString, base);
    QFETCH(int, code);
    url.replace("{dir}", m_dir->path());
    targetName.replace("{dir}", m_dir->path());

    QFile secret(m_dir->filePath("secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("local secret");
    secret.close();
    m_school->route("/f", [](const RecordedRequest &) { return file(kFile); });
    // The first item is good in each row and has its size listed. The item of the row has 0, so
    // its size cannot be the reason for a failure.
    const QList<DownloadResource> items
        = { { "f", "file.bin", 0, kFile.size() }, { url, targetName, 0, 0 } };
    kivqbase::DownloadResourcesTask task(
        nullptr, m_transport, base.isEmpty() ? QString() : m_school->url("/").toString(), items,
        m_dir->filePath("res"), { false, 1, false, m_timeoutMs, 1 });
    Ends ends;
    QSignalSpy ended(&ends, &Ends::ended);
    connect(&task, &kivqbase::Task::finished, &ends, [&ends] { ends.end(0); });
    connect(&task, &kivqbase::Task::failed, &ends, &Ends::end);
    task.start();
    // The spy's wait() answers to a signal that comes while it waits, so this relies on start()
    // returning before the task ends.
    QVERIFY(ended.wait(m_timeoutMs + 1000));
    QCOMPARE(ends.code, code);
    if (code == 0) {
        QFile named(m_dir->filePath("res/" + targetName));
        QVERIFY(named.open(QIODevice::ReadOnly));
        QCOMPARE(named.readAll(), kFile);
    }
    QVERIFY(!QFile::exists(m_dir->filePath("elsewhere.bin")));
    QVERIFY(!QFile::exists(m_dir->filePath("res/copy.txt")));
    // entryList() sorts by name, so file.bin comes before file.bin.tmp. After a failure file.bin
    // is still there, because init() made it.
    const QStringList left = QDir(m_dir->filePath("res")).entryList(QDir::Files);
    const QStringList whole
        = code == 0 ? QStringList { "file.bin", "file.bin.tmp" } : QStringList { "file.bin" };
    QCOMPARE(left, whole);
}

// The user info has its own column because it stands before the host, while the rest follows the
// port.
void HostileServiceTest::failuresWriteNoSecret_data()
{
    QTest::addColumn<QString>("userInfo");
    QTest::addColumn<QString>("pathAndQuery");

    QTest::newRow("query") << ""
                           << "/p?token=SECRET&sig=SECRET";
    QTest::newRow("fragment") << ""
                              << "/p#access_token=SECRET";
    QTest::newRow("path parameter") << ""
                                    << "/p;jsessionid=SECRET/q";
    // %3F and %3D are the ? and = of an inner URL, so a filter that goes by the outer parameter
    // names meets only next and has to look inside its value.
    QTest::newRow("nested in the query") << ""
                                         << "/go?next=https%3A%2F%2Fx%2F%3Ftoken%3DSECRET";
    // The same inner URL as part of the path, where there is no query to cut off.
    QTest::newRow("nested in the path") << ""
                                        << "/go/https%3A%2F%2Fx%2F%3Ftoken%3DSECRET";
    QTest::newRow("names on no list")
        << ""
        << "/p?pwd=SECRET&otp=SECRET&credential=SECRET&sk=SECRET&jwt=SECRET&sid=SECRET";
    QTest::newRow("user info") << "user:SECRET@"
                               << "/p";
}

// Each way to the server fails with the secrets in its URL, and also where a redirect to a
// URL full of them is refused; the host logs every line to its file as it gets it.
void HostileServiceTest::failuresWriteNoSecret()
{
    QFETCH(QString, userInfo);
    QFETCH(QString, pathAndQuery);

    // Put together as text, so that the user info and the escapes stay as the row has them.
    const QString url
        = "http://" + userInfo + "127.0.0.1:" + QString::number(m_school->port()) + pathAndQuery;
    const QString logPath = m_dir->filePath(QStringLiteral("host.log"));
    // Held by a pointer so that it can be destroyed before the file is read back.
    auto logFile = std::make_unique<kivqbase::Logger>(logPath, 1);
    QStringList lines;
    // The handler uses lines and logFile by reference, so it has to be taken out before either of
    // them goes.
    kivqbase::installLogHandler({ [&](int, const QString &text) {
        lines.append(text);
        *logFile << text + QLatin1Char('\n');
    } });

    const QByteArray away = "http://" + userInfo.toUtf8()
        + "127.0.0.2:" + QByteArray::number(m_other->port()) + pathAndQuery.toUtf8();
    QStringList messages;
    for (const bool redirected : { false, true }) {
        // A fallback serves whatever path the row has, so no route must match these odd URLs. It
        // keeps copies of its values, and each pass replaces it.
        m_school->setFallback([redirected, away](const RecordedRequest &request) {
            if (redirected)
                return ScriptedReply::text("moved", 302).withHeader("Location", away);
            // The evaluation is refused by the service, everything else breaks.
            return request.method == "POST"
                ? ScriptedReply::json("{\"status\":7,\"message\":\"refused\"}")
                : ScriptedReply::text("boom", 500);
        });
        // The widget start-up is left out: it takes no URL from start(), and its failure brings no
        // text that could be searched.
        for (const Channel channel : { ServiceRequest, Download, ListDownload, SpeechEvaluation }) {
            Ends ends;
            // Credentials are on, so the redirect to the other host must be refused; the last
            // check of this test counts on that.
            runToEnd(channel, url, true, 0, &ends);
            QCOMPARE(ends.count, 1);
            QVERIFY(ends.code != 0);
            messages.append(ends.message);
        }
    }
    // First the handler goes, then the logger it writes to. In the other order a late line would
    // go through a null pointer.
    kivqbase::installLogHandler({});
    logFile.reset();
    QFile written(logPath);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString file = QString::fromUtf8(written.readAll());

    // The lines still tell where the requests went.
    QVERIFY2(lines.join('\n').contains(QLatin1String("127.0.0.1")), qPrintable(lines.join('\n')));
    // No request goes to this host, so its address can come only from the refused redirect.
    // Together with the line above, this keeps an empty log from passing the search below.
    QVERIFY2(lines.join('\n').contains(QLatin1String("127.0.0.2")), qPrintable(lines.join('\n')));
    // A secret can get out in three places: the lines as the handler gets them, the file, and the
    // messages given to the caller.
    for (const QString &text : { lines.join('\n'), file, messages.join('\n') })
        QVERIFY2(!text.contains(QLatin1String("SECRET")), qPrintable(text));
    QVERIFY(m_other->requests().isEmpty());
}

// Runs on a QCoreApplication, as the tests need an event loop but no screen. The .moc file below
// has to come after the two Q_OBJECT classes whose code it completes.
QTEST_GUILESS_MAIN(HostileServiceTest)
#include "tst_hostileservice.moc"
