// Downloads survive kill -9: a runner process downloads coursewares from the local school
// service and stores their rows; the test kills it by its pid at random moments. After each
// kill the store checks whole, every file under a final name equals the service's copy, and
// each stored row is absent or whole with every file it plays present, and opens through a
// fresh loader's offline mode on the cache. A rerun completes and its rows open.
#include "contentservice.h"
#include "coursewarestorage.h"
#include "loadingtestsettings.h"
#include "offlineopening.h"
#include "opencoursewareresponsebody.h"
#include "resourcefiles.h"
#include "schoolserver.h"
#include "storeintegrity.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <vector>

#include <signal.h>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// Four lanes of two coursewares each, every lane with a cache and a runner of its own, so
// that four runners are killed at a time.
const QList<QStringList> kLanes
    = { { "k1", "k2" }, { "k3", "k4" }, { "k5", "k6" }, { "k7", "k8" } };

// The checks skip these names: unfinished transfers, and the database together with anything whose
// name begins like it. A file under another name counts as finished and must equal the service's
// copy byte for byte.
bool isTemporary(const QString &name)
{
    return name.endsWith(".part") || name.endsWith(".tmp") || name.startsWith("kivplayer.dat");
}

} // namespace

class DownloadCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void survivesKills();
};

void DownloadCrashTest::survivesKills()
{
    // The server lives in the test's own process, so its request log outlasts the killed runners
    // and can time the next kill.
    localschool::SchoolServer server;
    QVERIFY(server.listen());
    localschool::ContentService content(&server, "/v5.1/");
    content.setCredentials("tenant", "sign");
    localschool::ResourceFiles files(&server, "/");
    // Every file pauses half-way, so that kills land inside transfers.
    files.setTamper([](const RecordedRequest &, ScriptedReply honest) {
        // Half of the composed reply, not a fixed offset, so the pause falls inside small and
        // large files alike.
        honest.pauseAfter = honest.compose().size() / 2;
        honest.pauseMs = 5;
        return honest;
    });
    QHash<QString, QByteArray> expected; // file name in the cache → the service's copy
    files.addFile("res/shared.png", QByteArray(30000, 's'));
    expected.insert("res/shared.png", files.file("res/shared.png"));
    QStringList everyId;
    for (const QStringList &ids : kLanes)
        everyId += ids;
    for (const QString &id : everyId) {
        QStringList names { "res/shared.png" };
        QString playlist = "#EXTM3U\n";
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("media/%1/seg%2.ts").arg(id).arg(i);
            QByteArray bytes(20000 + 7000 * i, char('a' + i));
            // The fill letter depends on the segment's number alone, so seg0 of k1 and of k2 would
            // be the same bytes. The name in front makes them differ, and a file stored in the
            // wrong folder is noticed.
            bytes.prepend(name.toUtf8());
            files.addFile(name, bytes);
            // Segments are cached in their courseware's own folder: media/k1/seg0.ts on the
            // service is expected as k1/seg0.ts.
            expected.insert(id + "/" + name.section('/', -1), bytes);
            names << name;
            playlist += QStringLiteral("#EXTINF:2,\n/media/%1/seg%2.ts\n").arg(id).arg(i);
        }
        files.addFile("lists/" + id + ".txt", files.listOf(names));
        // The list is served from lists/ but cached under res/, beside the shared picture.
        expected.insert("res/" + id + ".txt", files.file("lists/" + id + ".txt"));
        const QJsonObject body {
            { "coursewareId", id },
            { "content", oneStoryXml() },
            { "resourceUri",
              QJsonArray { QJsonObject {
                  { "resourceUri", files.baseUrl().toString() + "lists/" + id + ".txt" } } } },
            { "m3u8s",
              QJsonArray { QJsonObject {
                  { "url", "u" }, { "resourceId", "vid-1" }, { "content", playlist } } } }
        };
        content.addCourseware(
            id,
            { QJsonDocument(body).toJson(QJsonDocument::Compact), 2, true, QDateTime(), false });
    }
    const QByteArray origin = server.url(QString()).toString().toUtf8();
    LoadingTestSettings settings("[services]\nenv0\\line0\\coursewareApi=" + origin
                                 + "\nenv0\\line0\\fileCdn=" + origin + "\n");

    // Members are destroyed in reverse order, so the process is ended before its cache folder is
    // removed. The lanes are held by pointer because a QProcess can be neither copied nor moved.
    struct Lane
    {
        QTemporaryDir cache;
        QStringList ids;
        QProcess process;
        // How many of the lane's requests must be logged in a round before its runner is killed.
        int target = 0;
    };
    const QString runner = QCoreApplication::applicationDirPath() + "/loading_downloadrunner";
    std::vector<std::unique_ptr<Lane>> lanes;
    for (const QStringList &ids : kLanes) {
        lanes.push_back(std::make_unique<Lane>());
        lanes.back()->ids = ids;
    }
    const auto arguments = [&settings](const Lane &lane) {
        return QStringList { lane.cache.path(), settings.path() } + lane.ids;
    };
    // Counts by the id in the path, so the shared picture, which names no courseware, is left out.
    // This needs two ids in a lane and no id that is part of another: a k10 would also be counted
    // for k1.
    const auto requestsOf = [&server](const Lane &lane) {
        int count = 0;
        for (const RecordedRequest &request : server.requests())
            count += request.path.contains(lane.ids.at(0).toUtf8())
                || request.path.contains(lane.ids.at(1).toUtf8());
        return count;
    };
    QRandomGenerator random(QRandomGenerator::system()->generate());
    int kills = 0;
    int corrupt = 0;
    int rowsChecked = 0;
    int unopened = 0;
    int filesChecked = 0;
    // The variable sets another number of kills; unset, zero, negative or not a number gives 200.
    const int wanted = qEnvironmentVariableIntValue("KIV_CRASH_KILLS") > 0
        ? qEnvironmentVariableIntValue("KIV_CRASH_KILLS")
        : 200;
    // A round adds at most four kills, and none for a runner that finished first. For 200 kills
    // that means at least 50 rounds, and the limit of 400 ends a test whose runners keep
    // finishing.
    for (int round = 0; kills < wanted && round < 2 * wanted; ++round) {
        // No runner of the round before is left here, so the counts below start from zero and
        // belong to this round.
        server.clearRequests();
        for (auto &lane : lanes) {
            const QDir cache(lane->cache.path());
            if (random.bounded(4) == 0) {
                // Now and then from nothing again, so that kills reach every phase.
                for (const QString &name : cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    QDir(cache.filePath(name)).removeRecursively();
                // The pattern takes every file whose name begins like the database's, so nothing
                // that lay beside the old one meets the new one.
                for (const QString &name : cache.entryList({ "kivplayer.dat*" }, QDir::Files))
                    QFile::remove(cache.filePath(name));
            }
            // A random moment: after a random number of the lane's requests and a random bit.
            lane->target = random.bounded(1, 17);
            lane->process.start(runner, arguments(*lane));
            QVERIFY2(lane->process.waitForStarted(5000), qPrintable(lane->process.errorString()));
        }
        for (auto &lane : lanes) {
            // Waiting this way keeps the event loop running. A runner that ends before its target
            // also ends the wait, and it is checked like the others though it was not killed.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return requestsOf(*lane) >= lane->target
                        || lane->process.state() == QProcess::NotRunning;
                },
                10000));
            // Up to 20 ms more, so that the kill is not tied to the moment a request arrives.
            QThread::usleep(random.bounded(20000));
            if (lane->process.state() != QProcess::NotRunning) {
                ::kill(pid_t(lane->process.processId()), SIGKILL);
                ++kills;
                // The runner must be gone before its cache is read, or the checks would see files
                // still changing.
                QVERIFY(lane->process.waitForFinished(5000));
            }
        }

        for (auto &lane : lanes) {
            const QString cache = lane->cache.path();
            const QString database = QDir(cache).filePath("kivplayer.dat");
            // A missing database is no error: the kill may have come before it was made.
            if (QFile::exists(database) && storeIntegrity(database) != "ok")
                ++corrupt;
            QDirIterator all(cache, QDir::Files, QDirIterator::Subdirectories);
            while (all.hasNext()) {
                const QString path = all.next();
                const QString name = QDir(cache).relativeFilePath(path);
                if (isTemporary(all.fileName()))
                    continue;
                ++filesChecked;
                QFile file(path);
                // A name the service does not have, a file that cannot be read and differing bytes
                // all count as corrupt.
                if (!expected.contains(name) || !file.open(QIODevice::ReadOnly)
                    || file.readAll() != expected.value(name)) {
                    qWarning("not the service's copy: %s", qPrintable(name));
                    ++corrupt;
                }
            }
            kivqplayer::CoursewareStorage store;
            // Opening has to succeed even where the kill came before there was a database.
            QVERIFY(store.open(database));
            // What a player starting on this cache opens.
            OfflineOpening opening(cache, "7");
            for (const QString &id : lane->ids) {
                const QString row = store.getContent(id, "7");
                if (row.isEmpty())
                    continue;
                ++rowsChecked;
                const auto body = kivqbase::OpenCoursewareResponseBody::fromJsonObject(
                    QJsonDocument::fromJson(row.toUtf8()).object());
                // The single playlist must name all four segments without their folder. The line
                // feeds around the name matter: an unchanged /media/k1/seg0.ts would not match.
                // Testing whole in the loop also keeps first() from being called on an empty list.
                bool whole = body.content == oneStoryXml() && body.m3u8s.size() == 1;
                for (int i = 0; whole && i < 4; ++i) {
                    whole = body.m3u8s.first().content.contains(
                                QStringLiteral("\n/seg%1.ts\n").arg(i))
                        && QFile::exists(
                                QDir(cache).filePath(QStringLiteral("%1/seg%2.ts").arg(id).arg(i)));
                }
                if (!whole) {
                    qWarning("a stored row that is not whole: %s", qPrintable(id));
                    ++corrupt;
                }
                // A row that is not whole is opened too, so one bad row can raise both counters.
                const int code = opening.open(id);
                if (code != 0) {
                    qWarning("a stored row that does not open offline: %s, %d", qPrintable(id),
                             code);
                    ++unopened;
                }
            }
        }
    }
    // Printed ahead of the comparisons, so the totals are there for a failed run as well. The loop
    // counts bad files and rows instead of stopping at the first.
    qInfo("kills: %d, rows checked and opened: %d, files checked: %d, corrupt: %d, rows that "
          "did not open: %d",
          kills, rowsChecked, filesChecked, corrupt, unopened);
    QCOMPARE(corrupt, 0);
    QCOMPARE(unopened, 0);
    // Fails when the round limit was reached first, since too few kills would prove little.
    QVERIFY(kills >= wanted);

    // A rerun completes.
    Lane &lane = *lanes.front();
    // The first lane's cache is as its last round left it, so this run has to finish from whatever
    // files and rows are there.
    lane.process.start(runner, arguments(lane));
    QVERIFY(lane.process.waitForStarted(5000));
    QVERIFY(QTest::qWaitFor([&] { return lane.process.state() == QProcess::NotRunning; }, 20000));
    const QByteArray output = lane.process.readAllStandardOutput();
    OfflineOpening opening(lane.cache.path(), "7");
    for (const QString &id : lane.ids) {
        // The runner prints one such line for a courseware, with its result code at the end; 0 is
        // success.
        QVERIFY2(output.contains("finished " + id.toUtf8() + " 0"), output.constData());
        QCOMPARE(opening.open(id), 0);
    }
}

QTEST_GUILESS_MAIN(DownloadCrashTest)
#include "tst_downloadcrash.moc"
