// Downloads land whole or not at all: a temporary file of their own is renamed over the target
// only when complete, and a failed, cancelled or timed-out download leaves the old file alone.
#include "downloadresourcestask.h"
#include "downloadresourcetask.h"
#include "requesttransport.h"
#include "schoolserver.h"

#include <QTemporaryDir>
#include <QtTest>

using kivqbase::DownloadResource;
using kivqbase::DownloadResourcesTask;
using kivqbase::DownloadResourceTask;
using kivqbase::RequestTransport;
using kivqbase::ResultCode;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

Q_DECLARE_METATYPE(localschool::ScriptedReply)

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The temporary files of the transfers to a target.
QStringList temporaries(const QString &target)
{
    const QFileInfo info(target);
    return info.dir().entryList({ info.fileName() + ".*.tmp" }, QDir::Files | QDir::Hidden);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

ScriptedReply file(const QByteArray &body)
{
    return ScriptedReply::text(body).withHeader("Content-Type", "application/octet-stream");
}

ScriptedReply resetAfter(const QByteArray &body, int bytes)
{
    ScriptedReply reply = file(body);
    reply.cutAfter = bytes;
    reply.ending = ScriptedReply::Ending::Reset;
    return reply;
}

} // namespace

class TestDownloads : public QObject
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

private:
    localschool::SchoolServer *m_server = nullptr;
    RequestTransport *m_transport = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void TestDownloads::init()
{
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    m_transport = new RequestTransport(1);
    m_transport->setAuthentication("tenant", QString(), QString());
    m_dir = new QTemporaryDir;
}

void TestDownloads::cleanup()
{
    delete m_transport;
    delete m_server;
    delete m_dir;
}

void TestDownloads::singleDownload_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("code"); // -1: finished
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("complete") << file("new contents") << 1 << -1 << QByteArray("new contents");
    const int transfer = ResultCode::TransferFailure;
    QTest::newRow("404") << ScriptedReply::text("no", 404) << 1 << transfer << QByteArray("old");
    QTest::newRow("reset mid-body")
        << resetAfter(QByteArray(5000, 'n'), 3000) << 1 << transfer << QByteArray("old");
    QTest::newRow("reset then retried")
        << resetAfter(QByteArray(5000, 'n'), 3000) << 2 << transfer << QByteArray("old");
    QTest::newRow("stalls past the time-out")
        << ScriptedReply::silence() << 1 << int(ResultCode::TimedOut) << QByteArray("old");
}

void TestDownloads::singleDownload()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, attempts);
    QFETCH(int, code);
    QFETCH(QByteArray, after);

    m_server->setFallback([reply](const RecordedRequest &) { return reply; });
    const QString target = m_dir->filePath("file.bin");
    write(target, "old");
    DownloadResourceTask task(nullptr, m_transport, 1, true, 7, false, 1000, attempts);
    task.setUrl(m_server->url("/f").toString(), target);
    QSignalSpy finished(&task, &DownloadResourceTask::finished);
    QSignalSpy failed(&task, &DownloadResourceTask::failed);
    task.start();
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
    if (code == ResultCode::TransferFailure)
        QCOMPARE(m_server->requests().size(), attempts);
}

void TestDownloads::terminatedDownloadKeepsOldFile()
{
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
    QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
    QCOMPARE(contents(target), QByteArray("old")); // the transfer writes elsewhere
    task.terminate();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toInt(), int(ResultCode::Cancelled));
    QCOMPARE(contents(target), QByteArray("old"));
    QVERIFY(temporaries(target).isEmpty());
}

void TestDownloads::withoutTransport()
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

void TestDownloads::listDownload()
{
    m_server->route("/base/a.txt", [](const RecordedRequest &) { return file("aaaa"); });
    m_server->route("/abs/b.txt", [](const RecordedRequest &) { return file("bbbbbb"); });
    // An absolute target may name any place inside the folder.
    const QString absolute = m_dir->filePath("res/elsewhere/b.txt");
    const QList<DownloadResource> items
        = { { "a.txt", "sub/a.txt", 1, 4 },
            { m_server->url("/abs/b.txt").toString(), absolute, 0, 6 } };
    DownloadResourcesTask task(nullptr, m_transport, m_server->url("/base").toString(), items,
                               m_dir->filePath("res"), false, 1, false, 2000, 1);
    QSignalSpy progress(&task, &DownloadResourcesTask::progress);
    QSignalSpy finished(&task, &DownloadResourcesTask::finished);
    task.start();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(contents(m_dir->filePath("res/sub/a.txt")), QByteArray("aaaa"));
    QCOMPARE(contents(absolute), QByteArray("bbbbbb"));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), 10);
    QCOMPARE(progress.last().at(1).toLongLong(), 10);
    QVERIFY(m_server->requests().first().header("X-Tenant-Id").isEmpty());

    DownloadResourcesTask empty(nullptr, m_transport, QString(), {}, m_dir->path(), false, 2, false,
                                0, 1);
    QSignalSpy emptyDone(&empty, &DownloadResourcesTask::finished);
    empty.start();
    QTRY_COMPARE(emptyDone.count(), 1);
}

void TestDownloads::listFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const int local = ResultCode::LocalFailure;
    QTest::newRow("leaves its folder")
        << "../escape.txt" << file("x") << local << "Can't open local file.";
    QTest::newRow("empty name") << "" << file("x") << local << "Can't open local file.";
    QTest::newRow("folder is a file") << "blocker/x.txt" << file("x") << local << "Can't mk dir.";
    QTest::newRow("target is a folder")
        << "taken" << file("x") << local << "Can't open local file.";
    QTest::newRow("404") << "ok.txt" << ScriptedReply::text("no", 404)
                         << int(QNetworkReply::ContentNotFoundError) << QString();
    QTest::newRow("stall") << "ok.txt" << ScriptedReply::silence() << int(ResultCode::TimedOut)
                           << "Timeout";
}

void TestDownloads::listFailures()
{
    QFETCH(QString, target);
    QFETCH(ScriptedReply, reply);
    QFETCH(int, code);
    QFETCH(QString, message);

    m_server->setFallback([reply](const RecordedRequest &) { return reply; });
    const QString folder = m_dir->filePath("res");
    QVERIFY(QDir().mkpath(folder + "/taken/inner"));
    write(folder + "/blocker", "file");
    DownloadResourcesTask task(nullptr, m_transport, m_server->url("/").toString(),
                               { { "f", target, 0, 0 } }, folder, false, 1, false, 1000, 1);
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

QTEST_GUILESS_MAIN(TestDownloads)
#include "tst_downloads.moc"
