// The Qt media player over one engine stream: what it says, in which order, and what it
// leaves behind.
#include "enginemediaplayer.h"
#include "logstream.h"
#include "mediaengine.h"
#include "mediafiles.h"
#include "mediafolder.h"
#include "playbackengine.h"
#include "playersignals.h"
#include "playlistorders.h"
#include "schoolserver.h"

#include <QTemporaryDir>
#include <QtTest>

using kiv::EngineMediaPlayer;
using localschool::MediaFiles;

namespace {
// The most that one wait may take. A wait returns as soon as its condition holds, so only a
// failing test runs this long.
constexpr int kWaitMs = 5000;
// Long enough for the engine to look at its streams a few times: what a player says uncalled
// for, it says by then.
const int kQuietMs = 4 * EngineSettings().tickMs;
} // namespace

// The folder and the server serve all the tests, while init() sees to a running engine before each
// one. Streams are counted over the whole engine, so a test must not leave a player behind for the
// next.
class EngineMediaPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void signalsComeInOrder_data();
    void signalsComeInOrder();
    void beginningToPlayTellsThoseThatPlay();
    void notifyReachesEveryOtherPlayer();
    void destroyedPlayerClosesItsStream_data();
    void destroyedPlayerClosesItsStream();
    void tellingOthersSurvivesReceiversThatDeletePlayers();
    void failuresAreLoggedOnlyWhileTheGuardLives_data();
    void failuresAreLoggedOnlyWhileTheGuardLives();
    void playsAPlaylistInEitherOrder_data();
    void playsAPlaylistInEitherOrder();

private:
    bool run(EngineMediaPlayer &player, PlayerSignals &heard, const QString &step);
    QString media(const QString &name) const { return m_media.filePath(name); }

    // Declared before the server so that it is destroyed after it: the folder is there as long as
    // the server that hands out its files.
    QTemporaryDir m_media;
    localschool::SchoolServer m_server;
};

void EngineMediaPlayerTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QString error;
    // The cases count on these two seconds: started at 1500 ms the tone ends after half a second,
    // and a seek to 1500 ms is still inside it.
    QVERIFY2(MediaFiles::tone(media("tone.wav"), 440, 2.0, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(media("other.wav"), 660, 1.0, &error), qPrintable(error));
    QVERIFY2(playlistorders::makeCopies(m_media.path(), &error), qPrintable(error));
    m_server.setFallback(localschool::MediaFolder::handler(m_media.path(), "/media/"));
    QVERIFY(m_server.listen());
}

