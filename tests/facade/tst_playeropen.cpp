// The player's open modes against the local school service and the real media engine: online
// (encrypted, in parts, a refusal answered by new credentials), offline, from XML and as a
// media link; the failure codes with their error report first; the wait for the first media;
// opens that replace a running load; retry, line and environment switches; close and
// destruction in every state.
#include "librarytest.h"
#include "schoolfixture.h"

#include "bidata.h"
#include "coursewareloader.h"
#include "coursewarestorage.h"
#include "enginelinemediaplayer.h"
#include "playersettings.h"
#include "serviceanswer.h"
#include "serviceenvironments.h"
#include "toastlabel.h"

#include "runtime/courseware.h"
#include "stage/coursewareview.h"
#include "stage/pageview.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::BIData;
using kivqplayer::Player;
using kivqplayer::PlayerPrivate;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

const QString kUser = QStringLiteral("u7");
// How long a test listens for something that must not come. Such a check lasts the whole time when
// it passes.
constexpr int kQuietMs = 300;

// Where a load's signals go, in order: ("report" key | "loaded" code message).
class Trace : public QObject
{
    Q_OBJECT

public:
    // Has to be built before the open it watches, because XML and offline opens give their result
    // within the call.
    explicit Trace(Player *player)
        : loaded(player, &Player::loadFinished)
    {
        // The trace is the context of both connections, so they end when it is deleted.
        connect(player, &Player::reportRequested, this,
                [this](int type, const QString &key, const QString &json) {
                    events << QStringLiteral("report %1 %2").arg(type).arg(key);
                    // A later report with the same key replaces the payload here, while the event
                    // list keeps both.
                    payloads.insert(key, json);
                });
        connect(player, &Player::loadFinished, this, [this](int code, const QString &message) {
            // The trim drops the blank left behind by an empty message, so a plain success reads
            // "loaded 0".
            events << QStringLiteral("loaded %1 %2").arg(code).arg(message).trimmed();
        });
    }

    // The code of the one load result, -100 when none came.
    int result()
    {
        // Waits only if no result has come yet, and gives the first one even after a second load.
        // Tests with several loads on one trace read loaded.last() for the later ones.
        if (loaded.isEmpty() && !loaded.wait(SchoolFixture::kWaitMs))
            return -100;
        return loaded.first().at(0).toInt();
    }

    QSignalSpy loaded;
    QStringList events;
    QHash<QString, QString> payloads;
};

QString toastText(QWidget *window)
{
    // With several toasts the last child found is taken; without any the text is null.
    const auto toasts = window->findChildren<kivqbase::ToastLabel *>();
    return toasts.isEmpty() ? QString() : toasts.last()->text();
}

} // namespace

// A test first prepares what the local service will answer, then puts a Trace on the player,
// opens, and waits for the single load result. init() gives each test its own service, window and
// player, so replies tampered with in one do not reach the next. Failures in the service are made
// by replacing its replies: a refusal, a dropped connection, or silence that leaves the player to
// its own time-out.
class PlayerOpenTest : public LibraryTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensEveryMode_data();
    void opensEveryMode();
    void linkIsLoggedWithoutItsQuery();
    void refusalAnsweredByNewCredentials();
    void failures_data();
    void failures();
    void waitsForTheFirstMedia();
    void openReplacesARunningLoad_data();
    void openReplacesARunningLoad();
    void storyOutOfRange();
    void retryReopensAsOpened();
    void lineSwitches();
    void environmentSwitch();
    void closeAndDestroyInEveryState_data();
    void closeAndDestroyInEveryState();
    void closeReportsTheTimes();
    void topWidgetShowsTheStage();
    void deletedTopWidget();

private:
    Player *makePlayer();
    // Brings the player into one of the states of the close table.
    bool enter(const QString &state, Trace &trace);

    SchoolFixture *m_school = nullptr;
    QWidget *m_window = nullptr;
    Player *m_player = nullptr;
};

void PlayerOpenTest::init()
{
    m_school = new SchoolFixture;
    QVERIFY(m_school->addTone("tone.wav", 1.0));
    m_window = new QWidget;
    m_player = makePlayer();
}

void PlayerOpenTest::cleanup()
{
    // m_player is not touched here, because the destroy rows of the state table have already
    // deleted it.
    delete m_window;
    delete m_school;
}

