// The resource loader against the local file service: five transfers at most, merged and
// urgent requests, the root restart, withdrawal, and every hostile reply ending in exactly one
// report with its code and no partial file under a final name.
#include "fileservice.h"
#include "loadingtestsettings.h"
#include "requesttransport.h"
#include "resourceloader.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kivqplayer::ResourceLoader;
using localschool::ScriptedReply;

// Drives the resource loader against a local file service whose replies can be delayed, cut,
// stalled or dropped. A test scripts the replies, calls download() and watches the loaded signal,
// which carries id, code and message; then it checks what the server was asked and which files are
// in the temporary folder. The codes seen here are 0 for success, 2 for a refused file name, 3 for
// a failed transfer and 4 for a stall. Transfers need the event loop, so they advance only inside
// the waits. The declaration below lets a scripted reply be a column of a data table.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// The stall limit that init() writes to the settings. It must stay well below kWaitMs, or a test
// would give up before the timeout report arrives.
constexpr int kStallMs = 400 * KIV_TEST_TIME_SCALE;
constexpr int kWaitMs = 5000 * KIV_TEST_TIME_SCALE;

// A reply of one byte every interval: it moves, slowly.
ScriptedReply trickle(const QByteArray &bytes, int intervalMs)
{
    ScriptedReply reply = ScriptedReply::text(bytes);
    reply.byteIntervalMs = intervalMs;
    return reply;
}

// A chunked reply cut after whole chunks, then closed: Qt may take it as complete.
ScriptedReply shortChunked(const QByteArray &bytes, int chunks)
{
    ScriptedReply reply = ScriptedReply::text(bytes);
    reply.chunked = true;
    reply.chunkSize = 100;
    // The layout depends on chunking and chunk size, so both are set before the reply is composed
    // to find where its body starts.
    const QByteArray wire = reply.compose();
    const int bodyStart = wire.indexOf("\r\n\r\n") + 4;
    // On the wire each chunk is "64" in hex plus a line end (4 bytes), 100 bytes of data and a
    // line end (2). Five chunks make 530 bytes after the headers, holding 500 bytes of the file,
    // and the closing zero chunk is not sent. The 4 holds only for sizes with two hex digits.
    reply.cutAfter = bodyStart + chunks * (4 + 100 + 2);
    reply.ending = ScriptedReply::Ending::Close;
    return reply;
}

} // namespace

class ResourceLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void existsChecksNameAndSize_data();
    void existsChecksNameAndSize();
    void joinsTheRootUrl_data();
    void joinsTheRootUrl();
    void hostileReplies_data();
    void hostileReplies();
    void slowTransferThatMovesGoesOn();
    void refusedFileNames_data();
    void refusedFileNames();
    void atMostFiveTransfersAtOnce();
    void mergesRequestsForOneId();
    void withdrawsOneRequesterPerCancel();
    void urgentRequestsGoFirst();
    void waitsForTheRootUrl();
    void rootChangeRestartsRunningTransfers();
    void cancelAllReportsNothing();

private:
    QString local(const QString &name) const { return m_dir->filePath(name); }
    // Lists every plain file in the folder whatever its name, so a leftover under a temporary name
    // shows up as well.
    QStringList fileNames() const { return QDir(m_dir->path()).entryList(QDir::Files); }

    LoadingTestSettings *m_settings = nullptr;
    localschool::SchoolServer *m_server = nullptr;
    FileService *m_files = nullptr;
    kivqbase::RequestTransport *m_transport = nullptr;
    ResourceLoader *m_loader = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void ResourceLoaderTest::init()
{
    // The settings with the short stall limit are in place before the loader is created.
    m_settings = new LoadingTestSettings(
        "[resources]\nstallTimeoutMs=" + QByteArray::number(kStallMs) + "\n");
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    m_files = new FileService(m_server);
    m_transport = new kivqbase::RequestTransport(5);
    m_loader = new ResourceLoader(m_transport);
    m_dir = new QTemporaryDir;
    m_loader->setLocalDir(m_dir->path());
    m_loader->setRootUrl(m_files->rootUrl());
}

