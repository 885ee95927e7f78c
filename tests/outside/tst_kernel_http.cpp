#include "outsidefixture.h"

#include "connectiondelay.h"
#include "hostilereplies.h"
#include "httpengine.h"
#include "ihttpkernel.h"
#include "journal.h"
#include "schoolserver.h"
#include "utilvnbase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QPointer>

#include <functional>

// Lets a scripted reply travel through QVariant, which a test table column requires.
Q_DECLARE_METATYPE(localschool::ScriptedReply)

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// One recorded completion. The defaults stand for none: error is -1, so a wait that ran out does
// not pass for success, which is 0.
struct Completion
{
    unsigned handle = 0;
    int error = -1;
    unsigned requestId = 0;
    int httpStatus = 0;
    QByteArray body;
    QString localFile;
};

// Records its completions; can remove itself or run a step from inside one.
class Observer : public QObject, public CUnknownObject<IHttpKernelObserver>
{
    Q_OBJECT

public:
    // Registers itself on construction and leaves on destruction, so an observer has to go before
    // the kernel is released. As locals of the tests they do, since cleanup runs afterwards.
    explicit Observer(IHttpKernel *http)
        : m_http(http)
    {
        m_http->addObserver(this);
    }
    ~Observer() override { m_http->removeObserver(this); }

    void OnHttpComplete(unsigned handle, int error, unsigned requestId, int httpStatus,
                        const char *body, int length, const char *localFile) override
    {
        // Body and file name are copied, as the pointers are only lent for the call. The length is
        // used for the body, which may hold zero bytes, and a null file name becomes an empty one.
        completions << Completion { handle,
                                    error,
                                    requestId,
                                    httpStatus,
                                    QByteArray(body, length),
                                    QString::fromUtf8(localFile ? localFile : "") };
        emit completed();
        // Comes last, after the completion is stored and signalled, so the step it runs finds this
        // observer up to date.
        if (onComplete)
            onComplete();
    }

    QList<Completion> completions;
    std::function<void()> onComplete;

signals:
    void completed();

private:
    // Borrowed: the observer adds no reference of its own.
    IHttpKernel *m_http;
};

} // namespace

class KernelHttpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replyOutcome_data();
    void replyOutcome();
    void headerLinesAndCookieReachOnlyTheirHost();
    void refusedHeaderLineSendsNothing();
    void downloadKeepsOnlyAWholeFile();
    void uploadSendsTheFileAsAFormPart();
    void postsConnectionSendsItsBodyAtOnce_data();
    void postsConnectionSendsItsBodyAtOnce();
    void completionIsQueuedAndSkipsRemovedObservers();
    void cancelledHandleGetsNoCompletion();
    void countedObserverLivesAtZero();

private:
    Completion waitFor(Observer &observer, unsigned handle);

    std::unique_ptr<OutsideFixture> m_fixture;
    std::unique_ptr<SchoolServer> m_server;
    std::unique_ptr<SchoolServer> m_otherHost;
    IHttpKernel *m_http = nullptr;
};

void KernelHttpTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    m_server = std::make_unique<SchoolServer>();
    QVERIFY(m_server->listen());
    m_otherHost = std::make_unique<SchoolServer>();
    // This is a loopback address too, so no network is needed, yet it counts as a different host
    // for cookies, headers and redirects.
    QVERIFY(m_otherHost->listenOn(QHostAddress("127.0.0.2")));
    // The idle bound must outlast a loaded machine's first reply, or the bound rows read as idle.
    m_fixture->writeSettings({ { "limits/idleMs", "2000" },
                               { "limits/replyBytes", "1000" },
                               { "limits/downloadBytes", "3000" } });
    // Called after the settings are written, so the small limits are in place before the kernel is
    // fetched.
    vn::UtilVnBase::init();
    m_http = vn::UtilVnBase::getHttpKernel();
    QVERIFY(m_http);
    outside::Journal::clear();
}

void KernelHttpTest::cleanup()
{
    // Still null when init stopped before fetching the kernel. The release has to come before
    // uninit, and the servers go only after both.
    if (m_http)
        m_http->release();
    m_http = nullptr;
    vn::UtilVnBase::uninit();
    m_otherHost.reset();
    m_server.reset();
    m_fixture.reset();
}

// Looks through what has already been recorded before it waits, as the completion may have come
// during an earlier wait. A signal for another handle just starts the next round. After 20 rounds
// of at most a second each it gives up and returns a default Completion, whose error of -1 fails
// the caller's comparison.
Completion KernelHttpTest::waitFor(Observer &observer, unsigned handle)
{
    QSignalSpy spy(&observer, &Observer::completed);
    for (int round = 0; round < 20; ++round) {
        for (const Completion &completion : observer.completions) {
            if (completion.handle == handle)
                return completion;
        }
        spy.wait(1000);
    }
    return Completion();
}