Player *PlayerOpenTest::makePlayer()
{
    auto *player = new Player(m_school->root.path(), QString(), m_window);
    // User and credentials must be set before an open: the service refuses a request with the
    // wrong sign.
    player->settings()->setUserId(kUser);
    player->setAuthentication(SchoolFixture::kTenant, SchoolFixture::kSign, "token");
    return player;
}

void PlayerOpenTest::opensEveryMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("contentRequests");

    // One request for each part, so three in all. The other modes must not ask the content service
    // at all.
    QTest::newRow("online, encrypted in three parts") << "online" << false << 3;
    QTest::newRow("offline, from the store") << "offline" << true << 0;
    QTest::newRow("XML") << "xml" << true << 0;
    QTest::newRow("media link") << "link" << false << 0;
}

void PlayerOpenTest::opensEveryMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, offline);
    QFETCH(int, contentRequests);

    // Three pages of 10 s, so the start position 12000 used below lies on the second page, index
    // 1.
    const QString xml = coursewareXml({ 3 }, 10000);
    if (mode == "offline") {
        // The content is written while no player exists, and a new player then starts on the
        // filled store.
        delete m_player;
        kivqplayer::CoursewareStorage store;
        QVERIFY(store.open(QDir(m_school->root.path()).filePath("kivplayer.dat")));
        QVERIFY(store.insertContent("c1", SchoolFixture::contentJson("c1", xml, kUser), kUser));
        m_player = makePlayer();
    }
    m_school->serve("c1", xml);
    Trace trace(m_player);
    bool accepted = false;
    if (mode == "online")
        accepted = m_player->open("c1", 0, 12000);
    else if (mode == "offline")
        accepted = m_player->openOffline("c1", 0, 12000);
    else if (mode == "xml")
        accepted = m_player->openContent("c1", "Lesson", xml, 0, 12000);
    else
        accepted = m_player->openUrl(m_school->server.url("/files0/tone.wav").toString(), true, 0);
    QVERIFY(accepted);
    // XML is built within the call; the others answer later, except the synchronous store.
    if (mode == "xml")
        QCOMPARE(trace.loaded.count(), 1);
    // These two are only accepted within the call. A result already present here would mean that
    // it was given before the caller could return to its event loop.
    if (mode == "online" || mode == "link")
        QCOMPARE(trace.loaded.count(), 0);
    QCOMPARE(trace.result(), 0);
    // Listens on for a second result, since an open must give exactly one.
    QVERIFY(!trace.loaded.wait(kQuietMs));
    QCOMPARE(trace.loaded.count(), 1);
    QVERIFY(m_player->hasOpened());
    QCOMPARE(m_player->isOffline(), offline);
    QCOMPARE(m_school->requestsTo("/line0/"), contentRequests);
    if (mode == "link") {
        QVERIFY(m_player->coursewareId().isEmpty());
        QCOMPARE(m_player->storyCount(), 1);
        // The tone lasts one second; 900 ms leaves room for the engine's own measure of it.
        QVERIFY(m_player->duration() > 900);
        QCOMPARE(trace.events.first(), QStringLiteral("report 5000 %1").arg(BIData::kEventUrlPlay));
        return;
    }
    QCOMPARE(m_player->coursewareId(), QString("c1"));
    QCOMPARE(m_player->currentStoryIndex(), 0);
    QCOMPARE(m_player->position(), qint64(12000));
    QCOMPARE(m_player->currentPageIndex(), 1);
    // The play report precedes the load result, and nothing else is reported.
    QCOMPARE(trace.events, QStringList({ "report 5000 " + BIData::kEventPlay, "loaded 0" }));
    QCOMPARE(trace.payloads.value(BIData::kEventPlay), BIData::getValuePlay("c1", 12000, 1));
}

void PlayerOpenTest::linkIsLoggedWithoutItsQuery()
{
    QStringList lines;
    QObject listening;
    connect(m_player, &Player::logRequested, &listening,
            [&](int, const QString &line) { lines << line; });
    Trace trace(m_player);
    const QString url = m_school->server.url("/files0/tone.wav?sign=s3cr3t").toString();
    QVERIFY(m_player->openUrl(url, false, 0));
    QCOMPARE(trace.result(), 0);
    // Shows that the opening was logged at all; without this the check below would pass on an
    // empty log.
    QVERIFY(lines.filter("kivplayer: open url").size() == 1);
    QVERIFY2(lines.filter("s3cr3t").isEmpty(), qPrintable(lines.filter("s3cr3t").join('\n')));
}

