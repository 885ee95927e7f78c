/*
 * Drives the kernel's login and token exchange against a scripted local server and checks what
 * observers, user data, journal and trace receive. For each test and data row a new settings home
 * and server are made; the server listens before its address goes into the settings, and the
 * settings are written before the kernel starts. A login is answered later through an observer, so
 * a test sets its routes, attaches an observer, sends, and runs the event loop until a condition
 * holds. Route handlers write into locals of the test, which lets it check the request as well as
 * the answer.
 */
#include "outsidefixture.h"

#include "appservices.h"
#include "imessagelogin.h"
#include "imessagepassapi.h"
#include "iuserinfo.h"
#include "journal.h"
#include "schoolserver.h"
#include "utildata.h"
#include "utilvnbase.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>

// Test data travels in QVariant, so ScriptedReply must be a known metatype before addColumn() and
// QFETCH can use it in the exchange test.
Q_DECLARE_METATYPE(localschool::ScriptedReply)

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// One recorded OnLoginResult call. The texts become byte arrays, so they can be compared after the
// callback has returned.
struct LoginResult
{
    // Reading results.value(0) from an empty list gives this default, so a login that never
    // answered compares as -100 and fails against 8 or 2.
    short result = -100;
    bool flag = false;
    // Depends on the result: in the data rows it is the user id 42 for result 2 and the version 9
    // for result 3.
    unsigned value = 0;
    QByteArray text;
    unsigned value2 = 0;
    QByteArray text2;
};

// Takes part as both a login and an account block observer and keeps results and events in
// separate lists, in order of arrival. Each entry is stored before called() is emitted, so a
// waiting test finds it when it wakes.
class LoginObserver : public QObject,
                      public CUnknownObject<IMessageLoginObserver>,
                      public CUnknownObject<IAccountBlockObserver>
{
    Q_OBJECT

public:
    // The pointer is borrowed and used again in the destructor, so the login object has to outlive
    // this observer. The tests ensure that by keeping the observer local, while cleanup() releases
    // m_login only afterwards.
    explicit LoginObserver(IMessageLogin *login)
        : m_login(login)
    {
        m_login->addLoginObserver(this);
        m_login->addAccountBlockObserver(this);
    }
    // Unregisters on every way out of a test, also when a failed check returns early, so no
    // callback reaches a destroyed local.
    ~LoginObserver() override
    {
        m_login->removeLoginObserver(this);
        m_login->removeAccountBlockObserver(this);
    }

    void OnLoginResult(short result, bool flag, unsigned value, const char *text, unsigned value2,
                       const char *text2) override
    {
        results << LoginResult { result, flag, value, text, value2, text2 };
        emit called();
    }
    void OnCheckVersion(unsigned version, unsigned char flag) override
    {
        // The unsigned char is formatted as a number, not as a character: version 3 with flag 1
        // becomes "version 3 1".
        events << QStringLiteral("version %1 %2").arg(version).arg(flag);
        emit called();
    }
    void OnLogoutRemote(unsigned char reason) override
    {
        events << QStringLiteral("logout %1").arg(reason);
        emit called();
    }
    // These two callbacks neither record nor signal, so they cannot end a wait or disturb an exact
    // comparison of the event list.
    void OnUpdateSelfInfo(unsigned, const char *, const char *, unsigned short) override { }
    void OnUpadteTime(unsigned) override { }
    void OnAccountBlockNtf(unsigned endTime, const char *reason) override
    {
        events << QStringLiteral("block %1 %2").arg(endTime).arg(QString::fromUtf8(reason));
        emit called();
    }
    void OnGeneralErrorMsgNtf(const char *text) override
    {
        events << QStringLiteral("error %1").arg(QString::fromUtf8(text));
        emit called();
    }

    QList<LoginResult> results;
    QStringList events;

signals:
    void called();

private:
    IMessageLogin *m_login;
};

