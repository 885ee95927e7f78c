#include "outsidefixture.h"

#include "processinfo.h"
#include "sharememorymgr.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const int kWaitMs = 20000;

// One running client of the registry.
class Client
{
public:
    // Returns without waiting for the start; QProcess buffers commands written in the meantime.
    // Only the error channel is forwarded, because standard output carries the answers.
    Client()
    {
        m_process.setProgram(QStringLiteral(KIV_REGISTRY_PROBE));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // The end of its input tells the probe to finish, and kill() is for one that doesn't. After
    // end() nothing runs any more: waitForFinished() returns false at once and kill() has no
    // process to hit.
    ~Client()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
    }

    bool started() { return m_process.waitForStarted(kWaitMs); }
    void send(const QString &command) { m_process.write(command.toUtf8() + '\n'); }
    QString answer()
    {
        // Data may arrive in pieces, so the loop waits for a complete line. If the probe has ended
        // or stays silent, the fixed text makes the caller's comparison fail instead of hanging.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kWaitMs))
                return QStringLiteral("no answer");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QString ask(const QString &command)
    {
        send(command);
        return answer();
    }
    quint64 pid() const { return static_cast<quint64>(m_process.processId()); }
    // Does the destructor's orderly part early and reports it: true only if the probe finished in
    // time with exit code 0.
    bool end()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(kWaitMs) && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

// Callers take a new object for each look at the file. Changes reach the disk when the object is
// destroyed, so a temporary that sets a value has written it by the end of the statement.
std::unique_ptr<QSettings> registryFile()
{
    auto file = std::make_unique<QSettings>(ShareMemoryMgr::filePath(), QSettings::IniFormat);
    file->setIniCodec("UTF-8");
    return file;
}

} // namespace

class RegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void processCheckKnowsThisProgramOnly();
    void staleEntriesGoAtTheNextRead_data();
    void staleEntriesGoAtTheNextRead();
    void fileTooLargeStartsAfresh();
    void fiveLiveClientsCountFive();
    void existClientAccountIgnoresItselfAndComparesWithCase_data();
    void existClientAccountIgnoresItselfAndComparesWithCase();
    void registeringTwiceKeepsOneEntryInFront();
    void tenClientsRegisteringAtOnceAllStay();
    void registrationIsReadBackAtOnce();

private:
    std::unique_ptr<OutsideFixture> m_fixture;
};

void RegistryTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
}

void RegistryTest::cleanup()
{
    m_fixture.reset();
}

void RegistryTest::processCheckKnowsThisProgramOnly()
{
    // 0 is no client's pid; it is also what QProcess reports when nothing runs.
    QVERIFY(!Util::ProcessInfo::isExistProcessByPID(0));
    QVERIFY(Util::ProcessInfo::isExistProcessByPID(Util::ProcessInfo::getCurProcessPID()));
    // A running process of another program, as when the system hands a dead client's pid on.
    Client other;
    QVERIFY(other.started());
    QVERIFY(!Util::ProcessInfo::isExistProcessByPID(other.pid()));
}

void RegistryTest::staleEntriesGoAtTheNextRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("kept");

    // "%1" is the pid of a live client, "%2" that of an ended one, "%3" of another program.
    QTest::newRow("live") << "20"
                          << "%1|other" << true;
    QTest::newRow("ended") << "20"
                           << "%2|other" << false;
    QTest::newRow("pid reused by another program") << "20"
                                                   << "%3|other" << false;
    // The pid is alive, yet without the bar the value is no valid entry and is removed.
    QTest::newRow("no bar") << "20"
                            << "%1" << false;
    // The odd case of the table: the entry stays in the file but isn't counted.
    QTest::newRow("key that is no number") << "abc"
                                           << "%1|other" << true;
}

void RegistryTest::staleEntriesGoAtTheNextRead()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, kept);

    Client live;
    Client ended;
    QVERIFY(live.started() && ended.started());
    // Read before end(), because QProcess reports pid 0 once the process has finished.
    const quint64 endedPid = ended.pid();
    QVERIFY(ended.end());
    // With a live pid of 4711, "%1|other" becomes "4711|other". Each value holds one placeholder
    // at most, so the other two replacements change nothing.
    value.replace("%1", QString::number(live.pid()))
        .replace("%2", QString::number(endedPid))
        .replace("%3", QString::number(QCoreApplication::applicationPid()));
    registryFile()->setValue(key, value);

    const bool counts = kept && key != QLatin1String("abc");
    // The count makes the probe read the file, and that read drops stale entries. The file must
    // therefore be looked at afterwards.
    QCOMPARE(live.ask(QStringLiteral("count")), QString::number(counts ? 1 : 0));
    QCOMPARE(registryFile()->contains(key), kept);
}