void PlayerOpenTest::refusalAnsweredByNewCredentials()
{
    m_school->serve("c1", coursewareXml({ 1 }, 1000));
    // With this sign the service refuses the first request, which makes the player ask for
    // credentials.
    m_player->setAuthentication(SchoolFixture::kTenant, "old-sign", "token");
    QSignalSpy asked(m_player, &Player::authenticationRequested);
    Trace trace(m_player);
    QVERIFY(m_player->open("c1", 0, 0));
    QVERIFY(asked.wait(SchoolFixture::kWaitMs));
    // A refusal is not yet a failure: the load stays pending until new credentials come.
    QCOMPARE(trace.loaded.count(), 0);
    // Setting the credentials is enough to resume the load; the test does not open again. The
    // player asks once, and its last request carries the new sign.
    m_player->setAuthentication(SchoolFixture::kTenant, SchoolFixture::kSign, "token");
    QCOMPARE(trace.result(), 0);
    QCOMPARE(asked.count(), 1);
    const QList<RecordedRequest> requests = m_school->server.requests();
    QCOMPARE(requests.last().header("X-User-Sign"), QByteArray(SchoolFixture::kSign));
}

void PlayerOpenTest::failures_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("reported");

    QTest::newRow("no such courseware") << "unknown" << 40400 << "Play exception" << true;
    QTest::newRow("network drops")
        << "dropped" << 10002 << "Network anomaly. Please check the network and try again" << true;
    QTest::newRow("content service silent")
        << "silent" << 4 << "Timeout to get courseware content." << true;
    QTest::newRow("offline id naming a folder") << "unsafe id" << 90 << "" << true;
    QTest::newRow("nothing stored for the user") << "not stored" << 99 << "" << true;
    QTest::newRow("XML the reader refuses") << "bad xml" << 2 << "Play exception" << true;
    // The engine's own text.
    QTest::newRow("media link that fails") << "bad link" << 96 << QString() << true;
    QTest::newRow("first media that fails") << "bad media" << 96 << "Can't load media." << false;
    QTest::newRow("first media that never answer")
        << "silent media" << 96 << "Can't load media." << false;
}

void PlayerOpenTest::failures()
{
    QFETCH(QString, cause);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, reported);

    // The page's medium is a file the service has no tone for. This matters for the media rows, as
    // the other online rows fail before the content arrives.
    m_school->serve("c1", coursewareXml({ 1 }, 1000), 0, "missing.wav");
    auto tamper = [&](ScriptedReply reply) {
        m_school->lines[0]->setTamper(
            [reply](const RecordedRequest &, int, ScriptedReply) { return reply; });
    };
    if (cause == "unknown")
        tamper(localschool::serviceRefusal(localschool::ContentService::NoCourseware, "none"));
    if (cause == "dropped")
        tamper(ScriptedReply::drop());
    if (cause == "silent")
        tamper(ScriptedReply::silence());
    if (cause == "silent media") {
        m_school->server.route("/files0/missing.wav",
                               [](const RecordedRequest &) { return ScriptedReply::silence(); });
    }
    // A failed load is told through loadFinished alone, so this signal must stay silent.
    QSignalSpy errors(m_player, &Player::error);
    Trace trace(m_player);
    // Failures found within the call return false, those found later return true from the open.
    // Both still give one load result, so a caller need not treat them apart.
    if (cause == "unsafe id")
        QVERIFY(!m_player->openOffline("../c1", 0, 0));
    else if (cause == "not stored")
        QVERIFY(!m_player->openOffline("c1", 0, 0));
    else if (cause == "bad xml")
        QVERIFY(!m_player->openContent("c1", "Lesson", "<kiv><lesson/></kiv>", 0, 0));
    else if (cause == "bad link")
        QVERIFY(m_player->openUrl(m_school->server.url("/files0/none.wav").toString(), true, 0));
    else
        QVERIFY(m_player->open("c1", 0, 0));
    QCOMPARE(trace.result(), code);
    // A null expected text skips the check, for the row whose message comes from the engine.
    if (!message.isNull())
        QCOMPARE(trace.loaded.first().at(1).toString(), message);
    QVERIFY(!trace.loaded.wait(kQuietMs));
    QCOMPARE(trace.loaded.count(), 1);
    QVERIFY(!m_player->hasOpened());
    QCOMPARE(errors.count(), 0);
    QVERIFY(trace.events.last().startsWith("loaded"));
    const QString error = "report 5000 " + BIData::kEventError;
    QCOMPARE(trace.events.contains(error), reported);
    if (reported) {
        // The error report stands directly before the load result, which is the last event. The
        // two first-media rows have no such report.
        QCOMPARE(trace.events.indexOf(error), trace.events.size() - 2);
        // The report carries the same message as the load result, and the id of the courseware
        // that was being opened.
        QCOMPARE(trace.payloads.value(BIData::kEventError),
                 BIData::getValueErrData(m_player->coursewareId(),
                                         trace.loaded.first().at(1).toString()));
    }
}