// Runs before every data row too. One row stops the engine, and the next one needs it back; after
// the others it is called with the engine still running and must succeed all the same.
void EngineMediaPlayerTest::init()
{
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void EngineMediaPlayerTest::cleanupTestCase()
{
    kiv::MediaEngine::uninit();
}

// One step of a case: a command, a wait for what the player says ("wait loaded", "wait at" a
// position, "wait" for what the log begins with), or "quiet": nothing more is said.
bool EngineMediaPlayerTest::run(EngineMediaPlayer &player, PlayerSignals &heard,
                                const QString &step)
{
    // "open tone at 1500" gives four words and starts at 1500; "open tone" gives two and starts at
    // 0. The last word counts as a start position for "open" only.
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &verb = words.first();
    const qint64 at = words.size() > 2 ? words.last().toLongLong() : 0;
    if (verb == QLatin1String("open")) {
        const QString file = words.at(1) == QLatin1String("missing") ? media("none.wav")
                                                                     : media(words.at(1) + ".wav");
        // A missing file still passes this step: open() accepts it, and the failure comes later
        // through the signals. The end of -1 sets no earlier end, so the tone plays to its own.
        return player.open(file, QString(), QByteArray(), at, -1, 5);
    }
    // The commands return nothing to check. Their step passes once they are called, and a refusal
    // shows in the log only.
    if (verb == QLatin1String("play"))
        player.play();
    else if (verb == QLatin1String("pause"))
        player.pause();
    else if (verb == QLatin1String("resume"))
        player.resume();
    else if (verb == QLatin1String("stop"))
        player.stop();
    else if (verb == QLatin1String("seek"))
        player.setPosition(words.at(1).toLongLong(), 0);
    else if (verb == QLatin1String("mark"))
        heard.clear();
    else if (step == QLatin1String("engine off"))
        kiv::MediaEngine::uninit();
    else if (step == QLatin1String("wait loaded"))
        return QTest::qWaitFor([&] { return player.mediaStatus() == 2; }, kWaitMs);
    else if (verb == QLatin1String("quiet")) {
        // Passes when the wait times out, so it takes the full kQuietMs whenever it succeeds.
        // Positions are kept apart from the log and do not break the quiet.
        const int said = heard.log.size();
        return !QTest::qWaitFor([&] { return heard.log.size() > said; }, kQuietMs);
    } else if (verb == QLatin1String("wait") && words.at(1) == QLatin1String("at")) {
        const qint64 ms = words.at(2).toLongLong();
        return QTest::qWaitFor(
            [&] { return !heard.positions.isEmpty() && heard.positions.last() >= ms; }, kWaitMs);
    } else if (verb == QLatin1String("wait")) {
        // Skips the five characters of "wait ". Any entry since the last mark will do, also one
        // said before the wait began, and its start is enough: "error" finds "error 7".
        const QString awaited = step.mid(5);
        return QTest::qWaitFor(
            [&] {
                return std::any_of(heard.log.begin(), heard.log.end(),
                                   [&](const QString &said) { return said.startsWith(awaited); });
            },
            kWaitMs);
    } else {
        // A mistyped step fails its row instead of passing as a command that did nothing.
        qWarning() << "unknown step" << step;
        return false;
    }
    return true;
}

void EngineMediaPlayerTest::signalsComeInOrder_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("said"); // since the last mark
    // Status 0 is no medium, 1 loading and 2 loaded. State 0 is playing, 1 paused and 2 stopped.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("state");
    QTest::addColumn<qint64>("lastPositionAtLeast"); // -1: not looked at

    // Ends with the "begin" in the log. Rows that wait for another "begin" must mark first, or the
    // old one would satisfy them at once.
    const QStringList playing { "open tone", "play", "wait begin" };
    QTest::newRow("open") << QStringList { "open tone", "wait loaded", "quiet" }
                          << QStringList { "status 1", "status 2" } << 2 << 2 << qint64(-1);
    // A play during loading is kept until the medium is there: "state 0" comes after "status 2",
    // not at the call.
    QTest::newRow("play while loading")
        << QStringList { "open tone", "play", "wait begin" }
        << QStringList { "status 1", "status 2", "state 0", "begin" } << 2 << 0 << qint64(-1);
    QTest::newRow("play once loaded")
        << QStringList { "open tone", "wait loaded", "mark", "play", "wait begin" }
        << QStringList { "state 0", "begin" } << 2 << 0 << qint64(-1);
    QTest::newRow("pause") << playing + QStringList { "mark", "pause", "quiet" }
                           << QStringList { "state 1" } << 2 << 1 << qint64(-1);
    // The pause stands before the mark, so its "state 1" is not part of what is compared. Resuming
    // says "begin" again, as a first play does.
    QTest::newRow("resume") << playing + QStringList { "pause", "mark", "resume", "wait begin" }
                            << QStringList { "state 0", "begin" } << 2 << 0 << qint64(-1);
    // A seek is told by a position alone. The state stays 1, so seeking does not resume the
    // playing.
    QTest::newRow("seek while paused")
        << playing + QStringList { "pause", "mark", "seek 1500", "wait at 1500", "quiet" }
        << QStringList() << 2 << 1 << qint64(1500);
    // Stopping gives the medium up, hence status 0, and says "end play" without "finished", which
    // is kept for reaching the end.
    QTest::newRow("stop") << playing + QStringList { "mark", "stop", "quiet" }
                          << QStringList { "status 0", "state 2", "end play" } << 0 << 2
                          << qint64(-1);
    // Unlike a stop, the end leaves the medium loaded. The last position must come within 50 ms of
    // the end at 2000 ms.
    QTest::newRow("end") << QStringList { "open tone at 1500", "play", "wait begin", "mark",
                                          "wait finished",     "quiet" }
                         << QStringList { "state 2", "end play", "finished" } << 2 << 2
                         << qint64(1950);
    // No "status 1" here: the medium kept after the end plays again without being loaded again.
    QTest::newRow("play after the end") << QStringList { "open tone at 1500",
                                                         "play",
                                                         "wait finished",
                                                         "mark",
                                                         "play",
                                                         "wait begin" }
                                        << QStringList { "state 0", "begin" } << 2 << 0
                                        << qint64(-1);
    QTest::newRow("same medium again only seeks")
        << QStringList { "open tone",         "wait loaded",  "mark",
                         "open tone at 1000", "wait at 1000", "quiet" }
        << QStringList() << 2 << 2 << qint64(1000);
    // "wait loaded" asks the player, not the log, so open() must have left the first medium's
    // status 2 before it returns. Otherwise the wait would end at once and the last two entries
    // would be missing.
    QTest::newRow("another medium")
        << playing + QStringList { "mark", "open other", "wait loaded" }
        << QStringList { "status 0", "state 2", "end play", "status 1", "status 2" } << 2 << 2
        << qint64(-1);
    QTest::newRow("missing file") << QStringList { "open missing", "wait error", "wait status 0",
                                                   "quiet" }
                                  << QStringList { "status 1", "error 7", "status 0" } << 0 << 2
                                  << qint64(-1);
    // The waiting play is dropped with the failure: the state never leaves 2, so there is no "end
    // play" either.
    QTest::newRow("play while a missing file loads")
        << QStringList { "open missing", "play", "wait error", "wait status 0", "quiet" }
        << QStringList { "status 1", "error 7", "status 0" } << 0 << 2 << qint64(-1);
    // Nothing waits for "status 0" here, so it has to be said along with the error. Said later,
    // the first one would land behind the mark and the second would be missing.
    QTest::newRow("opening again after a failure loads again")
        << QStringList { "open missing", "wait error", "mark", "open missing", "wait error" }
        << QStringList { "status 1", "error 7", "status 0" } << 0 << 2 << qint64(-1);
    // The refusal is said within the call to play(), as no wait follows it. The medium loaded
    // before stays reported as loaded.
    QTest::newRow("play refused by a stopped engine")
        << QStringList { "open tone", "wait loaded", "mark", "engine off", "play" }
        << QStringList { "error -1" } << 2 << 2 << qint64(-1);
    QTest::newRow("commands without a medium")
        << QStringList { "play", "pause", "resume", "seek 100", "stop", "quiet" } << QStringList()
        << 0 << 2 << qint64(-1);
}

