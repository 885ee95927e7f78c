// Downloads land whole or not at all: a temporary file of their own is renamed over the target
// only when complete, and a failed, cancelled or timed-out download leaves the old file alone.
// A synced download reaches the disk before it takes its name; a renamed one is not synced.
#include "downloadresourcestask.h"
#include "downloadresourcetask.h"
#include "requesttransport.h"
#include "schoolserver.h"
#include "syncrecorder.h"

#include <QTemporaryDir>
#include <QtTest>

using kivqbase::DownloadResource;
using kivqbase::DownloadResourcesTask;
using kivqbase::DownloadResourceTask;
using kivqbase::Durability;
using kivqbase::RequestTransport;
using kivqbase::ResultCode;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

// Qt Test keeps data columns as QVariants, so both types need this before addColumn() and QFETCH
// can use them.
Q_DECLARE_METATYPE(localschool::ScriptedReply)
Q_DECLARE_METATYPE(kivqbase::Durability)

namespace {

// A file that will not open gives a marker rather than an empty array, so a lost target cannot
// pass for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The temporary files of the transfers to a target.
QStringList temporaries(const QString &target)
{
    const QFileInfo info(target);
    // For file.bin this matches names such as file.bin.x.tmp, hidden ones included. The pattern
    // has to follow the names the tasks give, or the checks for leftovers would pass whatever is
    // left.
    return info.dir().entryList({ info.fileName() + ".*.tmp" }, QDir::Files | QDir::Hidden);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed QVERIFY returns from this helper alone: the test is marked as failed but its body
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

ScriptedReply file(const QByteArray &body)
{
    return ScriptedReply::text(body).withHeader("Content-Type", "application/octet-stream");
}

// A body that breaks off: with 5000 bytes and a cut at 3000, the connection is reset after 3000 of
// them.
ScriptedReply resetAfter(const QByteArray &body, int bytes)
{
    ScriptedReply reply = file(body);
    reply.cutAfter = bytes;
    reply.ending = ScriptedReply::Ending::Reset;
    return reply;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so a row has its own server, transport
// and folder, and requests() holds the requests of that row alone.
class DownloadsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void singleDownload_data();
    void singleDownload();
    void terminatedDownloadKeepsOldFile();
    void withoutTransport();
    void listDownload();
    void listFailures_data();
    void listFailures();
    void durability_data();
    void durability();

private:
    localschool::SchoolServer *m_server = nullptr;
    RequestTransport *m_transport = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void DownloadsTest::init()
{
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    m_transport = new RequestTransport(1);
    m_transport->setAuthentication("tenant", QString(), QString());
    m_dir = new QTemporaryDir;
}

void DownloadsTest::cleanup()
{
    delete m_transport;
    delete m_server;
    delete m_dir;
}

void DownloadsTest::singleDownload_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<qint64>("size"); // expected, 0: any
    QTest::addColumn<int>("code"); // -1: finished
    QTest::addColumn<QByteArray>("after");

    const QByteArray fresh("new contents");
    QTest::newRow("complete") << file(fresh) << 1 << 0ll << -1 << fresh;
    QTest::newRow("of its expected size")
        << file(fresh) << 1 << qint64(fresh.size()) << -1 << fresh;
    // A row's values must match the column types exactly, so the enum goes through an int here and
    // the sizes are written as qint64 or 0ll.
    const int transfer = ResultCode::TransferFailure;
    // The contents have 12 bytes, so this row expects 13 and the next 11: a complete reply of the
    // wrong size is a failure too, and the old file stays.
    QTest::newRow("shorter than expected")
        << file(fresh) << 1 << qint64(fresh.size() + 1) << transfer << QByteArray("old");
    QTest::newRow("longer than expected")
        << file(fresh) << 1 << qint64(fresh.size() - 1) << transfer << QByteArray("old");
    QTest::newRow("404") << ScriptedReply::text("no", 404) << 1 << 0ll << transfer
                         << QByteArray("old");
    QTest::newRow("reset mid-body")
        << resetAfter(QByteArray(5000, 'n'), 3000) << 1 << 0ll << transfer << QByteArray("old");
    // Both attempts get the same broken reply, so the second fails as well and the server must
    // have seen two requests.
    QTest::newRow("reset then retried")
        << resetAfter(QByteArray(5000, 'n'), 3000) << 2 << 0ll << transfer << QByteArray("old");
    QTest::newRow("stalls past the time-out")
        << ScriptedReply::silence() << 1 << 0ll << int(ResultCode::TimedOut) << QByteArray("old");
}

void DownloadsTest::singleDownload()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, attempts);
    QFETCH(qint64, size);
    QFETCH(int, code);
    QFETCH(QByteArray, after);