void ResourceLoaderTest::cleanup()
{
    // The loader goes first, while its transport and target folder still exist; deleting the
    // QTemporaryDir removes the folder with its files.
    delete m_loader;
    delete m_transport;
    delete m_files;
    delete m_server;
    delete m_dir;
    delete m_settings;
}

void ResourceLoaderTest::existsChecksNameAndSize_data()
{
    QTest::addColumn<int>("onDisk"); // -1: no file
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("exists");

    QTest::newRow("missing") << -1 << qint64(0) << false;
    // An empty file is never taken as present, even when no size is listed.
    QTest::newRow("empty file counts as missing") << 0 << qint64(0) << false;
    QTest::newRow("any size when none is listed") << 7 << qint64(0) << true;
    // Zero and negative sizes both mean that no size is known, so any file that isn't empty will
    // do.
    QTest::newRow("negative listed size") << 7 << qint64(-1) << true;
    QTest::newRow("listed size") << 7 << qint64(7) << true;
    QTest::newRow("other size") << 7 << qint64(8) << false;
}

void ResourceLoaderTest::existsChecksNameAndSize()
{
    QFETCH(int, onDisk);
    QFETCH(qint64, expected);
    QFETCH(bool, exists);

    if (onDisk >= 0) {
        QFile file(local("r1.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileBytes(onDisk));
    }
    QCOMPARE(m_loader->exists("r1.png", expected), exists);
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    // The server has 7 bytes in every row, also where 8 are expected. This test counts reports and
    // leaves their codes alone.
    m_files->add("r1.png", fileBytes(7));
    // A present file is not fetched unless forced.
    m_loader->download("r1", m_files->relativeUrl("r1.png"), expected, "r1.png", false, false);
    if (exists) {
        // A present file gives no report at all, not even a success, so a caller has to ask
        // exists() first.
        QVERIFY(!loaded.wait(300));
        QCOMPARE(m_files->asked("r1.png"), 0);
    } else {
        QVERIFY(loaded.wait(kWaitMs));
    }
    // The fifth argument forces the fetch. A present file now gets its first report, and a missing
    // one its second after the unforced call above.
    m_loader->download("r1", m_files->relativeUrl("r1.png"), expected, "r1.png", true, false);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), exists ? 1 : 2, kWaitMs);
}

void ResourceLoaderTest::joinsTheRootUrl_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("url");

    QTest::newRow("root with a slash, relative url") << "/"
                                                     << "files/a.png";
    QTest::newRow("root without a slash, url with one") << ""
                                                        << "/files/a.png";
    QTest::newRow("both with a slash") << "/"
                                       << "/files/a.png";
    // The url is only a marker, since the server's address is known at run time; joinsTheRootUrl()
    // completes it.
    QTest::newRow("absolute url in capitals ignores the root") << "/elsewhere/"
                                                               << "HTTP://";
}

void ResourceLoaderTest::joinsTheRootUrl()
{
    QFETCH(QString, root);
    QFETCH(QString, url);

    // The closing slash is cut off so that each row decides whether the root ends in one.
    const QString base = m_server->url(QStringLiteral("/")).toString().chopped(1);
    QString requestUrl = url;
    if (url == "HTTP://")
        requestUrl = "HTTP://" + base.mid(QStringLiteral("http://").size()) + "/files/a.png";
    m_files->add("a.png", fileBytes(5));
    m_loader->setRootUrl(base + root);
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    m_loader->download("a", requestUrl, 5, "a.png", true, false);
    QVERIFY(loaded.wait(kWaitMs));
    QCOMPARE(loaded.first().at(1).toInt(), 0);
    // Each row must end in the same path, so a doubled or missing slash fails here.
    QCOMPARE(m_server->requests().first().path, QByteArray("/files/a.png"));
}

