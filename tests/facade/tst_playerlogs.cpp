// The player's log handler while threads write log lines, as the engine's threads do: lines
// reach the latest player, none reaches a player once it has begun to go, and a player that
// goes leaves a later player's handler in place.
#include "logstream.h"
#include "player.h"

#include <QAtomicInt>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using kivqplayer::Player;

namespace {

// Level 5 lines reach only the player's signal, not the Qt message log.
constexpr int kSignalOnly = 5;

// Threads that write log lines until they are stopped.
class Writers
{
public:
    explicit Writers(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back(QThread::create([this] {
                for (int n = 0; !m_stop.load(); ++n)
                    kivqbase::logStream(kSignalOnly) << "kivplayer: engine line" << n;
            }));
            m_threads.back()->start();
        }
    }
    ~Writers()
    {
        m_stop.store(true);
        for (auto &thread : m_threads)
            thread->wait();
    }

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::unique_ptr<QThread>> m_threads;
};

void writeOnAThread(const char *line)
{
    std::unique_ptr<QThread> writer(
        QThread::create([line] { kivqbase::logStream(kSignalOnly) << line; }));
    writer->start();
    writer->wait();
}

struct Reception
{
    QAtomicInt lines;
    // Lines that came after the player had begun to go.
    QAtomicInt late;
    std::atomic<bool> going { false };
};

// Counts the player's lines on the writing threads themselves.
void listen(Player *player, const std::shared_ptr<Reception> &reception)
{
    QObject::connect(
        player, &Player::logRequested, player,
        [reception](int, const QString &) {
            reception->lines.ref();
            if (reception->going.load())
                reception->late.ref();
        },
        Qt::DirectConnection);
}

} // namespace

class PlayerLogsTest : public QObject
{
    Q_OBJECT

private slots:
    void playersComeAndGoWhileThreadsLog();
    void aGoingPlayerLeavesTheLatestHandler();
};

void PlayerLogsTest::playersComeAndGoWhileThreadsLog()
{
    QTemporaryDir root;
    Writers writers(4);
    int late = 0;
    for (int i = 0; i < 20; ++i) {
        auto *player = new Player(root.path(), QString(), nullptr);
        auto reception = std::make_shared<Reception>();
        listen(player, reception);
        // The top widget goes in the middle of the player's destruction: one more thread logs
        // just then, besides the ones that log all the time.
        QObject watching;
        connect(
            player->view(), &QObject::destroyed, &watching,
            [reception] {
                reception->going.store(true);
                writeOnAThread("kivplayer: while the player goes");
            },
            Qt::DirectConnection);
        QTRY_VERIFY_WITH_TIMEOUT(reception->lines.loadAcquire() > 0, 2000);
        delete player;
        late += reception->late.loadAcquire();
    }
    QCOMPARE(late, 0);
}

void PlayerLogsTest::aGoingPlayerLeavesTheLatestHandler()
{
    QTemporaryDir root;
    auto *first = new Player(root.path(), QString(), nullptr);
    auto firstLines = std::make_shared<Reception>();
    listen(first, firstLines);
    auto *second = new Player(root.path(), QString(), nullptr);
    auto secondLines = std::make_shared<Reception>();
    listen(second, secondLines);
    kivqbase::logStream(kSignalOnly) << "kivplayer: to the latest";
    QCOMPARE(firstLines->lines.loadAcquire(), 0);
    QCOMPARE(secondLines->lines.loadAcquire(), 1);

    delete first;
    writeOnAThread("kivplayer: later");
    QCOMPARE(secondLines->lines.loadAcquire(), 2);
    delete second;
}

QTEST_MAIN(PlayerLogsTest)
#include "tst_playerlogs.moc"