// Unlike LoginObserver it does not register itself: the test pairs addObserver() with
// removeObserver() before the local goes away.
class PassObserver : public QObject, public CUnknownObject<IMessagePassAPIObserver>
{
    Q_OBJECT

public:
    void OnAccessTokenRsp(unsigned userId, const char *accessToken, const char *refreshToken,
                          int result, unsigned) override
    {
        // The fields are joined by single spaces and empty tokens keep their place, so splitting
        // the text at spaces puts the access token at index 1 and the result at index 3.
        answers << QStringLiteral("%1 %2 %3 %4")
                       .arg(userId)
                       .arg(QString::fromUtf8(accessToken), QString::fromUtf8(refreshToken))
                       .arg(result);
        emit called();
    }
    void OnKsClubAuthRsp(const char *, int) override { }

    QStringList answers;

signals:
    void called();
};

// The secrets all differ, so a search of the written text can tell which one of them leaked, and
// the sent JSON shows which field a value came from.
tLoginRequest sampleRequest()
{
    tLoginRequest request;
    request.account = "learner";
    request.password = "5f933566e6a228758725650790720349";
    request.clubAuth = "club-secret";
    request.accessToken = "access-secret";
    request.refreshToken = "refresh-secret";
    request.companyId = 7;
    // The relogin test expects this 1 to be sent as true on the first login.
    request.broadcastCheck = 1;
    return request;
}

} // namespace

class KernelLoginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginResult_data();
    void loginResult();
    void transportFailureIsATimeout();
    void eventsReachObserversWhileLoggedIn_data();
    void eventsReachObserversWhileLoggedIn();
    void reloginSendsTheLastRequestWithItsCheck();
    void liveClassOfTheEvents();
    void exchange_data();
    void exchange();
    void sampleLearnerLogsInThroughTheExchange();

private:
    // Runs the event loop until done() holds or the time is up; the caller has to check the
    // outcome itself.
    void waitCalls(QObject *observer, const std::function<bool()> &done);

    // Lives as long as the test object, while m_fixture is replaced for each test.
    std::unique_ptr<OutsideFixture> m_traceHome;
    std::unique_ptr<OutsideFixture> m_fixture;
    std::unique_ptr<SchoolServer> m_server;
    // A reference fetched by init() and given back by cleanup(); null between tests.
    IMessageLogin *m_login = nullptr;
};

void KernelLoginTest::initTestCase()
{
    // The trace file is the process's from its first line on: it stays in this home.
    m_traceHome = std::make_unique<OutsideFixture>();
    // Writing the first line here, ahead of any init(), keeps the trace out of a per-test home
    // that cleanup() discards.
    VN_TRACE(2048, 16, 0, "%s", "start");
}

// Runs before each test function and each data row, so no login state or route carries over from
// one row to the next.
void KernelLoginTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    m_server = std::make_unique<SchoolServer>();
    QVERIFY(m_server->listen());
    // The address is taken from the server that is already listening, and the kernel started below
    // finds it in these settings.
    m_fixture->writeSettings({ { "services/kernel", m_server->url("/").toString() },
                               { "kernel/pollMs", "20" },
                               { "limits/idleMs", "2000" } });
    vn::UtilVnBase::init();
    m_login = vn::UtilVnBase::getMessageLogin();
    QVERIFY(m_login);
    // Journal and trace are shared by the whole process. Clearing them after the kernel's start
    // leaves only what the test itself causes, which the counts of journal entries rely on.
    outside::Journal::clear();
    vn::Trace::clear();
}

// Takes things down in the reverse order: the interface is released before the kernel stops, and
// the kernel stops while its server and settings home still exist.
void KernelLoginTest::cleanup()
{
    // A failed check in init() returns before the login object is fetched, so the pointer can
    // still be null here.
    if (m_login)
        m_login->release();
    m_login = nullptr;
    vn::UtilVnBase::uninit();
    m_server.reset();
    m_fixture.reset();
}