void PlayerOpenTest::waitsForTheFirstMedia()
{
    m_school->serve("c1", coursewareXml({ 1 }, 1000), 0, "tone.wav");
    PlayerPrivate *d = PlayerPrivate::get(m_player);
    QList<int> statusAtLoaderEnd;
    QObject listening;
    // Takes the media status at the moment the loader is done. It is 1 then and no longer 1 when
    // the load result comes, so the result was held back until the medium had answered.
    connect(d->loader, &kivqplayer::CoursewareLoader::finished, &listening,
            [&] { statusAtLoaderEnd << d->linePlayer->mediaStatus(); });
    Trace trace(m_player);
    QVERIFY(m_player->open("c1", 0, 0));
    QCOMPARE(trace.result(), 0);
    QCOMPARE(statusAtLoaderEnd, QList<int>({ 1 }));
    QVERIFY(d->linePlayer->mediaStatus() != 1);
    QVERIFY(trace.loaded.first().at(1).toString().isEmpty());
    QVERIFY(m_player->hasOpened());
}

void PlayerOpenTest::openReplacesARunningLoad_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("open during an online load") << "online"
                                                << "online";
    QTest::newRow("XML during an online load") << "online"
                                               << "xml";
    QTest::newRow("open during a stalled media link") << "link"
                                                      << "online";
    QTest::newRow("media link during a stalled media link") << "link"
                                                            << "link";
}

void PlayerOpenTest::openReplacesARunningLoad()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    const QString xml = coursewareXml({ 2 }, 1000);
    m_school->serve("c2", xml);
    localschool::ContentService::Courseware slow;
    slow.text = SchoolFixture::contentJson("c1", xml, kUser);
    m_school->lines[0]->addCourseware("c1", slow);
    // Silences the requests for c1 alone. Both coursewares live on the same line, so c2 must still
    // get its normal reply.
    m_school->lines[0]->setTamper([](const RecordedRequest &request, int, ScriptedReply reply) {
        return request.path.endsWith("/c1") ? ScriptedReply::silence() : reply;
    });
    m_school->server.route("/files0/stalled.wav",
                           [](const RecordedRequest &) { return ScriptedReply::silence(); });
    Trace trace(m_player);
    if (first == "online")
        QVERIFY(m_player->open("c1", 0, 0));
    else
        QVERIFY(m_player->openUrl(m_school->server.url("/files0/stalled.wav").toString(), true, 0));
    // Waits until the first load's request has reached the service; otherwise the second open
    // would replace a load that had not really begun.
    QTRY_VERIFY_WITH_TIMEOUT(m_school->requestsTo(first == "online" ? "/line0/" : "/files0/"),
                             1000);
    if (second == "online")
        QVERIFY(m_player->open("c2", 0, 0));
    else if (second == "xml")
        QVERIFY(m_player->openContent("c2", "Lesson", xml, 0, 0));
    else
        QVERIFY(m_player->openUrl(m_school->server.url("/files0/tone.wav").toString(), true, 0));
    QCOMPARE(trace.result(), 0);
    // The abandoned load would report its time-out within this span if it were still running.
    // Silence means that the second open ended it without a result of its own.
    QVERIFY(!trace.loaded.wait(SchoolFixture::kTaskTimeoutMs));
    QCOMPARE(trace.loaded.count(), 1);
    QVERIFY(m_player->hasOpened());
    if (second != "link")
        QCOMPARE(m_player->coursewareId(), QString("c2"));
}

