// The page loader over a real resource loader and a courseware read by the real reader: a
// page is ready at once or reported exactly once when its last file was reported, shared
// files are fetched once, streamed media and unusable resources never keep a page waiting.
#include "fileservice.h"
#include "loadingtestsettings.h"
#include "logstream.h"
#include "pageloader.h"
#include "requesttransport.h"
#include "resourceloader.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kivqplayer::Page;
using kivqplayer::PageLoader;
using kivqplayer::ResourceLoader;
using localschool::ScriptedReply;

namespace {

constexpr int kWaitMs = 5000;
// Listed for each resource and used for the served bytes. A file on disk counts as present only
// with this size.
constexpr int kSize = 64;

// Every entry has the same type and size, so the tests' resources differ in id, extension and url
// alone.
QString resource(const QString &id, const QString &extension, const QString &url)
{
    return QStringLiteral("<res id=\"%1\" extension=\"%2\" url=\"%3\" size=\"%4\" type=\"image\"/>")
        .arg(id, extension, url)
        .arg(kSize);
}

QString page(int id, const QStringList &resourceIds)
{
    QString images;
    // Elements are numbered from the page's id: page 1 has 101 and 102, page 5 has 501. The
    // element tests use these numbers.
    int element = id * 100;
    for (const QString &res : resourceIds)
        images += QStringLiteral("<image id=\"%1\" res=\"%2\"><style/></image>")
                      .arg(++element)
                      .arg(res);
    return QStringLiteral(
               "<normalPage id=\"%1\" startTime=\"00:00.000\" endTime=\"00:10.000\">"
               "<slideLayers><slideLayer id=\"%1\" isBaseLayer=\"true\" visible=\"true\">"
               "<elements>%2</elements></slideLayer></slideLayers></normalPage>")
        .arg(id)
        .arg(images);
}

// Page 1: two pictures, one shared with page 2. Page 3: nothing that may be fetched. Page 4:
// a picture the service does not have.
QString coursewareXml()
{
    QString resources;
    for (const char *id : { "own", "shared", "gone", "late" })
        resources
            += resource(id, "png", FileService::relativeUrl(QString::fromLatin1(id) + ".png"));
    // None of these may be fetched: two streamed media, one with its extension in capitals, one
    // without a url, and three whose id would lead out of the folder or below it. The last three
    // point at a file the service has, so a wrong fetch would succeed and show in the log.
    resources += resource("voice", "MP3", "files/voice.mp3")
        + resource("clip", "mp4", "files/c.mp4") + resource("nourl", "png", "")
        + resource("../x", "png", "files/x.png") + resource("a/b", "png", "files/x.png")
        + resource("..", "png", "files/x.png");
    // The id "unknown" on page 3 has no resource entry at all.
    const QString pages = page(1, { "own", "shared" }) + page(2, { "shared" })
        + page(3, { "voice", "clip", "nourl", "../x", "a/b", "..", "unknown" })
        + page(4, { "gone" }) + page(5, { "late" });
    QString refs;
    for (int i = 1; i <= 5; ++i)
        refs += QStringLiteral("<page ref=\"%1\" startTime=\"00:00.000\" endTime=\"00:10.000\"/>")
                    .arg(i);
    // The three texts are put in by one call, so a percent sign and digit inside one of them is
    // not taken for a place marker.
    return QStringLiteral("<kiv><courseware versionName=\"1.6\"><resources>%1</resources>"
                          "<chapters><chapter><pages>%2</pages></chapter></chapters>"
                          "<stories><story id=\"1\">%3</story></stories></courseware></kiv>")
        .arg(resources, pages, refs);
}

} // namespace

class PageLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readyPagesAnswerAtOnce_data();
    void readyPagesAnswerAtOnce();
    void pendingPageIsReportedOnce();
    void pagesSharingAFileFetchItOnce();
    void failedFileStillCompletesThePage();
    void elementResources();
    void cancelForgetsAPage();
    void cancelAllSilencesRunningTransfers();

private:
    Page *pageById(int id) const { return m_courseware->pageById(id); }
    // The content does not matter to the loader's check, the size does. A failed QVERIFY leaves
    // this helper, not the test that called it.
    void writeFile(const QString &name, int size)
    {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileBytes(size));
    }

    LoadingTestSettings *m_settings = nullptr;
    localschool::SchoolServer *m_server = nullptr;
    FileService *m_files = nullptr;
    kivqbase::RequestTransport *m_transport = nullptr;
    ResourceLoader *m_resources = nullptr;
    PageLoader *m_loader = nullptr;
    QTemporaryDir *m_dir = nullptr;
    kivqplayer::RuntimeRecords m_records;
    kivqplayer::Courseware *m_courseware = nullptr;
};