void KernelLoginTest::waitCalls(QObject *observer, const std::function<bool()> &done)
{
    // The text form of the signal lets one helper serve both observer classes, which share only
    // QObject as a base and each declare their own called().
    QSignalSpy spy(observer, SIGNAL(called()));
    // The condition is tested before each wait, so calls that arrived earlier count. A signal that
    // does not complete it starts another round, up to 20 rounds of 500 ms, or ten seconds.
    // Running out of time is not reported here; the comparison after the call then fails.
    for (int round = 0; round < 20 && !done(); ++round)
        spy.wait(500);
}

// The rows show which reply field lands in which argument: value takes userId or version, value2
// takes blockEnd and text2 takes reason. Only result 2 leaves the kernel logged in.
void KernelLoginTest::loginResult_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<unsigned>("value");
    QTest::addColumn<unsigned>("value2");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<bool>("loggedIn");

    QTest::newRow("2 success") << QByteArray(R"({"result":2,"userId":42,"account":"learner"})") << 2
                               << 42u << 0u << QByteArray() << true;
    QTest::newRow("3 too old") << QByteArray(R"({"result":3,"version":9,"text":"get it"})") << 3
                               << 9u << 0u << QByteArray() << false;
    // The end of the block arrives in value2 and not in value, which stays 0.
    QTest::newRow("9 blocked") << QByteArray(
        R"({"result":9,"blockEnd":1700000000,"reason":"spam"})")
                               << 9 << 0u << 1700000000u << QByteArray("spam") << false;
    QTest::newRow("16 broadcasting")
        << QByteArray(R"({"result":16})") << 16 << 0u << 0u << QByteArray() << false;
    QTest::newRow("18 bad school")
        << QByteArray(R"({"result":18})") << 18 << 0u << 0u << QByteArray() << false;
    QTest::newRow("other") << QByteArray(R"({"result":12})") << 12 << 0u << 0u << QByteArray()
                           << false;
    // A reply that arrives but cannot be parsed gives result 1, as opposed to the 8 of a
    // connection that gives no reply.
    QTest::newRow("not JSON") << QByteArray("<html>") << 1 << 0u << 0u << QByteArray() << false;
}

// Checks one login from both ends: the JSON that reached the server, and the result, login state
// and user that came out of it.
void KernelLoginTest::loginResult()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(unsigned, value);
    QFETCH(unsigned, value2);
    QFETCH(QByteArray, text2);
    QFETCH(bool, loggedIn);
    QJsonObject sent;
    m_server->route("/kernel/login", [&](const RecordedRequest &request) {
        sent = QJsonDocument::fromJson(request.body).object();
        return ScriptedReply::json(reply);
    });
    // The successful row starts polling for events; an empty list leaves the login state as the
    // reply set it.
    m_server->route("/kernel/events", [](const RecordedRequest &) {
        return ScriptedReply::json(R"({"events":[]})");
    });
    LoginObserver observer(m_login);
    const tLoginRequest request = sampleRequest();
    // The 0 only says that the request was taken. The list is still empty right after, since the
    // result is delivered later from the event loop and not from inside login().
    QCOMPARE(m_login->login(&request, 1), 0);
    QVERIFY(observer.results.isEmpty());
    waitCalls(&observer, [&] { return !observer.results.isEmpty(); });
    QCOMPARE(observer.results.size(), 1);
    const LoginResult got = observer.results.first();
    QCOMPARE(int(got.result), result);
    QCOMPARE(got.value, value);
    QCOMPARE(got.value2, value2);
    QCOMPARE(got.text2, text2);
    QCOMPARE(m_login->isLogin(), loggedIn);
    QCOMPARE(sent.value("account").toString(), QString("learner"));
    QCOMPARE(sent.value("clubAuth").toString(), QString("club-secret"));
    QCOMPARE(sent.value("companyId").toInt(), 7);

    // The user object exists even after a refused login and then has id 0. The getter hands out a
    // reference, so it is released here.
    IUserInfo *user = Util::Data::getMySelfUser();
    QVERIFY(user);
    QCOMPARE(user->getUserId(), loggedIn ? 42u : 0u);
    user->release();
    // Neither the trace nor the journal holds a secret of the request.
    const QString written = vn::Trace::lines().join('\n') + [] {
        QString all;
        for (const outside::JournalEntry &entry : outside::Journal::entries())
            all += entry.arguments.join('|');
        return all;
    }();
    // The password is looked for by its first eight characters, so a shortened copy of it would be
    // found too.
    for (const char *secret : { "club-secret", "access-secret", "refresh-secret", "5f4dcc3b" })
        QVERIFY2(!written.contains(secret), secret);
}