void PlayerOpenTest::storyOutOfRange()
{
    const QString xml = coursewareXml({ 1, 1 }, 1000);
    // The nearest values outside the valid range of 0 to 1. The courseware still opens with both
    // stories, only no story is current.
    for (int story : { -1, 2 }) {
        Trace trace(m_player);
        QVERIFY(m_player->openContent("c1", "Lesson", xml, story, 0));
        QCOMPARE(trace.result(), 0);
        QVERIFY(m_player->hasOpened());
        QCOMPARE(m_player->storyCount(), 2);
        QCOMPARE(m_player->currentStoryIndex(), -1);
    }
}

void PlayerOpenTest::retryReopensAsOpened()
{
    const QString xml = coursewareXml({ 2 }, 1000);
    Trace trace(m_player);
    QVERIFY(m_player->openContent("c9", "Lesson nine", xml, 0, 1500));
    // XML is built within the call, so the second result is there at once. The retry takes no
    // arguments: name, position and XML must have been kept from the first open.
    PlayerPrivate::get(m_player)->retry();
    QCOMPARE(trace.loaded.count(), 2);
    QCOMPARE(trace.loaded.last().at(0).toInt(), 0);
    QCOMPARE(m_player->coursewareId(), QString("c9"));
    QCOMPARE(m_player->coursewareName(), QString("Lesson nine"));
    QCOMPARE(m_player->position(), qint64(1500));
    QCOMPARE(PlayerPrivate::get(m_player)->xml, xml);
}

void PlayerOpenTest::lineSwitches()
{
    const QString xml = coursewareXml({ 2 }, 2000);
    m_school->serve("c1", xml, 1);
    Trace trace(m_player);
    QVERIFY(m_player->open("c1", 0, 2500));
    QVERIFY(trace.result() > 0);

    // Out of range: nothing at all.
    m_player->switchServiceLineIndex(3);
    QCOMPARE(m_player->serviceEnviorments()->currentLineIndex(), 0);
    QVERIFY(toastText(m_window).isEmpty());

    // A failed load is opened again on the new line, with the same arguments. The toast is
    // read at once: it goes after its time, which a slow reload may outlast.
    m_player->switchServiceLineIndex(1);
    // The text counts lines from one, so index 1 reads as line2.
    QCOMPARE(toastText(m_window), QString("player url has switch to line2."));
    QTRY_COMPARE_WITH_TIMEOUT(trace.loaded.count(), 2, SchoolFixture::kWaitMs);
    QCOMPARE(trace.loaded.last().at(0).toInt(), 0);
    QCOMPARE(m_player->settings()->serviceLineIndex(), 1);
    // The three parts of one content, which shows that the switch reopened once.
    QCOMPARE(m_school->requestsTo("/line1/"), 3);
    QCOMPARE(m_player->position(), qint64(2500));

    // The retry widget's step only sets the line; the view reopens once.
    const int requests = m_school->server.requests().size();
    m_player->switchNextServiceLine();
    QCOMPARE(m_player->serviceEnviorments()->currentLineIndex(), 2);
    QVERIFY(!trace.loaded.wait(kQuietMs));
    QCOMPARE(m_school->server.requests().size(), requests);
    QVERIFY(m_player->hasOpened());
}

void PlayerOpenTest::environmentSwitch()
{
    const QString xml = coursewareXml({ 1 }, 1000);
    localschool::ContentService::Courseware courseware;
    courseware.text = SchoolFixture::contentJson("c1", xml, kUser);
    m_school->otherEnvironment->addCourseware("c1", courseware);
    // An index without an environment is ignored and leaves the current one at 0.
    m_player->setServiceEnv(7);
    QCOMPARE(m_player->serviceEnviorments()->current(), 0);
    m_player->setServiceEnv(1);
    Trace trace(m_player);
    QVERIFY(m_player->open("c1", 0, 0));
    QCOMPARE(trace.result(), 0);
    QCOMPARE(m_school->requestsTo("/env1/"), 1);
    QCOMPARE(m_school->requestsTo("/line0/"), 0);
}

void PlayerOpenTest::closeAndDestroyInEveryState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("destroy");

    // Nine states, each closed once and destroyed once, give eighteen rows. The strings are
    // compared in enter() and in the test, so a changed name has to be changed there too.
    for (const char *state : { "closed", "loading", "waiting for credentials", "waiting for media",
                               "opened", "playing", "failed", "link loading", "link opened" }) {
        QTest::addRow("close, %s", state) << state << false;
        QTest::addRow("destroy, %s", state) << state << true;
    }
}