    m_server->setFallback([reply](const RecordedRequest &) { return reply; });
    const QString target = m_dir->filePath("file.bin");
    write(target, "old");
    // 1000 is the time-out in milliseconds, well within the 3000 that the wait below allows; the
    // last argument is the number of tries.
    DownloadResourceTask task(nullptr, m_transport, 1, true, 7, false, 1000, attempts);
    task.setUrl(m_server->url("/f").toString(), target, QString(), size);
    QSignalSpy finished(&task, &DownloadResourceTask::finished);
    QSignalSpy failed(&task, &DownloadResourceTask::failed);
    task.start();
    // Waiting for the sum ends on either signal; the branch then checks that it was the right one.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 3000);
    if (code < 0)
        QCOMPARE(finished.count(), 1);
    else
        QCOMPARE(failed.first().at(0).toInt(), code);
    QCOMPARE(contents(target), after);
    QVERIFY(temporaries(target).isEmpty());
    QCOMPARE(m_server->requests().first().header("X-Tenant-Id"), QByteArray("tenant"));
    QCOMPARE(m_server->requests().first().header("Content-Type"),
             QByteArray("application/octet-stream"));
    // A failed transfer must have used up its tries and made no further request.
    if (code == ResultCode::TransferFailure)
        QCOMPARE(m_server->requests().size(), attempts);
}

void DownloadsTest::terminatedDownloadKeepsOldFile()
{
    // 100 bytes, one each 5 ms, take about half a second, which leaves time to stop the transfer
    // midway.
    ScriptedReply slow = file(QByteArray(100, 's'));
    slow.byteIntervalMs = 5;
    m_server->setFallback([slow](const RecordedRequest &) { return slow; });
    const QString target = m_dir->filePath("file.bin");
    write(target, "old");
    DownloadResourceTask task(nullptr, m_transport, 1, false, 1, false, 0, 1);
    task.setUrl(m_server->url("/slow").toString(), target);
    QSignalSpy failed(&task, &DownloadResourceTask::failed);
    QSignalSpy progress(&task, &DownloadResourceTask::progress);
    task.start();
    // A first report may still say 0 bytes; waiting for more makes sure that data has arrived
    // before terminate() is called.
    QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
    QCOMPARE(contents(target), QByteArray("old")); // the transfer writes elsewhere
    task.terminate();
    // No event loop runs between terminate() and these checks, so the failure and the removal of
    // the temporary file must both happen inside the call.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toInt(), int(ResultCode::Cancelled));
    QCOMPARE(contents(target), QByteArray("old"));
    QVERIFY(temporaries(target).isEmpty());
}

void DownloadsTest::withoutTransport()
{
    DownloadResourceTask task(nullptr, nullptr, 1, false, 1, false, 0, 1);
    task.setUrl("http://127.0.0.1:1/x", m_dir->filePath("x"));
    QSignalSpy failed(&task, &DownloadResourceTask::failed);
    task.start();
    QCOMPARE(failed.count(), 0); // never inside start()
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toInt(), int(ResultCode::LocalFailure));
    QCOMPARE(failed.first().at(1).toString(), QStringLiteral("No network access manager object."));
}