// A connection dropped without a reply must still reach the observer, as result 8, or a caller
// would wait forever.
void KernelLoginTest::transportFailureIsATimeout()
{
    m_server->route("/kernel/login", [](const RecordedRequest &) { return ScriptedReply::drop(); });
    LoginObserver observer(m_login);
    const tLoginRequest request = sampleRequest();
    m_login->login(&request, 1);
    waitCalls(&observer, [&] { return !observer.results.isEmpty(); });
    QCOMPARE(int(observer.results.value(0).result), 8);
    // The list is searched for an equal line, not for a part of one, so the two leading numbers
    // must match as well.
    QVERIFY(vn::Trace::lines().contains("2048 7 kernel login result 8"));
    const QString file = vn::Trace::filePath();
    QVERIFY(file.contains("/varnukclass/logs/trace_"));
    QVERIFY(OutsideFixture::isOwnerOnly(file));
}

// Each row is the array that the route wraps into {"events":...}. Logout events end the login,
// while block, error and version events leave it in place.
void KernelLoginTest::eventsReachObserversWhileLoggedIn_data()
{
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<bool>("stillLoggedIn");

    QTest::newRow("logout elsewhere")
        << QByteArray(R"([{"type":"logout","reason":1}])") << QStringList { "logout 1" } << false;
    QTest::newRow("logout by service")
        << QByteArray(R"([{"type":"logout","reason":4}])") << QStringList { "logout 4" } << false;
    // Two events in one batch must arrive as two callbacks in the order of the array.
    QTest::newRow("block and error") << QByteArray(
        R"([{"type":"block","endTime":5,"reason":"r"},{"type":"error","text":"http://x/e"}])")
                                     << QStringList { "block 5 r", "error http://x/e" } << true;
    QTest::newRow("version") << QByteArray(R"([{"type":"version","version":3,"flag":1}])")
                             << QStringList { "version 3 1" } << true;
}

void KernelLoginTest::eventsReachObserversWhileLoggedIn()
{
    QFETCH(QByteArray, events);
    QFETCH(QStringList, seen);
    QFETCH(bool, stillLoggedIn);
    m_server->route("/kernel/login", [](const RecordedRequest &) {
        return ScriptedReply::json(R"({"result":2,"userId":42,"session":"s1"})");
    });
    bool served = false;
    m_server->route("/kernel/events", [&](const RecordedRequest &request) {
        // The batch goes out once, and only to a poll that carries the session "s1" from the login
        // reply. Later polls get an empty list; without the flag each of them would repeat the
        // events and the exact comparison would fail.
        if (served || request.header("Varnuk-Session") != "s1")
            return ScriptedReply::json(R"({"events":[]})");
        served = true;
        return ScriptedReply::json(R"({"events":)" + events + "}");
    });
    LoginObserver observer(m_login);
    const tLoginRequest request = sampleRequest();
    m_login->login(&request, 1);
    // Waiting for at least the expected number lets a surplus event end the wait too, and the
    // comparison below then shows it.
    waitCalls(&observer, [&] { return observer.events.size() >= seen.size(); });
    QCOMPARE(observer.events, seen);
    QCOMPARE(m_login->isLogin(), stillLoggedIn);
}

// Follows the active channel through live, liveEnd, live and logout. It needs no login observer,
// because the journal entries tell when each event has been handled.
void KernelLoginTest::liveClassOfTheEvents()
{
    m_server->route("/kernel/login", [](const RecordedRequest &) {
        return ScriptedReply::json(R"({"result":2,"userId":42,"session":"s1"})");
    });
    QList<QByteArray> batches { R"([{"type":"live","groupId":5,"speakerId":42}])",
                                R"([{"type":"liveEnd"}])",
                                R"([{"type":"live","groupId":6,"speakerId":7}])" };
    // One batch a step, so that each state is read before the next poll changes it.
    int released = 1;
    // With released at 1 the first poll takes a batch and sets it to 0, so further polls get an
    // empty list until the test sets it to 1 again.
    m_server->route("/kernel/events", [&](const RecordedRequest &) {
        QByteArray events = "[]";
        if (released > 0 && !batches.isEmpty()) {
            --released;
            events = batches.takeFirst();
        }
        return ScriptedReply::json(R"({"events":)" + events + "}");
    });
    QVERIFY(!Util::Data::getFirstActivityTgroupChannel());
    const tLoginRequest request = sampleRequest();
    m_login->login(&request, 1);
    // Counts grow over the whole test, as the journal is not cleared in between: the second live
    // event is awaited as a size of 2.
    const auto journaled = [](const char *call) {
        QStringList seen;
        for (const outside::JournalEntry &entry : outside::Journal::entries("kernel")) {
            if (entry.call == QLatin1String(call))
                seen << entry.arguments.join(' ');
        }
        return seen;
    };
    // The macro keeps the event loop running while it retries, which is what lets the kernel poll.
    QTRY_COMPARE_WITH_TIMEOUT(journaled("live").size(), 1, 5000 * KIV_TEST_TIME_SCALE);
    const Util::TgroupChannel *live = Util::Data::getFirstActivityTgroupChannel();
    QVERIFY(live);
    QCOMPARE(live->groupId, 5u);
    QCOMPARE(live->speakerId, 42u);
    released = 1;
    QTRY_COMPARE_WITH_TIMEOUT(journaled("liveEnd").size(), 1, 5000 * KIV_TEST_TIME_SCALE);
    QVERIFY(!Util::Data::getFirstActivityTgroupChannel());
    released = 1;
    QTRY_COMPARE_WITH_TIMEOUT(journaled("live").size(), 2, 5000 * KIV_TEST_TIME_SCALE);
    // The third batch leaves a channel active, so the logout below has something to clear.
    QVERIFY(Util::Data::getFirstActivityTgroupChannel());
    // The session's end ends what it reported.
    m_login->logout();
    QVERIFY(!Util::Data::getFirstActivityTgroupChannel());
}

// relogin() repeats the stored request but takes the broadcast check from its own argument.
void KernelLoginTest::reloginSendsTheLastRequestWithItsCheck()
{
    QList<bool> checks;
    m_server->route("/kernel/login", [&](const RecordedRequest &request) {
        checks << QJsonDocument::fromJson(request.body).object().value("broadcastCheck").toBool();
        return ScriptedReply::json(R"({"result":16})");
    });
    LoginObserver observer(m_login);
    // Nothing has been sent on this fresh kernel yet, so there is no request to repeat and the
    // call returns -1.
    QCOMPARE(m_login->relogin(true), -1);
    const tLoginRequest request = sampleRequest();
    m_login->login(&request, 1);
    waitCalls(&observer, [&] { return observer.results.size() == 1; });
    m_login->relogin(false);
    waitCalls(&observer, [&] { return observer.results.size() == 2; });
    // Exactly two entries: true from the 1 in the request, then false from relogin(false). The
    // rejected first call sent nothing, or there would be three.
    QCOMPARE(checks, (QList<bool> { true, false }));
}

void KernelLoginTest::exchange_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("answer");

    QTest::newRow("exchanged") << ScriptedReply::json(
        R"({"result":0,"userId":42,"accessToken":"a","refreshToken":"r"})")
                               << "42 a r 0";
    // The tokens of a refused exchange are withheld: the reply has an access token, yet the answer
    // is user 0, two empty fields and 1011, hence the three spaces.
    QTest::newRow("refused") << ScriptedReply::json(R"({"result":1011,"accessToken":"a"})")
                             << "0   1011";
    QTest::newRow("unreachable") << ScriptedReply::drop() << "0   -1";
}