// Returns false when the state was not reached, so the caller stops before testing a close from
// some other state.
bool PlayerOpenTest::enter(const QString &state, Trace &trace)
{
    const QString xml = coursewareXml({ 2 }, 1000);
    // The page gets a medium only for the state that waits for one; in the others the load ends
    // with the content.
    m_school->serve("c1", xml, 0, state == "waiting for media" ? "slow.wav" : QString());
    m_school->server.route("/files0/slow.wav",
                           [](const RecordedRequest &) { return ScriptedReply::silence(); });
    if (state == "closed")
        return true;
    if (state == "link loading" || state == "link opened") {
        const QString name = state == "link loading" ? "slow.wav" : "tone.wav";
        if (!m_player->openUrl(m_school->server.url("/files0/" + name).toString(), true, 0))
            return false;
        // The link counts as loading once its request has arrived, as the silent route then keeps
        // it open.
        if (state == "link loading")
            return QTest::qWaitFor([&] { return m_school->requestsTo("/files0/slow.wav") == 1; });
        return trace.result() == 0;
    }
    // The reader refuses this text within the call, so the failed state is there at once.
    if (state == "failed")
        return !m_player->openContent("c1", "Lesson", "no courseware", 0, 0);
    if (state == "opened" || state == "playing") {
        if (!m_player->openContent("c1", "Lesson", xml, 0, 0))
            return false;
        if (state == "playing")
            m_player->play();
        return state == "opened" || m_player->isPlaying();
    }
    if (state == "waiting for credentials")
        m_player->setAuthentication(SchoolFixture::kTenant, "old-sign", "token");
    // Loading: the first part comes, the second never does.
    if (state == "loading") {
        m_school->lines[0]->setTamper([](const RecordedRequest &, int part, ScriptedReply reply) {
            // Parts count from one. With the second left unanswered, two requests on the line mean
            // that the load is halfway through.
            return part > 1 ? ScriptedReply::silence() : reply;
        });
    }
    // Watching starts before the open, so that a quick refusal cannot be missed.
    QSignalSpy asked(m_player, &Player::authenticationRequested);
    if (!m_player->open("c1", 0, 0))
        return false;
    if (state == "waiting for credentials")
        return asked.wait(SchoolFixture::kWaitMs);
    if (state == "loading")
        return QTest::qWaitFor([&] { return m_school->requestsTo("/line0/") == 2; });
    if (state == "waiting for media") {
        // Content complete but no load result yet: this is the gap in which the player waits for
        // its first medium.
        QSignalSpy loaderEnd(PlayerPrivate::get(m_player)->loader,
                             &kivqplayer::CoursewareLoader::finished);
        // The medium's request leaves from an engine thread of its own.
        return loaderEnd.wait(SchoolFixture::kWaitMs) && trace.loaded.isEmpty()
            && QTest::qWaitFor([&] { return m_school->requestsTo("/files0/slow.wav") == 1; });
    }
    return true;
}

void PlayerOpenTest::closeAndDestroyInEveryState()
{
    QFETCH(QString, state);
    QFETCH(bool, destroy);

    auto *trace = new Trace(m_player);
    QVERIFY(enter(state, *trace));
    // States such as opened and failed already have their one result, the loading and waiting ones
    // have none. Neither number may change through the close or the destruction.
    const int loadResults = trace->loaded.count();
    trace->events.clear();
    QPointer<Player> player = m_player;
    // Guarded pointers turn null when their object is deleted, which shows that the player and its
    // media line are both gone.
    QPointer<kiv::EngineLineMediaPlayer> line = PlayerPrivate::get(m_player)->linePlayer;
    if (destroy)
        delete m_player;
    else
        m_player->close();
    // A failed load keeps its courseware id, so closing it reports the times like an opened one.
    // Links and the closed state have no id and no times to report.
    const bool hadId = state != "closed" && !state.startsWith("link");
    const QStringList reports = hadId ? QStringList { "report 5000 " + BIData::kEventStudyTime,
                                                      "report 5000 " + BIData::kRemainTime }
                                      : QStringList();
    QVERIFY2(trace->events.mid(0, reports.size()) == reports, qPrintable(trace->events.join(", ")));
    const int requests = m_school->server.requests().size();
    // Whatever was under way had its time-out to answer by; a player that is gone has no timer.
    const bool pending = !destroy && (state.contains("loading") || state.startsWith("waiting"));
    QVERIFY(!trace->loaded.wait(pending ? SchoolFixture::kTaskTimeoutMs + 100 : kQuietMs));
    QCOMPARE(trace->loaded.count(), loadResults);
    // Nothing under way may send a further request after the close, such as the next part of a
    // content.
    QCOMPARE(m_school->server.requests().size(), requests);
    if (destroy) {
        QVERIFY(!player);
        QVERIFY(!line);
        delete trace;
        return;
    }
    QVERIFY(!m_player->hasOpened());
    QVERIFY(m_player->coursewareId().isEmpty());
    QCOMPARE(PlayerPrivate::get(m_player)->linePlayer->mediaStatus(), 0);
    // Closed for good: the next open is not refused as busy.
    Trace next(m_player);
    // XML opens within the call, so a load left running by the close would show up here as a
    // refusal or a wrong result.
    QVERIFY(m_player->openContent("c2", "Lesson", coursewareXml({ 1 }, 1000), 0, 0));
    QCOMPARE(next.result(), 0);
    delete trace;
}

