/*
 * Runs the built client as a child process in a throwaway home and compares the journal it leaves
 * there with fixed lists of calls. start() writes the settings file and launches the child,
 * waitForJournal() follows the journal while the child runs, and calls() reduces the entries to
 * names that can be compared in order. One test ends the client by a signal, the other lets it end
 * by itself.
 */
#include "appenvironment.h"
#include "journal.h"
#include "schoolserver.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// Upper limit of each single wait. The waits return as soon as their condition holds, so the full
// time is spent only on a failure.
const int kWaitMs = 20000;

// The calls of the journal in order, without those of replies, whose moment the network picks.
QStringList calls(const QList<outside::JournalEntry> &entries)
{
    // Only names are kept; the arguments play no part in the order tests.
    QStringList lines;
    for (const outside::JournalEntry &entry : entries) {
        if (entry.call != QLatin1String("OnHttpComplete")
            && entry.call != QLatin1String("OnOfflinePkgUpdate")
            && entry.call != QLatin1String("Settings::setQRVConfigSection"))
            lines << entry.call;
    }
    return lines;
}

// The update test takes the first three names as its whole expected journal, so a call added or
// moved near the front changes that test as well.
const QStringList kStartUp { "Settings::setAppType",
                             "Settings::load",
                             "VnUpdateMgr::onProgramStarted",
                             "SystemMonitorWaper::monitorCrash",
                             "UtilVnBase::init",
                             "IHttpKernel::get",
                             "Util::I18N::setLanguage" };
// The main window: the login window (its page package asked for) and the front end.
const QStringList kMainWindow { "ConvenientToast::createConvenientToast",
                                "IH5OfflinePkg::init",
                                "IH5OfflinePkg::checkUpdate",
                                "IM::IM",
                                "IM::createSysTray",
                                "DockMenu::DockMenu" };
// The quit path the close request takes: no broadcast to end, the front end goes.
const QStringList kQuit { "Util::Data::getFirstActivityTgroupChannel", "IM::destroySysTray",
                          "IM::~IM", "IM::destroySysTray",
                          "ConvenientToast::destroyConvenientToast" };
// The main window's destructor cleans up once more, between the logout and the kernel's end.
const QStringList kShutDown { "Util::Misc::removeFolderContent", "IMessageLogin::logout",
                              "ConvenientToast::destroyConvenientToast", "UtilVnBase::uninit",
                              "Settings::delInstance" };

} // namespace

// VarnukClass as a process: its start-up and shutdown order in the outside libraries' journal.
class ProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quitSignalRunsTheShutdownOrder_data();
    void quitSignalRunsTheShutdownOrder();
    void pendingUpdateEndsRightAfterTheCheck();

private:
    void start(const QMap<QString, QString> &settings, const QStringList &arguments = {});
    bool waitForJournal(const QString &call);
    QList<outside::JournalEntry> journal() const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SchoolServer> m_server;
    // One object serves every test and row, unlike the home and the server, which init() makes
    // anew.
    QProcess m_process;
};

void ProcessTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<SchoolServer>();
    QVERIFY(m_server->listen());
    // Status 0 with a config is the reply that makes the client store a section, and the quit test
    // waits for exactly that call.
    m_server->route("/check_updates/config", [](const RecordedRequest &) {
        return ScriptedReply::json(R"({"status":0,"data":{"config":{"domain":"a.example.test"}}})");
    });
}

void ProcessTest::cleanup()
{
    // A test that failed halfway leaves the child running. It has to be gone before its home is
    // deleted, and because a QProcess that still runs can't be started again for the next row.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    m_server.reset();
    m_home.reset();
}

void ProcessTest::start(const QMap<QString, QString> &settings, const QStringList &arguments)
{
    const QString file = m_home->filePath("VarnukClass.ini");
    {
        // The inner scope matters: QSettings writes its file when it is destroyed, so the settings
        // are complete on disk before the child starts.
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue("services/qrv", m_server->url("/").toString(QUrl::StripTrailingSlash));
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    m_process.setProcessEnvironment(localschool::appEnvironment(m_home->path()));
    // The child's output goes straight to the test's own, so there is nothing to read from
    // m_process; what the client did is learned from the journal.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(KIV_VARNUKCLASS), arguments);
}

QList<outside::JournalEntry> ProcessTest::journal() const
{
    return outside::Journal::readFile(m_home->filePath("journal"));
}

bool ProcessTest::waitForJournal(const QString &call)
{
    // Each poll reads the whole journal file again, since the child keeps adding to it. When the
    // time runs out the result is false and the caller's QVERIFY fails.
    const auto seen = [this, &call] {
        for (const outside::JournalEntry &entry : journal()) {
            if (entry.call == call)
                return true;
        }
        return false;
    };
    return QTest::qWaitFor(seen, kWaitMs);
}

void ProcessTest::quitSignalRunsTheShutdownOrder_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void ProcessTest::quitSignalRunsTheShutdownOrder()
{
    QFETCH(int, signal);
    // The link carries a text that is easy to recognise, which the scan of the files at the end
    // looks for.
    start({}, { "vnclass://sendmsg?talkuserid=12&token=s3cr3t" });
    QVERIFY(m_process.waitForStarted(kWaitMs));
    // The reply's section reaches the settings once the loop runs.
    QVERIFY(waitForJournal("Settings::setQRVConfigSection"));
    QCOMPARE(m_server->requests().size(), 1);

    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    QVERIFY(m_process.waitForFinished(kWaitMs));
    // An exit code means something only after a normal exit. A client that left the signal to its
    // default action would be reported as CrashExit.
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
    // The child has ended, so the journal is final. The lists join to 7 + 6 + 5 + 5 = 23 names;
    // one call missing, doubled or swapped fails the comparison.
    QCOMPARE(calls(journal()), kStartUp + kMainWindow + kQuit + kShutDown);
    // The link's token reached no journal or trace file.
    QDirIterator files(m_home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("s3cr3t"), qPrintable(file.fileName()));
    }
}

void ProcessTest::pendingUpdateEndsRightAfterTheCheck()
{
    start({ { "app/update", "2.0.20" } });
    QVERIFY(m_process.waitForFinished(kWaitMs));
    QCOMPARE(m_process.exitCode(), 0);
    // No signal is sent here. The journal stops after VnUpdateMgr::onProgramStarted, before the
    // kernel is started, which is why the server has seen no request either.
    QCOMPARE(calls(journal()), kStartUp.mid(0, 3));
    QVERIFY(m_server->requests().isEmpty());
}

QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