void KernelHttpTest::replyOutcome_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("whole 200") << ScriptedReply::text("hello") << int(IHttpKernel::NoError)
                               << QByteArray("hello");
    QTest::newRow("404 is not success") << ScriptedReply::text("gone", 404)
                                        << int(IHttpKernel::HttpStatusError) << QByteArray("gone");
    // The limit for replies is 1000 bytes, so 1001 is the smallest size to be refused.
    QTest::newRow("declared beyond the bound")
        << ScriptedReply::text(QByteArray(1001, 'x')) << int(IHttpKernel::TooLarge) << QByteArray();
    // This reply and the next declare no total length, so the limit can only take effect by
    // counting the bytes as they arrive.
    QTest::newRow("endless chunks")
        << localschool::endlessBody(true) << int(IHttpKernel::TooLarge) << QByteArray();
    QTest::newRow("endless, no length")
        << localschool::endlessBody(false) << int(IHttpKernel::TooLarge) << QByteArray();
    // The connection closes before the 500 declared bytes have come, and a part must not pass for
    // the whole.
    ScriptedReply cut = ScriptedReply::text(QByteArray(500, 'z'));
    cut.cutAfter = 200;
    cut.ending = ScriptedReply::Ending::Close;
    QTest::newRow("cut short") << cut << int(IHttpKernel::NetworkError) << QByteArray();
    // Nothing is ever sent, so the idle limit of 2000 ms has to end the request.
    QTest::newRow("silent") << ScriptedReply::silence() << int(IHttpKernel::IdleTimeout)
                            << QByteArray();
    // Its Location, the other host, is set once that host listens.
    QTest::newRow("redirect off host")
        << ScriptedReply::text("", 302) << int(IHttpKernel::HttpStatusError) << QByteArray();
}

void KernelHttpTest::replyOutcome()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, error);
    QFETCH(QByteArray, body);
    // Were the redirect followed, the foreign host would answer happily and the request would show
    // up in its list.
    m_otherHost->setFallback([](const RecordedRequest &) { return ScriptedReply::text("stolen"); });
    if (reply.status == 302)
        reply.withHeader("Location", m_otherHost->url("/elsewhere").toEncoded());
    m_server->enqueue(reply);
    Observer observer(m_http);
    const QByteArray url = m_server->url("/thing").toEncoded();
    // The null after the address means that no file is wanted, so the body comes back in memory.
    // The 7 is the caller's own number and returns with the completion.
    const unsigned handle = m_http->get(url, nullptr, 7, 0, 1, 18, nullptr, 0, nullptr);
    const Completion completion = waitFor(observer, handle);
    QCOMPARE(completion.handle, handle);
    QCOMPARE(completion.error, error);
    QCOMPARE(completion.requestId, 7u);
    // An empty expected body is not compared; only the rows hello and gone check the content.
    if (!body.isEmpty())
        QCOMPARE(completion.body, body);
    QVERIFY(m_otherHost->requests().isEmpty());
}

void KernelHttpTest::headerLinesAndCookieReachOnlyTheirHost()
{
    m_server->setFallback([](const RecordedRequest &) { return ScriptedReply::text("ok"); });
    m_otherHost->setFallback([](const RecordedRequest &) { return ScriptedReply::text("ok"); });
    m_http->addGlobalHeader("X-KS-COMPANY: school.example");
    Observer observer(m_http);
    // Each entry is a whole header line, and their count, 2, is passed along with the array.
    const char *headers[] = { "Accept: application/json", "Varnuk-Access-Token: t0k3n" };
    const unsigned first = m_http->get(m_server->url("/a").toEncoded(), nullptr, 1, 0, 1, 18,
                                       headers, 2, "clubauth=c00k1e");
    // Passes neither headers nor a cookie, so whatever the foreign host receives of them can only
    // have been carried over from the first request.
    const unsigned second = m_http->get(m_otherHost->url("/b").toEncoded(), nullptr, 2, 0, 1, 18,
                                        nullptr, 0, nullptr);
    QCOMPARE(waitFor(observer, first).error, 0);
    QCOMPARE(waitFor(observer, second).error, 0);

    // value(0) gives an empty request when nothing arrived, which then fails the comparisons
    // rather than crashing.
    const RecordedRequest own = m_server->requests().value(0);
    QCOMPARE(own.header("X-KS-COMPANY"), QByteArray("school.example"));
    QCOMPARE(own.header("Accept"), QByteArray("application/json"));
    QCOMPARE(own.header("Cookie"), QByteArray("clubauth=c00k1e"));
    const RecordedRequest other = m_otherHost->requests().value(0);
    QVERIFY(other.header("Cookie").isEmpty());
    QVERIFY(other.header("Varnuk-Access-Token").isEmpty());

    // The journal shows the call, never the token or the cookie.
    const QString journal = [&] {
        QString all;
        for (const outside::JournalEntry &entry : outside::Journal::entries())
            all += entry.call + entry.arguments.join('|');
        return all;
    }();
    // Proves that the journal holds the call at all; the two checks after it would pass on an
    // empty text.
    QVERIFY(journal.contains("IHttpKernel::get"));
    QVERIFY(!journal.contains("t0k3n"));
    QVERIFY(!journal.contains("c00k1e"));
}