void PlayerOpenTest::closeReportsTheTimes()
{
    QVERIFY(m_player->openContent("c1", "Lesson", coursewareXml({ 1 }, 1000), 0, 0));
    // Made after the open, so the trace holds the reports of the close alone.
    Trace trace(m_player);
    m_player->close();
    // The totals are read after the close and still match what was reported, so closing must not
    // reset them.
    QCOMPARE(trace.payloads.value(BIData::kEventStudyTime),
             BIData::getStudyTime("c1", m_player->totalPlayDuration()));
    QCOMPARE(trace.payloads.value(BIData::kRemainTime),
             BIData::getRemainTime("c1", m_player->totalStudyDuration()));
    trace.events.clear();
    // With no courseware left, a second close has nothing to report.
    m_player->close();
    QVERIFY(trace.events.isEmpty());
}

void PlayerOpenTest::topWidgetShowsTheStage()
{
    m_window->resize(640, 360);
    m_window->show();
    kivqplayer::PlayerWidget *view = m_player->view();
    // Nothing lays out the view inside the window here, so the test gives it a size by hand.
    view->resize(m_window->size());
    // The empty stage before anything is open.
    QVERIFY(!view->grabVideo().isNull());
    QVERIFY(m_player->openContent("c1", "Lesson", coursewareXml({ 3 }, 10000), 0, 12000));
    auto *stage = view->findChild<kivqplayer::CoursewareView *>();
    QVERIFY(stage);
    // Page ids start at 10: position 12000 is on the second page, id 11, and 25000 on the third,
    // id 12. The stage must follow both the opening and a later seek.
    QCOMPARE(stage->pageView()->page(), PlayerPrivate::get(m_player)->courseware->pageById(11));
    m_player->setPosition(25000);
    QCOMPARE(stage->pageView()->page(), PlayerPrivate::get(m_player)->courseware->pageById(12));
}

void PlayerOpenTest::deletedTopWidget()
{
    QPointer<kivqplayer::PlayerWidget> view = m_player->view();
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), m_window);
    // The host may delete the window's child at any time, while the player lives on. The guarded
    // pointer behind view() must then give null, and what follows has to work without a widget.
    delete view;
    QVERIFY(!m_player->view());
    // The language is kept in the settings, so it can be read back although no view takes it.
    m_player->setCoursewareLang("fr");
    QCOMPARE(m_player->settings()->coursewareLang(), QString("fr"));
    kivqplayer::SafeWatermarkInfo marks;
    // One mark is switched on and the other left alone, so the checks at the end can tell that the
    // values were kept apart.
    marks.twill = true;
    m_player->setSafeWatermarkInfo(marks);
    Trace trace(m_player);
    QVERIFY(m_player->openContent("c1", "Lesson", coursewareXml({ 1 }, 1000), 0, 0));
    QCOMPARE(trace.result(), 0);
    // The clock goes on without the view.
    m_player->setPosition(500);
    QCOMPARE(m_player->position(), qint64(500));
    // No value is checked for this call or the line switch after it; getting past both without a
    // view is the test.
    m_player->setEvaluated(false);
    m_player->switchServiceLineIndex(1);
    QVERIFY(m_player->safeWatermarkInfo().twill);
    QVERIFY(!m_player->safeWatermarkInfo().breathing);
}

QTEST_MAIN(PlayerOpenTest)
#include "tst_playeropen.moc"