void DownloadsTest::listDownload()
{
    m_server->route("/base/a.txt", [](const RecordedRequest &) { return file("aaaa"); });
    m_server->route("/abs/b.txt", [](const RecordedRequest &) { return file("bbbbbb"); });
    // An absolute target may name any place inside the folder.
    const QString absolute = m_dir->filePath("res/elsewhere/b.txt");
    // The first URL is relative and is joined to the base, giving /base/a.txt; the second is
    // absolute and stands alone. The last field is the expected size. None of the target folders
    // exist yet, so the task has to make them.
    const QList<DownloadResource> items
        = { { "a.txt", "sub/a.txt", 1, 4 },
            { m_server->url("/abs/b.txt").toString(), absolute, 0, 6 } };
    DownloadResourcesTask task(nullptr, m_transport, m_server->url("/base").toString(), items,
                               m_dir->filePath("res"), { false, 1, false, 2000, 1 });
    QSignalSpy progress(&task, &DownloadResourcesTask::progress);
    QSignalSpy finished(&task, &DownloadResourcesTask::finished);
    task.start();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(contents(m_dir->filePath("res/sub/a.txt")), QByteArray("aaaa"));
    QCOMPARE(contents(absolute), QByteArray("bbbbbb"));
    QVERIFY(!progress.isEmpty());
    // 4 + 6 bytes: progress covers the whole list, with the received bytes first and the total
    // second.
    QCOMPARE(progress.last().at(0).toLongLong(), 10);
    QCOMPARE(progress.last().at(1).toLongLong(), 10);
    // init() set a tenant on the transport, yet a list download sends no such header.
    QVERIFY(m_server->requests().first().header("X-Tenant-Id").isEmpty());

    // With nothing to fetch there is no reply to end the task, so it has to finish by itself.
    DownloadResourcesTask empty(nullptr, m_transport, QString(), {}, m_dir->path(),
                                { false, 2, false, 0, 1 });
    QSignalSpy emptyDone(&empty, &DownloadResourcesTask::finished);
    empty.start();
    QTRY_COMPARE(emptyDone.count(), 1);
}

void DownloadsTest::listFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("code");
    // An empty one is not compared.
    QTest::addColumn<QString>("message");

    const int local = ResultCode::LocalFailure;
    // Relative to res this is escape.txt one level up, where listFailures() checks at the end that
    // no such file exists.
    QTest::newRow("leaves its folder")
        << "../escape.txt" << file("x") << local << "Can't open local file.";
    QTest::newRow("empty name") << "" << file("x") << local << "Can't open local file.";
    QTest::newRow("folder is a file") << "blocker/x.txt" << file("x") << local << "Can't mk dir.";
    QTest::newRow("target is a folder")
        << "taken" << file("x") << local << "Can't open local file.";
    // The list task passes the network error on as its code; for the same 404 a single download
    // reports TransferFailure.
    QTest::newRow("404") << "ok.txt" << ScriptedReply::text("no", 404)
                         << int(QNetworkReply::ContentNotFoundError) << QString();
    QTest::newRow("stall") << "ok.txt" << ScriptedReply::silence() << int(ResultCode::TimedOut)
                           << "Timeout";
}

void DownloadsTest::listFailures()
{
    QFETCH(QString, target);
    QFETCH(ScriptedReply, reply);
    QFETCH(int, code);
    QFETCH(QString, message);

    m_server->setFallback([reply](const RecordedRequest &) { return reply; });
    const QString folder = m_dir->filePath("res");
    // Lays out what the rows run into: taken is a folder, and not an empty one, where a file
    // should go, and blocker is a file where x.txt needs a folder.
    QVERIFY(QDir().mkpath(folder + "/taken/inner"));
    write(folder + "/blocker", "file");
    DownloadResourcesTask task(nullptr, m_transport, m_server->url("/").toString(),
                               { { "f", target, 0, 0 } }, folder, { false, 1, false, 1000, 1 });
    QSignalSpy failed(&task, &DownloadResourcesTask::failed);
    task.start();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 3000);
    QCOMPARE(failed.first().at(0).toInt(), code);
    if (!message.isEmpty())
        QCOMPARE(failed.first().at(1).toString(), message);
    QVERIFY(!QFile::exists(m_dir->filePath("escape.txt")));
    QVERIFY(QDir(m_dir->path()).entryList({ "*.tmp" }, QDir::Files).isEmpty());
    QVERIFY(QDir(folder).entryList({ "*.tmp" }, QDir::Files).isEmpty());
}