void ResourceLoaderTest::hostileReplies_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<qint64>("listedSize");
    QTest::addColumn<int>("code");

    const QByteArray bytes = fileBytes(1000);
    QTest::newRow("404") << ScriptedReply::text("gone", 404) << qint64(1000) << 3;
    QTest::newRow("drop") << ScriptedReply::drop() << qint64(1000) << 3;
    ScriptedReply reset = ScriptedReply::text(bytes);
    // The cut is counted from the start of the reply, headers included, as in shortChunked().
    reset.cutAfter = 300;
    reset.ending = ScriptedReply::Ending::Reset;
    QTest::newRow("reset mid-body") << reset << qint64(1000) << 3;
    QTest::newRow("stall before the reply") << ScriptedReply::silence() << qint64(1000) << 4;
    ScriptedReply stallMidBody = ScriptedReply::text(bytes);
    stallMidBody.pauseAfter = 400;
    // A pause far longer than the stall limit: the transfer has begun, then goes silent.
    stallMidBody.pauseMs = 60000;
    QTest::newRow("stall mid-body") << stallMidBody << qint64(1000) << 4;
    // 500 of 1000 bytes arrive and the connection closes. Only the comparison with the listed size
    // reveals the loss if Qt takes the reply as complete.
    QTest::newRow("short chunked body") << shortChunked(bytes, 5) << qint64(1000) << 3;
    // The transfer itself is complete with 1000 bytes; the listed 999 alone makes it fail.
    QTest::newRow("wrong size") << ScriptedReply::text(bytes) << qint64(999) << 3;
}

void ResourceLoaderTest::hostileReplies()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(qint64, listedSize);
    QFETCH(int, code);

    m_files->addReply("f.png", reply);
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    m_loader->download("f", m_files->relativeUrl("f.png"), listedSize, "f.png", true, false);
    QVERIFY(loaded.wait(kWaitMs));
    QCOMPARE(loaded.first().at(0).toString(), QStringLiteral("f"));
    QCOMPARE(loaded.first().at(1).toInt(), code);
    if (code == 4)
        QCOMPARE(loaded.first().at(2).toString(), QStringLiteral("Timeout"));
    // Nothing under the final name, nothing left beside it, and no second report.
    QTRY_VERIFY_WITH_TIMEOUT(fileNames().isEmpty(), 1000);
    // Twice the stall limit is long enough for a timer left running to show itself as a second
    // report.
    QVERIFY(!loaded.wait(kStallMs * 2));
    QCOMPARE(loaded.count(), 1);
}