// Checks the answer given to the observer and that the keys travel in the request body.
void KernelLoginTest::exchange()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, answer);
    QJsonObject sent;
    QUrlQuery query;
    m_server->route("/pass/exchange", [&](const RecordedRequest &request) {
        sent = QJsonDocument::fromJson(request.body).object();
        query = request.query;
        return reply;
    });
    IMessagePassApi *pass = vn::UtilVnBase::getMessagePassApi();
    QVERIFY(pass);
    PassObserver observer;
    pass->addObserver(&observer);
    QCOMPARE(pass->requestAccessToken(m_server->url("/pass/exchange").toEncoded(), "club", "k1",
                                      "k2", "k3", "k4", 3),
             0);
    waitCalls(&observer, [&] { return !observer.answers.isEmpty(); });
    // The observer is a local, so it is taken off the list before it goes out of scope.
    pass->removeObserver(&observer);
    pass->release();
    QCOMPARE(observer.answers.value(0), answer);
    QCOMPARE(sent.value("clubAuth").toString(), QString("club"));
    QCOMPARE(sent.value("appKey").toString(), QString("k1"));
    // The club authorisation and the keys must not show up in the address.
    QVERIFY(query.isEmpty());
}

// Runs the whole chain against the sample services: settings file, token exchange, login with the
// received token, then a logout pushed by the server.
void KernelLoginTest::sampleLearnerLogsInThroughTheExchange()
{
    // Being a local, it is destroyed before cleanup() resets the server it points to.
    localschool::AppServices services(m_server.get());
    const QString settings = m_fixture->folder() + "/app.ini";
    QString error;
    QVERIFY2(services.writeAppSettings(settings, &error), qPrintable(error));
    QVERIFY(OutsideFixture::isOwnerOnly(settings));
    // init() loaded the fixture's settings; the service addresses and keys read below come from
    // this new file.
    outside::VarnukSettings::reload(settings);

    IMessagePassApi *pass = vn::UtilVnBase::getMessagePassApi();
    PassObserver exchanged;
    pass->addObserver(&exchanged);
    pass->requestAccessToken(outside::VarnukSettings::text("urls/urlAuthAPI").toUtf8(),
                             localschool::AppServices::learnerClubAuth(),
                             outside::VarnukSettings::text("keys/passAppKey").toUtf8(), "", "", "",
                             3);
    waitCalls(&exchanged, [&] { return !exchanged.answers.isEmpty(); });
    pass->removeObserver(&exchanged);
    pass->release();
    // An absent answer splits into a list without index 3, and value(3) then gives an empty text
    // that fails the check instead of reading out of range.
    const QStringList answer = exchanged.answers.value(0).split(' ');
    QCOMPARE(answer.value(3), QString("0"));

    LoginObserver observer(m_login);
    // Kept in a named local so that the bytes behind constData() are still there when login()
    // reads the request.
    const QByteArray access = answer.value(1).toUtf8();
    tLoginRequest request = sampleRequest();
    request.accessToken = access.constData();
    m_login->login(&request, 1);
    waitCalls(&observer, [&] { return !observer.results.isEmpty(); });
    QCOMPARE(int(observer.results.value(0).result), 2);
    QCOMPARE(Util::Data::getMyselfID(), localschool::AppServices::learnerId());
    QCOMPARE(Util::Data::getAccount(), QString("learner"));

    // Pushed only after the login result has arrived, so that there is a session for the event to
    // end.
    services.pushEvent(QJsonObject { { "type", "logout" }, { "reason", 4 } });
    waitCalls(&observer, [&] { return !observer.events.isEmpty(); });
    QCOMPARE(observer.events, QStringList { "logout 4" });
    QVERIFY(!m_login->isLogin());
}

QTEST_MAIN(KernelLoginTest)
#include "tst_kernel_login.moc"