void PageLoaderTest::init()
{
    // The page pointer has to be a known meta type before a spy can keep it as a signal argument.
    qRegisterMetaType<Page *>();
    m_settings = new LoadingTestSettings("[resources]\nstallTimeoutMs=1000\n");
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    m_files = new FileService(m_server);
    // gone.png is left out on purpose, so that its request fails.
    for (const char *name : { "own.png", "shared.png", "x.png", "voice.mp3", "c.mp4" })
        m_files->add(QString::fromLatin1(name), fileBytes(kSize));
    ScriptedReply late = ScriptedReply::text(fileBytes(kSize));
    // The delay gives a test time to cancel, or to ask again, while the transfer is running.
    late.delayMs = 300;
    m_files->addReply("late.png", late);
    m_transport = new kivqbase::RequestTransport(5);
    m_dir = new QTemporaryDir;
    m_resources = new ResourceLoader(m_transport);
    // The same folder is given to the courseware below; both must agree on where a file lies.
    m_resources->setLocalDir(m_dir->path());
    m_resources->setRootUrl(m_files->rootUrl());
    m_loader = new PageLoader(m_resources);
    m_courseware = new kivqplayer::Courseware(&m_records);
    m_courseware->setResourceRootDir(m_dir->path());
    m_courseware->loadFromXml(coursewareXml());
    // Page 5 is the last in the text, so finding it shows that the reader got through all of it.
    QVERIFY(pageById(5));
}

void PageLoaderTest::cleanup()
{
    // Users go before what they use: the page loader before the resource loader, that one before
    // the transport, and the server after the file service built on it.
    delete m_loader;
    delete m_resources;
    delete m_courseware;
    delete m_transport;
    delete m_files;
    delete m_server;
    delete m_dir;
    delete m_settings;
}

void PageLoaderTest::readyPagesAnswerAtOnce_data()
{
    QTest::addColumn<int>("pageId");
    QTest::addColumn<int>("presentSize"); // of the page's files on disk, -1 none

    // Page 3 has nothing to wait for although its folder is empty; page 1 needs both of its files.
    QTest::newRow("only streamed, unknown or unusable resources") << 3 << -1;
    QTest::newRow("files present with their size") << 1 << kSize;
}

void PageLoaderTest::readyPagesAnswerAtOnce()
{
    QFETCH(int, pageId);
    QFETCH(int, presentSize);

    if (presentSize >= 0) {
        writeFile("own.png", presentSize);
        writeFile("shared.png", presentSize);
    }
    QSignalSpy loaded(m_loader, &PageLoader::loaded);
    // True is the whole answer for a ready page: the state is already set, and no signal follows.
    QVERIFY(m_loader->load(pageById(pageId), true));
    QCOMPARE(pageById(pageId)->loadState(), 1);
    QVERIFY(!loaded.wait(300));
    // For page 3 this also shows that the streamed and unusable resources were not asked for.
    QVERIFY(m_server->requests().isEmpty());
}

void PageLoaderTest::pendingPageIsReportedOnce()
{
    // A file of another size than listed is fetched again.
    writeFile("own.png", kSize - 1);
    QSignalSpy loaded(m_loader, &PageLoader::loaded);
    Page *first = pageById(1);
    // False means that the page is not ready and will be reported later. Here own.png has 63 bytes
    // instead of 64 and shared.png is missing, so two files have to arrive.
    QVERIFY(!m_loader->load(first, true));
    QCOMPARE(first->loadState(), 0);
    // Asking again while the page waits must neither register it twice nor start a second
    // transfer; the counts below would show either.
    QVERIFY(!m_loader->load(first, true));
    // A null page gives false too, but no report follows it.
    QVERIFY(!m_loader->load(nullptr, true));
    QVERIFY(loaded.wait(kWaitMs));
    QVERIFY(!loaded.wait(300));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().value<Page *>(), first);
    QCOMPARE(first->loadState(), 1);
    QCOMPARE(QFileInfo(m_dir->filePath("own.png")).size(), qint64(kSize));
    QCOMPARE(m_files->asked("own.png"), 1);
    // Now present: ready at once.
    QVERIFY(m_loader->load(first, false));
}

