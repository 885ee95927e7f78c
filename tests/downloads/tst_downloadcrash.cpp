// Lesson downloads survive kill -9: runner processes drive the model and the queue over four
// slots and are killed by their pid at random moments. After each kill both databases check
// whole, every row reads back whole (one under way reads paused), every file under a final
// name is the service's copy, and a rerun finishes every lesson, each opening offline.
#include "downloadsschool.h"

#include "initialize.h"
#include "player.h"
#include "playersettings.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

#include <signal.h>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::LessonDownload;

namespace {

// Handed as arguments to each runner, and the full row count that checkRows accepts.
const QList<int> kLessons { 8001, 8002, 8003, 8004, 8005 };

QString coursewareOf(int lessonId)
{
    return QStringLiteral("cr-%1").arg(lessonId);
}

// The connection name differs from the "raw" one used in checkRows, so the two can't clash. SQLite
// answers a single "ok" for a whole file and descriptions of the damage otherwise, so callers
// compare with "ok".
QString integrity(const QString &path)
{
    RawFile raw(path, QStringLiteral("integrity"));
    return raw.value(QStringLiteral("PRAGMA integrity_check")).toString();
}

// Names that checkFiles leaves out of the comparison. The two databases match by prefix, so that
// side files such as "corvane.dat-journal" are passed over with them.
bool isTemporary(const QString &name)
{
    return name.endsWith(".part") || name.endsWith(".tmp") || name.startsWith("kivplayer.dat")
        || name.startsWith("corvane.dat");
}

// One runner with a home folder, and so a data root, of its own.
struct Lane
{
    // Declared before the process and so destroyed after it: QProcess's destructor ends a child
    // still running before the folder is deleted.
    QTemporaryDir home;
    QProcess process;
    // Newlines the runner has printed since its last start. survivesKills takes them as the
    // measure of progress when it picks the moment to kill.
    int lines = 0;

    // Must name the folder the runner itself writes to: Qt's test mode keeps generic data in
    // .qttest/share under HOME.
    QString root() const { return home.filePath(".qttest/share/varnukclass/Corvane"); }
};

} // namespace

class DownloadCrashTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DownloadsSchool> m_school;
    QString m_token;
    QHash<QString, QByteArray> m_expected; // file under the data root → the service's copy

    // Starts a runner on whatever the lane's folder holds, which is how a killed run is taken up
    // again. HOME is changed for the child alone, and the line count goes back to 0 because a
    // target is counted per run.
    void start(Lane &lane)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", lane.home.path());
        lane.process.setProcessEnvironment(environment);
        lane.lines = 0;
        QStringList arguments { m_token, QString::number(m_school->userId()) };
        for (const int id : kLessons)
            arguments << QString::number(id);
        lane.process.start(QCoreApplication::applicationDirPath() + "/downloads_crashrunner",
                           arguments);
    }
    // The rows of the lane's file as a new model reads them, and what the file holds raw.
    void checkRows(const Lane &lane, int *corrupt)
    {
        const QString database = QDir(lane.root()).filePath("corvane.dat");
        // No database is a valid outcome: the kill may have come before the runner made one.
        if (!QFile::exists(database))
            return;
        if (integrity(database) != "ok") {
            qWarning("corvane.dat is not whole");
            ++*corrupt;
        }
        {
            // The block ends this raw look before the model below opens the same file. The query
            // is declared after the RawFile, so it is gone before the RawFile is.
            RawFile raw(database);
            QSqlQuery query(QSqlDatabase::database("raw"));
            query.exec("select downloadStatus, count(*) from downloads group by downloadStatus");
            while (query.next()) {
                // Waiting (2) and downloading (3) are missing from the set on purpose: a row under
                // way must not be stored as such, or a kill would leave it so.
                if (!QList<int> { 0, 4, 5, 6 }.contains(query.value(0).toInt())) {
                    qWarning("a stored status a kill cannot leave: %d", query.value(0).toInt());
                    ++*corrupt;
                }
            }
        }
        // The model finds its file through HOME, so this process borrows the lane's home. The
        // inner block destroys the model before the old value is put back.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", lane.home.path().toLocal8Bit());
        {
            qcorvane::LessonDownloadList model;
            model.reload(m_school->userId());
            const auto &rows = model.downloads();
            // Lessons are added all or none: five rows or an empty list pass, three rows count as
            // corrupt. The courseware id and change time are required of finished rows only.
            bool whole = rows.isEmpty() || rows.size() == kLessons.size();
            for (const LessonDownload &row : rows) {
                whole = whole && kLessons.contains(row.lessonId) && row.className == "class"
                    && row.unitName == "unit" && row.lessonName == "lesson"
                    && (row.downloadStatus != LessonDownload::Finished
                        || (row.downloadStatus == LessonDownload::Finished
                            && row.coursewareId == coursewareOf(row.lessonId)
                            && row.lastModified == DownloadsSchool::changedAt()));
            }
            if (!whole) {
                qWarning("rows that are not whole");
                ++*corrupt;
            }
        }
        qputenv("HOME", home);
    }
    void checkFiles(const Lane &lane, int *corrupt)
    {
        const QString store = QDir(lane.root()).filePath("kivplayer.dat");
        if (QFile::exists(store) && integrity(store) != "ok") {
            qWarning("kivplayer.dat is not whole");
            ++*corrupt;
        }
        // A missing root gives no files, so a lane killed before it wrote anything passes.
        QDirIterator all(lane.root(), QDir::Files, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString path = all.next();
            if (isTemporary(all.fileName()))
                continue;
            const QString name = QDir(lane.root()).relativeFilePath(path);
            QFile file(path);
            // A final name must be one the service has, with the same bytes. A file cut half-way
            // but already renamed would be caught here.
            if (!m_expected.contains(name) || !file.open(QIODevice::ReadOnly)
                || file.readAll() != m_expected.value(name)) {
                qWarning("not the service's copy: %s", qPrintable(name));
                ++*corrupt;
            }
        }
    }