void DownloadsTest::durability_data()
{
    QTest::addColumn<bool>("list"); // a list download, else a single one
    QTest::addColumn<Durability>("durability");
    QTest::addColumn<int>("failingSync"); // a SyncRecorder::Event::Kind, -1 for none

    // Two kinds of task in three cases give six rows. A failing sync is tried with Synced alone,
    // since Renamed syncs nothing.
    for (const bool list : { false, true }) {
        const char *task = list ? "list" : "single";
        QTest::addRow("%s, renamed", task) << list << Durability::Renamed << -1;
        QTest::addRow("%s, synced", task) << list << Durability::Synced << -1;
        QTest::addRow("%s, synced, the file's sync fails", task)
            << list << Durability::Synced << int(SyncRecorder::Event::SyncFile);
    }
}

void DownloadsTest::durability()
{
    QFETCH(bool, list);
    QFETCH(Durability, durability);
    QFETCH(int, failingSync);

    m_server->setFallback([](const RecordedRequest &) { return file("new contents"); });
    const QString target = m_dir->filePath("file.bin");
    write(target, "old");
    // The recorder and its planned failure have to be in place before the task starts, or the
    // first events would be missed.
    SyncRecorder syncs;
    if (failingSync >= 0)
        syncs.failSyncs(SyncRecorder::Event::Kind(failingSync));
    const QString url = m_server->url("/f").toString();
    // Both kinds are driven through the Task base, and both write file.bin in the same folder, so
    // one expected order serves them.
    std::unique_ptr<kivqbase::Task> task;
    if (list) {
        auto *download = new DownloadResourcesTask(nullptr, m_transport, QString(),
                                                   { { url, "file.bin", 0, 12 } }, m_dir->path(),
                                                   { false, 1, false, 1000, 1 });
        download->setDurability(durability);
        task.reset(download);
    } else {
        auto *download
            = new DownloadResourceTask(nullptr, m_transport, 1, false, 1, false, 1000, 1);
        download->setUrl(url, target, QString(), 12);
        download->setDurability(durability);
        task.reset(download);
    }
    QSignalSpy finished(task.get(), &kivqbase::Task::finished);
    QSignalSpy failed(task.get(), &kivqbase::Task::failed);
    task->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 3000);

    // What happened in the folder, in order; "tmp" is the transfer's temporary file, named or
    // not yet.
    const QStringList folder { QDir(m_dir->path()).absolutePath(),
                               QDir(m_dir->path()).canonicalPath() };
    // A temporary folder may be reached through a symbolic link, so a path counts as the folder in
    // either its plain or its resolved spelling. What is neither the folder nor file.bin is taken
    // for the temporary file.
    const auto name = [&folder](const QString &path) {
        return folder.contains(path)                   ? QStringLiteral("folder")
            : QFileInfo(path).fileName() == "file.bin" ? QStringLiteral("file.bin")
                                                       : QStringLiteral("tmp");
    };
    QStringList order;
    for (const SyncRecorder::Event &event : syncs.events()) {
        // Keeps the events of the folder itself and of the files directly in it; syncs and renames
        // elsewhere do not count.
        if (!folder.contains(event.path) && !folder.contains(QFileInfo(event.path).absolutePath()))
            continue;
        order << (event.kind == SyncRecorder::Event::Rename
                      ? "rename " + name(event.path) + " to " + name(event.target)
                      : "sync " + name(event.path));
    }
    // The order matters: were the rename first, a power cut could leave file.bin with incomplete
    // bytes, and without the folder's sync the rename itself could be lost. After a failed sync
    // there must be no rename, which is what keeps the old file.
    QStringList expected;
    if (failingSync >= 0)
        expected = QStringList { "sync tmp" };
    else if (durability == Durability::Synced)
        expected = QStringList { "sync tmp", "rename tmp to file.bin", "sync folder" };
    else
        expected = QStringList { "rename tmp to file.bin" };
    QCOMPARE(order, expected);
    if (failingSync >= 0) {
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toInt(), int(ResultCode::LocalFailure));
    } else {
        QCOMPARE(finished.count(), 1);
    }
    QCOMPARE(contents(target), failingSync >= 0 ? QByteArray("old") : QByteArray("new contents"));
    QVERIFY(temporaries(target).isEmpty());
}

// Files, timers and sockets need just a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(DownloadsTest)
#include "tst_downloads.moc"