void KernelHttpTest::refusedHeaderLineSendsNothing()
{
    Observer observer(m_http);
    // The line break inside the value would start a second header line, here a Host of the
    // caller's choosing. The whole request is refused, not just this line.
    const char *headers[] = { "X-Evil: a\r\nHost: elsewhere" };
    const unsigned handle
        = m_http->get(m_server->url("/a").toEncoded(), nullptr, 1, 0, 1, 18, headers, 1, nullptr);
    // A refused request still gets a handle and a completion, so callers need only one way to
    // learn of a failure.
    QCOMPARE(waitFor(observer, handle).error, int(IHttpKernel::BadRequest));
    QVERIFY(m_server->requests().isEmpty());
}

void KernelHttpTest::downloadKeepsOnlyAWholeFile()
{
    const QString target = m_fixture->folder() + "/logo.png";
    // The replies are used in the order they are queued, one for each of the three downloads: 2000
    // bytes that fit the limit of 3000, a reply that breaks off, and 3001 bytes, one too many.
    m_server->enqueue(ScriptedReply::text(QByteArray(2000, 'p')));
    ScriptedReply cut = ScriptedReply::text(QByteArray(2000, 'q'));
    cut.cutAfter = 500;
    cut.ending = ScriptedReply::Ending::Close;
    m_server->enqueue(cut);
    m_server->enqueue(ScriptedReply::text(QByteArray(3001, 'r')));
    Observer observer(m_http);
    const QByteArray url = m_server->url("/logo.png").toEncoded();

    // With a target path the body goes to that file, and the completion names it.
    const Completion whole
        = waitFor(observer, m_http->get(url, target.toUtf8(), 1, 0, 1, 30, nullptr, 0, nullptr));
    QCOMPARE(whole.error, 0);
    QCOMPARE(whole.localFile, target);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray(2000, 'p'));
    kept.close();

    // The errors stand in the order of the two failing replies queued above.
    for (int expected : { int(IHttpKernel::NetworkError), int(IHttpKernel::TooLarge) }) {
        const Completion failed = waitFor(
            observer, m_http->get(url, target.toUtf8(), 1, 0, 1, 30, nullptr, 0, nullptr));
        QCOMPARE(failed.error, expected);
        QVERIFY(failed.localFile.isEmpty());
        // Nothing half-written may be left under the temporary name either.
        QVERIFY(!QFile::exists(target + ".tmp"));
        // The earlier whole file stays as it was.
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray(2000, 'p'));
        kept.close();
    }
}

void KernelHttpTest::uploadSendsTheFileAsAFormPart()
{
    const QString source = m_fixture->folder() + "/avatar.png";
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PNG-BYTES");
    file.close();
    const QByteArray stored = "{\"code\":0}";
    m_server->enqueue(ScriptedReply::json(stored));
    Observer observer(m_http);
    // There is no space after the colon here; the value must still arrive as ks.
    const char *headers[] = { "X-USER-DOMAIN:ks" };
    const Completion done
        = waitFor(observer,
                  m_http->uploadFile(m_server->url("/avatar").toEncoded(), source.toUtf8(), 0, 0, 1,
                                     18, headers, 1, nullptr));
    QCOMPARE(done.error, 0);
    QCOMPARE(done.body, stored);
    const RecordedRequest upload = m_server->requests().value(0);
    QCOMPARE(upload.method, QByteArray("POST"));
    QCOMPARE(upload.header("X-USER-DOMAIN"), QByteArray("ks"));
    QVERIFY(upload.header("Content-Type").startsWith("multipart/form-data"));
    // The part carries the bare file name, not the folder it was read from.
    QVERIFY(upload.body.contains("name=\"file\"; filename=\"avatar.png\""));
    QVERIFY(upload.body.contains("PNG-BYTES"));

    // A file that cannot be opened is reported through a completion too, with an error of its own.
    const Completion missing
        = waitFor(observer,
                  m_http->uploadFile(m_server->url("/avatar").toEncoded(), "/nonexistent/file", 0,
                                     0, 1, 18, nullptr, 0, nullptr));
    QCOMPARE(missing.error, int(IHttpKernel::FileError));
}