void ResourceLoaderTest::slowTransferThatMovesGoesOn()
{
    // Three times the stall limit in all, never silent for a tenth of it; the headers take
    // less than half of it.
    const int stallMs = 1000 * KIV_TEST_TIME_SCALE;
    // This test needs a longer limit than init() set, so it makes its own settings and then its
    // own loader on the shared transport.
    LoadingTestSettings settings("[resources]\nstallTimeoutMs=" + QByteArray::number(stallMs)
                                 + "\n");
    ResourceLoader loader(m_transport);
    loader.setLocalDir(m_dir->path());
    loader.setRootUrl(m_files->rootUrl());
    const QByteArray bytes = fileBytes(600);
    // 600 bytes at 5 ms each take about 3000 ms against a limit of 1000 ms, both scaled alike. The
    // limit applies to silence, not to the whole transfer.
    m_files->addReply("slow.png", trickle(bytes, 5 * KIV_TEST_TIME_SCALE));
    QSignalSpy loaded(&loader, &ResourceLoader::loaded);
    QElapsedTimer clock;
    clock.start();
    loader.download("slow", m_files->relativeUrl("slow.png"), bytes.size(), "slow.png", true,
                    false);
    QVERIFY(loaded.wait(kWaitMs * 2));
    QCOMPARE(loaded.first().at(1).toInt(), 0);
    // Proves that the transfer outlasted the limit; a faster one would show nothing.
    QVERIFY(clock.elapsed() > stallMs);
    QFile file(local("slow.png"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void ResourceLoaderTest::refusedFileNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("climbs out") << "../x.png";
    QTest::newRow("names a folder") << "a/b.png";
    QTest::newRow("dot-dot") << "..";
    QTest::newRow("no extension") << "x";
}

void ResourceLoaderTest::refusedFileNames()
{
    QFETCH(QString, fileName);

    m_files->add("x.png", fileBytes(5));
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    // The same names are refused here, so a caller can't find a file outside the folder by asking
    // for it.
    QVERIFY(!m_loader->exists(fileName, 0));
    m_loader->download("x", m_files->relativeUrl("x.png"), 5, fileName, true, false);
    // wait() counts only signals that arrive during the wait, so the refusal must be reported
    // after download() has returned, like any other result.
    QVERIFY(loaded.wait(kWaitMs));
    QCOMPARE(loaded.first().at(1).toInt(), 2);
    // The name is checked before anything is sent.
    QCOMPARE(m_files->asked("x.png"), 0);
    QVERIFY(fileNames().isEmpty());
}

void ResourceLoaderTest::atMostFiveTransfersAtOnce()
{
    int live = 0;
    int most = 0;
    // Counts a transfer from its request reaching the server until its report, and keeps the
    // highest number seen.
    connect(m_server, &localschool::SchoolServer::requestReceived, this,
            [&] { most = qMax(most, ++live); });
    connect(m_loader, &ResourceLoader::loaded, this, [&] { --live; });
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    for (int i = 0; i < 12; ++i) {
        ScriptedReply reply = ScriptedReply::text(fileBytes(100));
        // The delay keeps transfers open long enough to overlap.
        reply.delayMs = 60;
        const QString name = QStringLiteral("p%1.png").arg(i);
        m_files->addReply(name, reply);
        m_loader->download(QStringLiteral("p%1").arg(i), m_files->relativeUrl(name), 100, name,
                           true, false);
    }
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 12, kWaitMs);
    // Exactly 5: more would break the limit, and fewer would mean that free places stay unused.
    QCOMPARE(most, 5);
    QCOMPARE(fileNames().size(), 12);
}

void ResourceLoaderTest::mergesRequestsForOneId()
{
    ScriptedReply reply = ScriptedReply::text(fileBytes(50));
    reply.delayMs = 100;
    m_files->addReply("m.png", reply);
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    m_loader->download("m", m_files->relativeUrl("m.png"), 50, "m.png", true, false);
    // The second call comes while the first is unfinished and is urgent as well. It joins the
    // existing request, so there is one fetch and one report for both.
    m_loader->download("m", m_files->relativeUrl("m.png"), 50, "m.png", true, true);
    QVERIFY(loaded.wait(kWaitMs));
    QVERIFY(!loaded.wait(300));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(m_files->asked("m.png"), 1);
}

void ResourceLoaderTest::withdrawsOneRequesterPerCancel()
{
    // The root is empty, so requests wait.
    m_loader->setRootUrl(QString());
    m_files->add("w.png", fileBytes(10));
    m_files->add("go.png", fileBytes(10));
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    m_loader->download("w", m_files->relativeUrl("w.png"), 10, "w.png", true, false);
    m_loader->download("w", m_files->relativeUrl("w.png"), 10, "w.png", true, false);
    // Two requests, one cancel: one requester is left, so the file is still fetched.
    m_loader->cancel({ "w" });
    m_loader->setRootUrl(m_files->rootUrl());
    // Setting the root starts nothing while no transfer runs; this call gets the queue moving. The
    // two reports are for "w" and "go".
    m_loader->download("go", m_files->relativeUrl("go.png"), 10, "go.png", true, false);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, kWaitMs);
    QCOMPARE(m_files->asked("w.png"), 1);

    m_loader->setRootUrl(QString());
    m_loader->download("w", m_files->relativeUrl("w.png"), 10, "w.png", true, false);
    m_loader->download("w", m_files->relativeUrl("w.png"), 10, "w.png", true, false);
    m_loader->cancel({ "w" });
    // The second cancel takes away the last requester, and the request leaves the queue.
    m_loader->cancel({ "w" });
    m_loader->setRootUrl(m_files->rootUrl());
    m_loader->download("go", m_files->relativeUrl("go.png"), 10, "go.png", true, false);
    // Two reports from the first half plus "go". A fetch of "w" would raise both this count and
    // the number of times it was asked for.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 3, kWaitMs);
    QVERIFY(!loaded.wait(300));
    QCOMPARE(loaded.at(2).at(0).toString(), QStringLiteral("go"));
    QCOMPARE(m_files->asked("w.png"), 1);
}