void EngineMediaPlayerTest::signalsComeInOrder()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, said);
    QFETCH(int, status);
    QFETCH(int, state);
    QFETCH(qint64, lastPositionAtLeast);

    EngineMediaPlayer player;
    PlayerSignals heard(&player);
    for (const QString &step : steps)
        QVERIFY2(run(player, heard, step), qPrintable(step + ": " + heard.log.join(", ")));
    // Compares the whole log, so an extra signal fails the row just as a missing or misplaced one
    // does.
    QCOMPARE(heard.log, said);
    QCOMPARE(player.mediaStatus(), status);
    QCOMPARE(player.state(), state);
    QCOMPARE(player.isPlaying(), state == 0);
    if (lastPositionAtLeast >= 0) {
        QVERIFY(!heard.positions.isEmpty());
        QVERIFY2(heard.positions.last() >= lastPositionAtLeast,
                 qPrintable(QString::number(heard.positions.last())));
    }
}

void EngineMediaPlayerTest::beginningToPlayTellsThoseThatPlay()
{
    EngineMediaPlayer first;
    EngineMediaPlayer idle;
    EngineMediaPlayer second;
    PlayerSignals firstHeard(&first);
    PlayerSignals idleHeard(&idle);
    PlayerSignals secondHeard(&second);
    QVERIFY(first.open(media("tone.wav"), QString(), QByteArray(), 0, -1, 5));
    QVERIFY(idle.open(media("other.wav"), QString(), QByteArray(), 0, -1, 5));
    first.play();
    QVERIFY(QTest::qWaitFor([&] { return first.isPlaying(); }, kWaitMs));
    // The idle player has to be loaded by now, so that it is left out for not playing and not for
    // lacking a medium.
    QVERIFY(QTest::qWaitFor([&] { return idle.mediaStatus() == 2; }, kWaitMs));

    QVERIFY(second.open(media("other.wav"), QString(), QByteArray(), 0, -1, 5));
    second.play();
    QVERIFY(QTest::qWaitFor([&] { return second.isPlaying(); }, kWaitMs));
    QCOMPARE(firstHeard.log.count("other"), 1);
    QVERIFY(!idleHeard.saw("other"));
    QVERIFY(!secondHeard.saw("other"));
}