// A host name has to be resolved first and may lead to several addresses, so both ways of
// connecting are covered.
void KernelHttpTest::postsConnectionSendsItsBodyAtOnce_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("by its address") << QStringLiteral("127.0.0.1");
    QTest::newRow("by its name") << QStringLiteral("localhost");
}

void KernelHttpTest::postsConnectionSendsItsBodyAtOnce()
{
    QFETCH(QString, host);
    m_server->setFallback([](const RecordedRequest &) { return ScriptedReply::text("ok"); });
    Observer observer(m_http);
    const QByteArray body = R"({"clubAuth":"c"})";
    QUrl url = m_server->url("/kernel/login");
    url.setHost(host);
    // The body length is passed explicitly, followed by the caller's number, here 3.
    const unsigned handle
        = m_http->post(url.toEncoded(), body, body.size(), 3, 0, 1, 18, nullptr, 0, nullptr);
    QCOMPARE(waitFor(observer, handle).error, 0);
    QCOMPARE(m_server->requests().value(0).body, body);
    // The connection is kept for the next request, whose body then leaves with its head rather
    // than after the server's delayed acknowledgement.
    const QList<bool> atOnce = localschool::connectionsSendAtOnce(m_server->port());
    // An empty list contains no false either, so without this check the next one could pass with
    // no connection looked at.
    QVERIFY(!atOnce.isEmpty());
    QVERIFY(!atOnce.contains(false));
}

void KernelHttpTest::completionIsQueuedAndSkipsRemovedObservers()
{
    // The order matters: this observer is registered first and has to be called before the other
    // two for its step to affect them.
    Observer first(m_http);
    Observer removed(m_http);
    auto *deleted = new Observer(m_http);
    // The first observer removes the second and deletes the third from inside its callback;
    // neither hears the completion.
    int deletedCalls = 0;
    // Counted outside the observer, because its own list is gone once it has been deleted.
    connect(deleted, &Observer::completed, this, [&deletedCalls] { ++deletedCalls; });
    // Changes the list of observers while the kernel is going through it, which must neither skip
    // to a deleted object nor crash.
    first.onComplete = [&] {
        m_http->removeObserver(&removed);
        delete deleted;
    };
    // A line break in the header name gets the request refused without the server, so the
    // completion is ready as early as it can be.
    const char *headers[] = { "X-Bad\n: x" };
    const unsigned handle
        = m_http->get(m_server->url("/a").toEncoded(), nullptr, 1, 0, 1, 18, headers, 1, nullptr);
    // Nothing inside the call itself, even for a request refused at once.
    QVERIFY(first.completions.isEmpty());
    QCOMPARE(waitFor(first, handle).handle, handle);
    QVERIFY(removed.completions.isEmpty());
    QCOMPARE(deletedCalls, 0);
}

void KernelHttpTest::cancelledHandleGetsNoCompletion()
{
    ScriptedReply slow = ScriptedReply::text("late");
    // The delay keeps the reply from coming before the cancel.
    slow.delayMs = 100;
    m_server->enqueue(slow);
    m_server->enqueue(ScriptedReply::text("next"));
    Observer observer(m_http);
    const unsigned cancelled = m_http->get(m_server->url("/slow").toEncoded(), nullptr, 1, 0, 1, 18,
                                           nullptr, 0, nullptr);
    m_http->cancel(cancelled);
    const unsigned next = m_http->get(m_server->url("/next").toEncoded(), nullptr, 2, 0, 1, 18,
                                      nullptr, 0, nullptr);
    // The body is not compared: a request cancelled before it was sent may leave its reply, late,
    // to this one.
    QCOMPARE(waitFor(observer, next).error, 0);
    // Completions are queued in order: whatever the cancel could have posted is there now.
    QCoreApplication::sendPostedEvents();
    for (const Completion &completion : observer.completions)
        QVERIFY(completion.handle != cancelled);
}

void KernelHttpTest::countedObserverLivesAtZero()
{
    auto *observer = new Observer(m_http);
    // QPointer turns null when its object is deleted, so it shows whether a release destroyed the
    // observer.
    QPointer<Observer> alive(observer);
    observer->addRef();
    QCOMPARE(observer->release(), 0ul);
    // One release more than there were references: the count stays at 0 and does not wrap round.
    QCOMPARE(observer->release(), 0ul);
    QVERIFY(alive);
    void *queried = nullptr;
    QCOMPARE(observer->queryInterface(&queried), 0l);
    // Observer has two bases, so the address of its interface part can differ from that of the
    // object. The cast goes through the interface first, since that is the address a caller will
    // use.
    QCOMPARE(queried, static_cast<void *>(static_cast<IHttpKernelObserver *>(observer)));
    // Its owner deletes it; the count never does.
    delete observer;
}

QTEST_MAIN(KernelHttpTest)
#include "tst_kernel_http.moc"