// A file no client wrote, however large, is not read whole by every client that starts.
void RegistryTest::fileTooLargeStartsAfresh()
{
    Client live;
    QVERIFY(live.started());
    {
        QFile file(ShareMemoryMgr::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A valid entry of a live client: in a small file it would count 1, as in the "live" row.
        // The 0 below thus shows that the file was given up for its size.
        file.write("[General]\n20=" + QByteArray::number(live.pid()) + "|other\n");
        // Each line has 2 + 1000 + 1 = 1003 bytes, so 1100 of them make 1,103,300 bytes, a little
        // over 1 MiB.
        const QByteArray filler = "k=" + QByteArray(1000, 'x') + '\n';
        for (int i = 0; i < 1100; ++i)
            file.write(filler);
    }
    QCOMPARE(live.ask(QStringLiteral("count")), QStringLiteral("0"));
    QCOMPARE(live.ask(QStringLiteral("register 7 learner")), QStringLiteral("ok"));
    // Only the new entry counts; the planted one has not come back, though its pid is still alive.
    // The size check then shows that the filler is gone too.
    QCOMPARE(live.ask(QStringLiteral("count")), QStringLiteral("1"));
    QVERIFY(QFileInfo(ShareMemoryMgr::filePath()).size() < 1000);
}

void RegistryTest::fiveLiveClientsCountFive()
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 1; i <= 5; ++i) {
        clients.push_back(std::make_unique<Client>());
        // arg() fills both places of "%1", so the third client sends "register 3 user3".
        QCOMPARE(clients.back()->ask(QStringLiteral("register %1 user%1").arg(i)),
                 QStringLiteral("ok"));
    }
    QCOMPARE(clients.front()->ask(QStringLiteral("count")), QStringLiteral("5"));
    // This client keeps running, so the drop from 5 to 4 comes from the command and not from a
    // dead pid.
    QCOMPARE(clients.back()->ask(QStringLiteral("deregister")), QStringLiteral("ok"));
    QCOMPARE(clients.front()->ask(QStringLiteral("count")), QStringLiteral("4"));
}

void RegistryTest::existClientAccountIgnoresItselfAndComparesWithCase_data()
{
    QTest::addColumn<bool>("askedBySelf");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("exists");

    // "Someone" is the other client's account, "Mine" the asking client's own.
    QTest::newRow("another client's") << true << "Someone"
                                      << "1";
    QTest::newRow("own entry") << true << "Mine"
                               << "0";
    QTest::newRow("own entry seen by the other") << false << "Mine"
                                                 << "1";
    QTest::newRow("other case") << true << "someone"
                                << "0";
    QTest::newRow("nobody's") << true << "Nobody"
                              << "0";
}

void RegistryTest::existClientAccountIgnoresItselfAndComparesWithCase()
{
    QFETCH(bool, askedBySelf);
    QFETCH(QString, account);
    QFETCH(QString, exists);

    Client other;
    Client self;
    QCOMPARE(other.ask(QStringLiteral("register 1 Someone")), QStringLiteral("ok"));
    QCOMPARE(self.ask(QStringLiteral("register 2 Mine")), QStringLiteral("ok"));
    // The same question can have two answers: "Mine" is 0 when its owner asks and 1 when the other
    // client does.
    QCOMPARE((askedBySelf ? self : other).ask("exists " + account), exists);
}

void RegistryTest::registeringTwiceKeepsOneEntryInFront()
{
    Client first;
    Client second;
    QCOMPARE(first.ask(QStringLiteral("register 7 first")), QStringLiteral("ok"));
    QCOMPARE(second.ask(QStringLiteral("register 8 second")), QStringLiteral("ok"));
    // A process holds one entry, whatever number it registers. The first client's 9 replaces its
    // 7, which leaves 8 and 9 and a count of 2.
    QCOMPARE(first.ask(QStringLiteral("register 9 again")), QStringLiteral("ok"));
    QCOMPARE(first.ask(QStringLiteral("count")), QStringLiteral("2"));
    const auto file = registryFile();
    QCOMPARE(file->allKeys(), QStringList({ "8", "9" }));
    QCOMPARE(file->value("9").toString(), QStringLiteral("%1|again").arg(first.pid()));
}

void RegistryTest::tenClientsRegisteringAtOnceAllStay()
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 1; i <= 10; ++i)
        clients.push_back(std::make_unique<Client>());
    // The index starts at 0, so adding 1 gives the numbers 1 to 10, all different; a shared number
    // would overwrite an entry.
    for (size_t i = 0; i < clients.size(); ++i)
        clients[i]->send(QStringLiteral("register %1 user%1").arg(i + 1));
    for (auto &client : clients)
        QCOMPARE(client->answer(), QStringLiteral("ok"));
    // An entry lost when another client wrote the file would show here, even after ten "ok"
    // answers. The count is a probe's view, the keys are the file itself.
    QCOMPARE(clients.front()->ask(QStringLiteral("count")), QStringLiteral("10"));
    QCOMPARE(registryFile()->allKeys().size(), 10);
}

// Written beside the client's GUI thread, a registration is there for the next read all the same.
void RegistryTest::registrationIsReadBackAtOnce()
{
    Client client;
    QCOMPARE(client.ask(QStringLiteral("register-and-read 7 learner")), QStringLiteral("1"));
    QCOMPARE(client.ask(QStringLiteral("count")), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