void EngineMediaPlayerTest::notifyReachesEveryOtherPlayer()
{
    EngineMediaPlayer loaded;
    EngineMediaPlayer empty;
    EngineMediaPlayer notifier;
    PlayerSignals loadedHeard(&loaded);
    PlayerSignals emptyHeard(&empty);
    PlayerSignals notifierHeard(&notifier);
    QVERIFY(loaded.open(media("tone.wav"), QString(), QByteArray(), 0, -1, 5));
    // Reaches players that do not play, even one without a medium, unlike the telling when a
    // player begins. The signals arrive within the call, so no wait is needed.
    notifier.notifyOtherBeginToPlay();
    QCOMPARE(loadedHeard.log.count("other"), 1);
    QCOMPARE(emptyHeard.log.count("other"), 1);
    QVERIFY(!notifierHeard.saw("other"));
}

void EngineMediaPlayerTest::destroyedPlayerClosesItsStream_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("while loading") << "loading";
    QTest::newRow("while playing, its news queued") << "playing";
    QTest::newRow("from its own position signal") << "position";
    QTest::newRow("from its own end signal") << "finished";
}

// Whatever the engine still had to say about a deleted player goes nowhere.
void EngineMediaPlayerTest::destroyedPlayerClosesItsStream()
{
    QFETCH(QString, when);
    PlaybackEngine *engine = kiv::MediaEngine::engine();
    // The counts below are absolute, so no stream of an earlier test may be left over.
    QCOMPARE(engine->streamCount(), 0);
    // The QPointer turns null when the player is deleted, wherever that happens, which is what the
    // wait below looks for.
    QPointer<EngineMediaPlayer> player = new EngineMediaPlayer;
    QVERIFY(player->open(media("tone.wav"), QString(), QByteArray(), when == "finished" ? 1800 : 0,
                         -1, 5));
    player->play();
    // The player is deleted inside its own signal, so it must not touch its members once the emit
    // returns.
    if (when == "position")
        connect(player, &EngineMediaPlayer::positionChanged, player, [&] { delete player; });
    if (when == "finished")
        connect(player, &EngineMediaPlayer::finished, player, [&] { delete player; });
    if (when == "playing") {
        QVERIFY(QTest::qWaitFor([&] { return player->isPlaying(); }, kWaitMs));
        // A sleep, not a wait that handles events: the engine goes on reporting while this thread
        // reads nothing, so the player is deleted with news still queued.
        QThread::msleep(200); // positions pile up unread
    }
    if (when == "loading" || when == "playing")
        delete player;
    QVERIFY(QTest::qWaitFor([&] { return !player; }, kWaitMs));
    // Checked without a wait: the stream has to be closed by the time the destructor returns.
    QCOMPARE(engine->streamCount(), 0);
    // What the engine still had to say about the stream is delivered now, to nobody.
    QCoreApplication::sendPostedEvents();
}