private slots:
    void initTestCase()
    {
        m_school = std::make_unique<DownloadsSchool>();
        for (const int id : kLessons) {
            m_school->addLesson(id, coursewareOf(id), DownloadsSchool::changedAt());
            for (int i = 0; i < 3; ++i) {
                // The service's path and the stored path differ: media/cr-8001/seg0.ts is kept as
                // cr-8001/seg0.ts, and the list file as res/cr-8001.txt.
                const QString name
                    = QStringLiteral("media/%1/seg%2.ts").arg(coursewareOf(id)).arg(i);
                m_expected.insert(coursewareOf(id) + "/" + name.section('/', -1),
                                  m_school->files.file(name));
            }
            m_expected.insert("res/" + coursewareOf(id) + ".txt",
                              m_school->files.file("lists/" + coursewareOf(id) + ".txt"));
        }
        // Every file pauses half-way, so that kills land inside transfers.
        m_school->files.setTamper([](const RecordedRequest &, ScriptedReply honest) {
            honest.pauseAfter = honest.compose().size() / 2;
            honest.pauseMs = 5;
            return honest;
        });
        // One sign-in serves the whole test: each runner gets the same token and user id as
        // arguments.
        qcorvane::RequestTransport transport;
        transport.urls = qcorvane::GlobalSettings::instance()->serviceEnvironment.urls;
        m_token = m_school->signIn(&transport);
        QVERIFY(!m_token.isEmpty());
        QVERIFY(kivqplayer::Initialize(QString()));
    }
    void cleanupTestCase() { kivqplayer::UnInitialize(); }

    // Each round starts all lanes, kills each one past its target, and checks them only when all
    // have stopped. Folders mostly carry over, so later rounds also start from what earlier kills
    // left.
    void survivesKills()
    {
        std::vector<std::unique_ptr<Lane>> lanes;
        for (int i = 0; i < 4; ++i)
            lanes.push_back(std::make_unique<Lane>());
        // Connected only once the vector is full: the lambda holds a reference to the vector's
        // element, which further growth could move.
        for (auto &lane : lanes) {
            connect(&lane->process, &QProcess::readyReadStandardOutput, this,
                    [&lane] { lane->lines += lane->process.readAllStandardOutput().count('\n'); });
        }
        QRandomGenerator random(QRandomGenerator::system()->generate());
        // An unset, non-numeric or non-positive variable falls back to 200.
        const int wanted = qEnvironmentVariableIntValue("KIV_CRASH_KILLS") > 0
            ? qEnvironmentVariableIntValue("KIV_CRASH_KILLS")
            : 200;
        int kills = 0;
        int corrupt = 0;
        // A runner that finishes before its target gives no kill, so the rounds are capped: 400
        // for 200 kills. The count is looked at between rounds, so it may end up to three over.
        for (int round = 0; kills < wanted && round < 2 * wanted; ++round) {
            std::vector<int> targets;
            for (auto &lane : lanes) {
                // Now and then from nothing again, so that kills reach every phase.
                if (random.bounded(3) == 0)
                    QDir(lane->root()).removeRecursively();
                // From 1 to 39 lines, as the upper bound is exclusive.
                targets.push_back(random.bounded(1, 40));
                start(*lane);
                QVERIFY2(lane->process.waitForStarted(5000),
                         qPrintable(lane->process.errorString()));
            }
            for (size_t i = 0; i < lanes.size(); ++i) {
                Lane &lane = *lanes[i];
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        return lane.lines >= targets[i]
                            || lane.process.state() == QProcess::NotRunning;
                    },
                    kWaitMs));
                // Up to 20 ms more moves the kill away from the moment a line is printed, into the
                // work between lines.
                QThread::usleep(random.bounded(20000));
                // A process that has ended has the id 0, and kill(0) would signal the test's own
                // process group.
                if (lane.process.state() != QProcess::NotRunning) {
                    ::kill(pid_t(lane.process.processId()), SIGKILL);
                    ++kills;
                    // Waits until the process is really gone, so the files hold still for the
                    // checks and the same QProcess can be started again.
                    QVERIFY(lane.process.waitForFinished(5000));
                }
            }
            for (auto &lane : lanes) {
                checkRows(*lane, &corrupt);
                checkFiles(*lane, &corrupt);
            }
        }
        qInfo("kills: %d, corrupt: %d", kills, corrupt);
        QCOMPARE(corrupt, 0);
        // Keeps a run with too few kills from passing as proof.
        QVERIFY(kills >= wanted);

        // A rerun finishes every lesson, and each opens offline.
        for (auto &lane : lanes) {
            // No folder is cleared here: the rerun has to finish from what the last kill left.
            start(*lane);
            QVERIFY(lane->process.waitForStarted(5000));
        }
        for (auto &lane : lanes) {
            QVERIFY(QTest::qWaitFor([&] { return lane->process.state() == QProcess::NotRunning; },
                                    4 * kWaitMs));
            QCOMPARE(lane->process.exitCode(), 0);
            for (const int id : kLessons) {
                kivqplayer::Player player(lane->root(), QString());
                player.settings()->setUserId(QString::number(m_school->userId()));
                QSignalSpy loaded(&player, &kivqplayer::Player::loadFinished);
                QVERIFY(player.openOffline(coursewareOf(id), 0, 0));
                // The signal may come while openOffline still runs, and wait() sees only later
                // ones, so the count is looked at first.
                QVERIFY(loaded.count() == 1 || loaded.wait(kWaitMs));
                QCOMPARE(loaded.first().at(0).toInt(), 0);
            }
        }
    }
};

QTEST_MAIN(DownloadCrashTest)
#include "tst_downloadcrash.moc"