void ResourceLoaderTest::urgentRequestsGoFirst()
{
    // With no root the requests queue up, so their order is settled before the first one starts.
    m_loader->setRootUrl(QString());
    for (const char *name : { "a", "b", "c", "d" })
        m_files->add(QString::fromLatin1(name) + ".png", fileBytes(10));
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    m_loader->download("a", m_files->relativeUrl("a.png"), 10, "a.png", true, false);
    m_loader->download("b", m_files->relativeUrl("b.png"), 10, "b.png", true, false);
    // The last argument marks it urgent: it was asked for third but must reach the server first.
    m_loader->download("c", m_files->relativeUrl("c.png"), 10, "c.png", true, true);
    m_loader->setRootUrl(m_files->rootUrl());
    // One start per call: the urgent one first, then the others as transfers end.
    m_loader->download("d", m_files->relativeUrl("d.png"), 10, "d.png", true, false);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 4, kWaitMs);
    QCOMPARE(m_server->requests().first().path, QByteArray("/files/c.png"));
}

void ResourceLoaderTest::waitsForTheRootUrl()
{
    m_loader->setRootUrl(QString());
    m_files->add("late.png", fileBytes(10));
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    m_loader->download("late", m_files->relativeUrl("late.png"), 10, "late.png", true, false);
    QVERIFY(!loaded.wait(300));
    // Waiting for the root is no failure: nothing is sent and nothing is reported.
    QVERIFY(m_server->requests().isEmpty());
    m_loader->setRootUrl(m_files->rootUrl());
    // Nothing runs, so the new root is only stored; the next call starts the waiting one.
    QVERIFY(!loaded.wait(300));
    m_files->add("next.png", fileBytes(10));
    m_loader->download("next", m_files->relativeUrl("next.png"), 10, "next.png", true, false);
    // Two reports: the call for "next" also starts "late", which was waiting.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, kWaitMs);
}

void ResourceLoaderTest::rootChangeRestartsRunningTransfers()
{
    // The old root never answers; the new one does.
    localschool::SchoolServer other;
    QVERIFY(other.listen());
    FileService otherFiles(&other);
    for (int i = 0; i < 7; ++i) {
        const QString name = QStringLiteral("r%1.png").arg(i);
        // Silence keeps the first five transfers running until the root changes.
        m_files->addReply(name, ScriptedReply::silence());
        otherFiles.add(name, fileBytes(20));
    }
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    for (int i = 0; i < 7; ++i) {
        const QString name = QStringLiteral("r%1.png").arg(i);
        m_loader->download(QStringLiteral("r%1").arg(i), m_files->relativeUrl(name), 20, name, true,
                           false);
    }
    // The root may change only once five requests have reached the old server; before that there
    // would be no running transfers to restart.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 5, kWaitMs);
    m_loader->setRootUrl(otherFiles.rootUrl());
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 7, kWaitMs);
    // The dropped transfers must not report a stall or an abort later on.
    QVERIFY(!loaded.wait(kStallMs * 2));
    QSet<QString> ids;
    for (const auto &report : loaded) {
        QCOMPARE(report.at(1).toInt(), 0);
        ids.insert(report.at(0).toString());
    }
    // Seven reports with seven different ids, so each file was reported once.
    QCOMPARE(ids.size(), 7);
    // The restarted ones go first, in reverse order, ahead of the two that waited.
    QCOMPARE(other.requests().first().path, QByteArray("/files/r4.png"));
    // One request per file: a restart must not fetch anything twice.
    QCOMPARE(other.requests().size(), 7);
}

void ResourceLoaderTest::cancelAllReportsNothing()
{
    for (int i = 0; i < 7; ++i) {
        ScriptedReply reply = ScriptedReply::text(fileBytes(20));
        reply.delayMs = 100;
        const QString name = QStringLiteral("c%1.png").arg(i);
        m_files->addReply(name, reply);
        m_loader->download(QStringLiteral("c%1").arg(i), m_files->relativeUrl(name), 20, name, true,
                           false);
    }
    QSignalSpy loaded(m_loader, &ResourceLoader::loaded);
    // Five transfers are now running and two are queued, so cancelAll() meets both kinds.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 5, kWaitMs);
    m_loader->cancelAll();
    // The replies were due after 100 ms, so 500 ms would show a report from a transfer that was
    // still alive.
    QVERIFY(!loaded.wait(500));
    QVERIFY(fileNames().isEmpty());
}

QTEST_GUILESS_MAIN(ResourceLoaderTest)
#include "tst_resourceloader.moc"