// Small players stop, and so delete, their media player when another one begins.
void EngineMediaPlayerTest::tellingOthersSurvivesReceiversThatDeletePlayers()
{
    QPointer<EngineMediaPlayer> first = new EngineMediaPlayer;
    QPointer<EngineMediaPlayer> bystander = new EngineMediaPlayer;
    QVERIFY(first->open(media("tone.wav"), QString(), QByteArray(), 0, -1, 5));
    QVERIFY(bystander->open(media("tone.wav"), QString(), QByteArray(), 0, -1, 5));
    first->play();
    bystander->play();
    QVERIFY(QTest::qWaitFor([&] { return first->isPlaying() && bystander->isPlaying(); }, kWaitMs));
    // Whichever is told first deletes both.
    auto deleteBoth = [&] {
        // After the first call both pointers are null, and deleting null does nothing, so a second
        // call would do no harm.
        delete first;
        delete bystander;
    };
    // Connected only once both play. Earlier, the beginning of one would have told the other and
    // deleted both before the starter came in.
    connect(first, &EngineMediaPlayer::otherBeginToPlay, this, deleteBoth);
    connect(bystander, &EngineMediaPlayer::otherBeginToPlay, this, deleteBoth);

    EngineMediaPlayer starter;
    QVERIFY(starter.open(media("other.wav"), QString(), QByteArray(), 0, -1, 5));
    starter.play();
    QVERIFY(QTest::qWaitFor([&] { return !first && !bystander; }, kWaitMs));
    // The starter is in the middle of telling the others when they vanish, and must come out of it
    // still playing.
    QVERIFY(starter.isPlaying());
}

void EngineMediaPlayerTest::failuresAreLoggedOnlyWhileTheGuardLives_data()
{
    QTest::addColumn<bool>("guardLives");
    QTest::newRow("guard alive") << true;
    QTest::newRow("guard deleted") << false;
}

void EngineMediaPlayerTest::failuresAreLoggedOnlyWhileTheGuardLives()
{
    QFETCH(bool, guardLives);
    QStringList lines;
    QPointer<QObject> guard = new QObject;
    // The handler writes into the local list by reference, so it has to be replaced before this
    // function returns.
    kivqbase::installLogHandler(kivqbase::LogHandler(
        [&lines](int level, const QString &text) {
            lines.append(QStringLiteral("%1 %2").arg(level).arg(text));
        },
        guard));
    if (!guardLives)
        delete guard.data();

    EngineMediaPlayer player;
    QVERIFY(player.open(media("none.wav"), QString(), QByteArray(), 0, -1, 5));
    // Works as a wait only because open() has already moved the status away from 0; the failure
    // brings it back.
    QVERIFY(QTest::qWaitFor([&] { return player.mediaStatus() == 0; }, kWaitMs));
    // A key that cannot be used is refused at once: open() returns false and the log line is there
    // without a wait, second after the failed load.
    QVERIFY(!player.open(QStringLiteral("x"), QString(), QByteArray("not a key"), 0, -1, 5));
    if (guardLives) {
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith("5 kiv: the medium failed (7)"), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith("5 kiv: the medium is refused"), qPrintable(lines.at(1)));
    } else {
        QVERIFY(lines.isEmpty());
    }
    // An empty handler takes the place of the one that holds the list. With the guard deleted
    // above, the QPointer is null and the delete below does nothing.
    kivqbase::installLogHandler(kivqbase::LogHandler());
    delete guard.data();
}

void EngineMediaPlayerTest::playsAPlaylistInEitherOrder_data()
{
    playlistorders::addRows(m_media.path(), m_server.url("/media/").toString());
}

// The sound effects and small players have no service URL: a playlist with absolute entries
// is read from the web all the same.
void EngineMediaPlayerTest::playsAPlaylistInEitherOrder()
{
    // No service URL is set on the player, so the entries have to be found from the playlist
    // alone.
    EngineMediaPlayer player;
    playlistorders::playToTheEnd(player, m_server, kWaitMs);
}

// Runs the tests under a QCoreApplication, which gives them the event loop their waits need
// without a display.
QTEST_GUILESS_MAIN(EngineMediaPlayerTest)
#include "tst_enginemediaplayer.moc"