void PageLoaderTest::pagesSharingAFileFetchItOnce()
{
    QSignalSpy loaded(m_loader, &PageLoader::loaded);
    QVERIFY(!m_loader->load(pageById(1), true));
    // Page 2 needs just shared.png, which is already under way for page 1, so it joins that
    // transfer.
    QVERIFY(!m_loader->load(pageById(2), false));
    // The one arrival has to serve both pages, and each gets its own report.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, kWaitMs);
    QVERIFY(!loaded.wait(300));
    QCOMPARE(m_files->asked("shared.png"), 1);
    QCOMPARE(pageById(2)->loadState(), 1);
}

void PageLoaderTest::failedFileStillCompletesThePage()
{
    QStringList lines;
    // Collects the lines of level 3 while the page loads.
    kivqbase::installLogHandler(kivcommon::LogHandler(
        [&](int level, const QString &text) {
            if (level == 3)
                lines << text;
        },
        this));
    QSignalSpy loaded(m_loader, &PageLoader::loaded);
    QVERIFY(!m_loader->load(pageById(4), true));
    QVERIFY(loaded.wait(kWaitMs));
    // The handler holds lines by reference, so it is taken out before that list goes away.
    kivqbase::installLogHandler(kivcommon::LogHandler());
    // A page counts as loaded once its files were reported, whether they arrived or failed;
    // otherwise one missing picture would hold it back for good.
    QCOMPARE(pageById(4)->loadState(), 1);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("gone.png")));
    // The failure is logged once, not repeated for the page.
    QVERIFY2(lines.filter("kivplayer: download error: 3").size() == 1,
             qPrintable(lines.join('\n')));
}

void PageLoaderTest::elementResources()
{
    QSignalSpy downloaded(m_loader, &PageLoader::elementResourceDownloaded);
    writeFile("own.png", kSize);
    // A file already present and an unknown resource are both passed over without a signal.
    m_loader->loadElementResource(pageById(1), 101, "own");
    m_loader->loadElementResource(pageById(1), 101, "unknown");
    QVERIFY(!downloaded.wait(300));
    // Asked twice for one element while the file is on its way: registered once.
    m_loader->loadElementResource(pageById(5), 501, "late");
    m_loader->loadElementResource(pageById(5), 501, "late");
    // Another element waiting for the same file is registered for itself, so it gets a report of
    // its own.
    m_loader->loadElementResource(pageById(1), 102, "late");
    QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 2, kWaitMs);
    QVERIFY(!downloaded.wait(300));
    // The reports come in the order in which the elements were registered.
    QCOMPARE(downloaded.at(0), (QList<QVariant> { 5, 501 }));
    QCOMPARE(downloaded.at(1), (QList<QVariant> { 1, 102 }));
    // Three asks for the file made one request.
    QCOMPARE(m_files->asked("late.png"), 1);
}

void PageLoaderTest::cancelForgetsAPage()
{
    QSignalSpy loaded(m_loader, &PageLoader::loaded);
    // Watches the resource loader below the page loader, so the test can tell that the transfer
    // ended although the page loader said nothing.
    QSignalSpy reported(m_resources, &ResourceLoader::loaded);
    QVERIFY(!m_loader->load(pageById(5), true));
    // The request has arrived but its answer is held back for 300 ms, so the cancel falls inside
    // the transfer.
    QTRY_COMPARE_WITH_TIMEOUT(m_files->asked("late.png"), 1, kWaitMs);
    m_loader->cancel(pageById(5));
    QVERIFY(reported.wait(kWaitMs));
    QCOMPARE(loaded.count(), 0);
    // The file is there by now, but a forgotten page is not updated by its arrival.
    QCOMPARE(pageById(5)->loadState(), 0);
    // Forgotten, and the running transfer went on: the page is ready now.
    QVERIFY(m_loader->load(pageById(5), true));
}

void PageLoaderTest::cancelAllSilencesRunningTransfers()
{
    QSignalSpy loaded(m_loader, &PageLoader::loaded);
    QSignalSpy downloaded(m_loader, &PageLoader::elementResourceDownloaded);
    QSignalSpy reported(m_resources, &ResourceLoader::loaded);
    QVERIFY(!m_loader->load(pageById(5), true));
    // A page and an element now wait for one file, so cancelAll has two kinds of waiting to clear.
    m_loader->loadElementResource(pageById(5), 501, "late");
    QTRY_COMPARE_WITH_TIMEOUT(m_files->asked("late.png"), 1, kWaitMs);
    m_loader->cancelAll();
    // The transfer runs on; its report finds nothing to update.
    QVERIFY(reported.wait(kWaitMs));
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(downloaded.count(), 0);
}

QTEST_GUILESS_MAIN(PageLoaderTest)
#include "tst_pageloader.moc"
