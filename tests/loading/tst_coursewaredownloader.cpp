// The offline downloader against the local school service: the progress of each path, the
// codes of every ending, cancelling in each phase, service changes, removing, unsafe ids and
// file names, two jobs sharing files, and a stand-in for the lesson library's download queue
// running four jobs at once, whose coursewares then open offline with the service gone, one
// playing its encrypted playlist from the local files; the row stored only once the files are
// synced, and a rerun that fetches again what a power loss may have cut.
#include "contentservice.h"
#include "coursewaredownloader.h"
#include "coursewaredownloadmanager.h"
#include "coursewarestorage.h"
#include "enginelinemediaplayer.h"
#include "loadingtestsettings.h"
#include "mediaengine.h"
#include "mediafiles.h"
#include "offlineopening.h"
#include "opencoursewareresponsebody.h"
#include "resourcefiles.h"
#include "schoolserver.h"
#include "serviceanswer.h"
#include "serviceenvironments.h"
#include "syncrecorder.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <vector>

using kivqplayer::CoursewareDownloader;
using kivqplayer::CoursewareDownloadManager;
using localschool::ContentService;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

const QString kTenant = QStringLiteral("tenant-1");
// The sign the service accepts, and the one Watch hands over after a refusal. fourJobsOfTheQueue()
// starts its fourth job with "stale-sign" to bring such a refusal about.
const QString kSign = QStringLiteral("fresh-sign");
const QString kUser = QStringLiteral("42");
const QDateTime kModified(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
const int kLimitMs = 6000 * KIV_TEST_TIME_SCALE;
// A job ends after a sync that waits for every written page of the file system, other
// programs' too: on a busy machine that alone takes seconds. The wait ends with the signal.
const int kJobLimitMs = 30000;

// What one finished signal carried. A code of 0 is success; runJob() adds -2 and -3 for jobs that
// never started or never ended.
struct Ending
{
    int code = -1;
    QString message;
    QDateTime lastModified;
};

// Records one job's signals; answers a refusal as the lesson library's queue does.
struct Watch
{
    // Values are appended over all runs of the job, so a test that reuses a Watch clears the
    // endings itself before the next run.
    QList<int> percents;
    QList<qint64> totals;
    QList<Ending> endings;
    QStringList order; // "progress" and "finished", as they came
    int asked = 0;

    // The lambdas keep the address of this Watch, so it must neither move nor be destroyed while
    // the job can still emit. A refusal is counted even when it is not answered.
    void attach(CoursewareDownloader *job, QObject *context, bool answerRefusals = true)
    {
        QObject::connect(job, &CoursewareDownloader::progress, context,
                         [this](int percent, qint64, qint64 total) {
                             percents << percent;
                             totals << total;
                             order << "progress";
                         });
        // Calls cancel() from inside the job's own finished signal. The downloader has to bear
        // that, and several tests then start the same job again.
        QObject::connect(job, &CoursewareDownloader::finished, context,
                         [this, job](int code, const QString &message, const QDateTime &time) {
                             endings << Ending { code, message, time };
                             order << "finished";
                             job->cancel();
                         });
        QObject::connect(job, &CoursewareDownloader::authenticationRequested, context,
                         [this, job, answerRefusals] {
                             ++asked;
                             if (answerRefusals) {
                                 job->setAuthentication(kTenant, kSign);
                                 job->resume();
                             }
                         });
    }
};

// Repeats the name up to the wanted size, so files with different names differ and a mix-up shows.
// For "mark" and 500 it makes 500 / 4 + 1 = 126 copies, 504 bytes, and cuts them to 500; the extra
// copy covers the remainder of the division. qMax() prevents a division by zero for an empty name.
QByteArray bytesOf(const QString &name, int size)
{
    QByteArray bytes = name.toUtf8().repeated(size / qMax(1, int(name.size())) + 1);
    bytes.truncate(size);
    return bytes;
}

// A file that can't be opened yields a marker text instead of an empty array, so a missing file is
// not mistaken for an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Allows the tamper column of hostileFiles_data() to travel in a QVariant. Like every use of this
// macro it must be at global scope.
Q_DECLARE_METATYPE(localschool::ResourceFiles::Tamper)

class CoursewareDownloaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void paths_data();
    void paths();
    void hostileFiles_data();
    void hostileFiles();
    void cancelInEachPhase_data();
    void cancelInEachPhase();
    void serviceChanges_data();
    void serviceChanges();
    void refusedIdsAndArguments();
    void removeKeepsSharedFiles();
    void unsafeFileNames();
    void jobsSharingFiles();
    void fourJobsOfTheQueue();
    void storesTheRowAfterTheSync_data();
    void storesTheRowAfterTheSync();
    void cancelDuringTheSync();
    void rerunFetchesFilesOfAnotherSize_data();
    void rerunFetchesFilesOfAnotherSize();

private:
    // Publishes a courseware: its files on the file service, its resource list and its
    // content; returns the names of its list lines.
    QStringList publish(const QString &id, int files, ContentService::Courseware content = {},
                        QJsonObject body = {});
    QJsonObject bodyOf(const QString &id, bool withList, bool withPlaylist) const;
    // "c1" with four files and a watermark of 500 bytes, "marks/mark.png".
    QStringList publishWithWatermark();
    // Runs one job to its end and returns the first ending in the watch, which must already be
    // attached to this job and hold no endings from an earlier run.
    Ending runJob(CoursewareDownloader *job, Watch &watch, const QString &id,
                  const QString &sign = kSign);
    // Without an argument this is the cache folder itself.
    QString cache(const QString &path = QString()) const { return m_cache->filePath(path); }
    // Compares the path alone, without the query, so all the parts of a content count under one
    // path.
    int requestsFor(const QByteArray &path) const;

    localschool::SchoolServer *m_server = nullptr;
    ContentService *m_content = nullptr;
    localschool::ResourceFiles *m_files = nullptr;
    LoadingTestSettings *m_settings = nullptr;
    // Deleting it removes the folder with its files, so each row starts with an empty cache.
    QTemporaryDir *m_cache = nullptr;
    CoursewareDownloadManager *m_manager = nullptr;
};

// The media engine is set up once for the whole run; the line player in fourJobsOfTheQueue() needs
// it. If this fails, QtTest runs none of the tests.
void CoursewareDownloaderTest::initTestCase()
{
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void CoursewareDownloaderTest::cleanupTestCase()
{
    kiv::MediaEngine::uninit();
}

// The settings text contains the server's address, so the server has to listen before the text is
// put together.
void CoursewareDownloaderTest::init()
{
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    m_content = new ContentService(m_server, "/v5.1/");
    m_content->setCredentials(kTenant, kSign);
    m_files = new localschool::ResourceFiles(m_server, "/");
    const QByteArray origin = m_server->url(QString()).toString().toUtf8();
    // Both service lines lead to the same server. After a change of line the requests still arrive
    // here, which is how serviceChanges() can count them before and after.
    QByteArray services = "[services]\n";
    for (const char *line : { "line0", "line1" })
        services += QByteArray("env0\\") + line + "\\coursewareApi=" + origin + "\nenv0\\" + line
            + "\\fileCdn=" + origin + "\n";
    // The file time-out of 500 ms, at a scale of 1, lets the rows with stalled lists and files end
    // long before the job limit.
    m_settings = new LoadingTestSettings(services + "[downloads]\nfileTimeoutMs="
                                         + QByteArray::number(500 * KIV_TEST_TIME_SCALE) + "\n");
    m_cache = new QTemporaryDir;
    m_manager = new CoursewareDownloadManager(m_cache->path());
}

// Goes backwards through init(), so the manager and its store are gone before the cache folder is
// removed. Pointers that fourJobsOfTheQueue() has set to null are harmless here, as deleting null
// does nothing.
void CoursewareDownloaderTest::cleanup()
{
    delete m_manager;
    delete m_cache;
    delete m_settings;
    delete m_files;
    delete m_content;
    delete m_server;
}

// The playlist names its key and segments by their paths on the service, such as
// /media/c1/seg1.ts. The stored row must have them as /seg1.ts, relative to the courseware's
// folder, so paths() can tell whether the rewriting took place.
QJsonObject CoursewareDownloaderTest::bodyOf(const QString &id, bool withList,
                                             bool withPlaylist) const
{
    QJsonObject body { { "coursewareId", id },
                       { "coursewareName", "Lesson " + id },
                       { "content",
                         QString::fromUtf8("<courseware>%1 grüße</courseware>").arg(id) },
                       { "userSign", QJsonObject { { "userID", kUser }, { "expired", 5 } } } };
    if (withList)
        body.insert(
            "resourceUri",
            QJsonArray { QJsonObject {
                { "resourceUri", m_files->baseUrl().toString() + "lists/" + id + ".txt" } } });
    if (withPlaylist) {
        // A single arg() is enough, because it replaces every %1 in the text.
        const QString playlist = QStringLiteral("#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"/media/"
                                                "%1/k.key\"\n#EXTINF:2,\n/media/%1/seg0.ts\n"
                                                "#EXTINF:2,\n/media/%1/seg1.ts\n#EXT-X-ENDLIST\n")
                                     .arg(id);
        body.insert("m3u8s",
                    QJsonArray { QJsonObject { { "url", "https://h/" + id + ".m3u8" },
                                               { "resourceId", "r1" },
                                               { "content", playlist },
                                               { "key", "00112233445566778899aabbccddeeff" } } });
    }
    return body;
}

// Even indexes become pictures and odd ones segments, each 100 bytes larger than the one before.
// For "c1" with 4 files: c1-pic0.png with 3000 bytes, seg0.ts with 3100, c1-pic2.png with 3200 and
// seg1.ts with 3300. The pictures have the id in their names because all coursewares share one
// folder for them.
QStringList CoursewareDownloaderTest::publish(const QString &id, int files,
                                              ContentService::Courseware content, QJsonObject body)
{
    QStringList names;
    for (int i = 0; i < files; ++i) {
        const QString name = i % 2 ? QStringLiteral("media/%1/seg%2.ts").arg(id).arg(i / 2)
                                   : QStringLiteral("res/%1-pic%2.png").arg(id).arg(i);
        m_files->addFile(name, bytesOf(name, 3000 + 100 * i));
        names << name;
    }
    // With no files no list is published either. A caller that adds its own files, as for "c4",
    // publishes the list itself and passes a body that refers to it.
    if (files > 0)
        m_files->addFile("lists/" + id + ".txt", m_files->listOf(names));
    // A given body is used as it stands; the default one always has a playlist, and a resource
    // list only if there are files.
    if (body.isEmpty())
        body = bodyOf(id, files > 0, true);
    // Text and time are overwritten here, so callers use the content argument for the parts, the
    // encryption and the second layer.
    content.text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    content.lastModified = kModified;
    m_content->addCourseware(id, content);
    return names;
}

// The watermark is known only by its address in the body. It is not a line of the resource list,
// so the downloader has no listed size for it, and that is why the tests treat it apart from the
// other files.
QStringList CoursewareDownloaderTest::publishWithWatermark()
{
    m_files->addFile("marks/mark.png", bytesOf("mark", 500));
    QJsonObject body = bodyOf("c1", true, true);
    body.insert("copyrightWatermark", m_files->baseUrl().toString() + "marks/mark.png");
    return publish("c1", 4, {}, body);
}

// Returns -2 when download() refuses to start and -3 when no ending comes within the limit, so
// neither can pass for a code of the downloader.
Ending CoursewareDownloaderTest::runJob(CoursewareDownloader *job, Watch &watch, const QString &id,
                                        const QString &sign)
{
    QSignalSpy finished(job, &CoursewareDownloader::finished);
    if (!job->download(kTenant, sign, kUser, id))
        return Ending { -2, QString(), QDateTime() };
    // The ending may already have come while download() ran; waiting then would be for a second
    // signal that never arrives.
    if (finished.isEmpty() && !finished.wait(kJobLimitMs))
        return Ending { -3, QString(), QDateTime() };
    return watch.endings.first();
}

int CoursewareDownloaderTest::requestsFor(const QByteArray &path) const
{
    int count = 0;
    for (const RecordedRequest &request : m_server->requests())
        count += request.path == path;
    return count;
}

void CoursewareDownloaderTest::paths_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("secondLayer");
    QTest::addColumn<bool>("present"); // every listed file already there

    QTest::newRow("no resource list") << 0 << 1 << false << false << false;
    QTest::newRow("files to fetch") << 4 << 1 << true << false << false;
    QTest::newRow("every file present") << 4 << 1 << false << false << true;
    QTest::newRow("four parts under the second layer") << 4 << 4 << true << true << false;
}

// Runs one successful job and checks what it leaves behind: the order of its signals, the files in
// the cache, and the row in the store.
void CoursewareDownloaderTest::paths()
{
    QFETCH(int, files);
    QFETCH(int, parts);
    QFETCH(bool, encrypted);
    QFETCH(bool, secondLayer);
    QFETCH(bool, present);

    ContentService::Courseware content;
    content.parts = parts;
    content.encrypted = encrypted;
    content.secondLayer = secondLayer;
    const QStringList names = publish("c1", files, content);
    // Created ahead of the job so that files can be put there as if an earlier download had left
    // them.
    QDir(cache()).mkpath("res");
    QDir(cache()).mkpath("c1");
    if (present) {
        for (const QString &name : names) {
            // Mirrors where the downloader must put things: media/c1/seg0.ts goes to c1/seg0.ts,
            // while anything but a segment goes to the shared res folder under the last piece of
            // its name.
            QFile file(cache((name.endsWith(".ts") ? "c1/" : "res/") + name.section('/', -1)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The bytes are whole, so the size equals the listed one. That is the condition for
            // leaving a file alone, as rerunFetchesFilesOfAnotherSize() shows.
            file.write(m_files->file(name));
        }
    }
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    const Ending ending = runJob(&job, watch, "c1");
    QCOMPARE(ending.code, 0);
    QCOMPARE(ending.message, QString());
    QCOMPARE(ending.lastModified, kModified);

    // 5 first, never falling, 10 after the list, 95 and 100 last, 100 just before finished.
    const QList<int> &p = watch.percents;
    QCOMPARE(p.first(), 5);
    for (int i = 1; i < p.size(); ++i)
        QVERIFY2(p.at(i) >= p.at(i - 1), qPrintable(QString::number(p.at(i))));
    QCOMPARE(p.mid(p.size() - 2), (QList<int> { 95, 100 }));
    // The value 10 marks the fetched list, so it is absent when the courseware has none.
    QCOMPARE(p.contains(10), files > 0);
    // Steps strictly between 10 and 95 come from fetching files. With every file present the
    // progress jumps from 10 to 95.
    const bool between = std::any_of(p.begin(), p.end(), [](int v) { return v > 10 && v < 95; });
    QCOMPARE(between, files > 0 && !present);
    QCOMPARE(watch.order.mid(watch.order.size() - 2), (QStringList { "progress", "finished" }));
    // The total reported is the sum of the listed sizes, whether or not the files had to be
    // fetched: 3000 + 3100 + 3200 + 3300 = 12600 for four files, and 0 without a list.
    qint64 total = 0;
    for (const QString &name : names)
        total += m_files->file(name).size();
    QCOMPARE(watch.totals.last(), total);

    // The files under their folders, whole; nothing left under a temporary name.
    for (const QString &name : names) {
        const QString folder = name.endsWith(".ts") ? "c1/" : "res/";
        QCOMPARE(readFile(cache(folder + name.section('/', -1))), m_files->file(name));
        // A file already there is not asked for, and a missing one is fetched exactly once.
        QCOMPARE(requestsFor("/" + name.toUtf8()), present ? 0 : 1);
    }
    QDirIterator all(cache(), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext())
        QVERIFY2(!all.next().contains(".part"), qPrintable(all.filePath()));

    // The stored row: plain courseware and playlists, rewritten for the folder.
    kivqplayer::CoursewareStorage store;
    // Opened anew from the file and not taken from the manager, so the check sees what was really
    // written.
    QVERIFY(store.open(cache("kivplayer.dat")));
    const QJsonObject row
        = QJsonDocument::fromJson(store.getContent("c1", kUser).toUtf8()).object();
    const auto stored = kivqbase::OpenCoursewareResponseBody::fromJsonObject(row);
    QCOMPARE(stored.content, QString::fromUtf8("<courseware>c1 grüße</courseware>"));
    QCOMPARE(stored.m3u8s.size(), 1);
    QVERIFY2(stored.m3u8s.first().content.contains("\n/seg1.ts\n"),
             qPrintable(stored.m3u8s.first().content));
    QVERIFY(stored.m3u8s.first().content.contains("URI=\"/k.key\""));
    QCOMPARE(stored.m3u8s.first().key, QStringLiteral("00112233445566778899aabbccddeeff"));
    // The keys of the second layer are cleared because the stored content is already plain; the
    // addresses for online use are cleared too.
    QVERIFY(stored.u1.isEmpty() && stored.u2.isEmpty() && stored.offlineUrl.isEmpty());
    QVERIFY(stored.resourceUri.resourceUri.isEmpty());
    QCOMPARE(stored.userSign.userID, kUser);
    // The flag stays as the service sent it although the content is now stored in the open. Code
    // reading a row must not conclude from this flag alone that the content is still sealed.
    QCOMPARE(stored.userSign.encrypt, secondLayer);
}

// An empty target leaves all replies alone, for rows whose fault is in the body. An empty message
// means that hostileFiles() does not compare the message.
void CoursewareDownloaderTest::hostileFiles_data()
{
    QTest::addColumn<QString>("target"); // the path the tamper changes, "" for the content
    QTest::addColumn<localschool::ResourceFiles::Tamper>("tamper");
    QTest::addColumn<QByteArray>("bodyText"); // instead of the published body when set
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    using Tamper = localschool::ResourceFiles::Tamper;
    const auto always = [](ScriptedReply reply) {
        return Tamper([reply](const RecordedRequest &, ScriptedReply) { return reply; });
    };
    const Tamper none;
    const QString timeout = QStringLiteral("Timeout to get courseware content.");
    const QString seg = QStringLiteral("media/c1/seg0.ts");
    const QString list = QStringLiteral("lists/c1.txt");
    // Declares a second layer, but neither the keys nor the content can be opened.
    const QByteArray layered = R"({"coursewareId":"c1","content":"sealed","u1":"bad","u2":"bad",
        "userSign":{"encrypt":true}})";

    QTest::newRow("content stalls")
        << QString("content") << always(ScriptedReply::silence()) << QByteArray() << 4 << timeout;
    // A dropped content request ends with 10002, whereas a dropped file further down ends with 2:
    // the code depends on the phase in which the connection was lost.
    QTest::newRow("content dropped") << QString("content") << always(ScriptedReply::drop())
                                     << QByteArray() << 10002 << QString();
    // The watch answers each refusal with credentials and a resume, and is refused once more. The
    // time-out has to end this exchange, which would otherwise go round for ever.
    QTest::newRow("content refused on every answer")
        << QString("content")
        << always(localschool::serviceRefusal(ContentService::kExpired, "expired")) << QByteArray()
        << 4 << timeout;
    QTest::newRow("content service status")
        << QString("content") << always(localschool::serviceRefusal(50013, "broken"))
        << QByteArray() << 50013 << QStringLiteral("Play exception");
    QTest::newRow("list 404") << list << always(ScriptedReply::text("no", 404)) << QByteArray()
                              << 203 << QString();
    QTest::newRow("list stalls") << list << always(ScriptedReply::silence()) << QByteArray() << 4
                                 << timeout;
    QTest::newRow("file 404") << seg << always(ScriptedReply::text("no", 404)) << QByteArray()
                              << 203 << QString();
    QTest::newRow("file stalls") << seg << always(ScriptedReply::silence()) << QByteArray() << 4
                                 << timeout;
    QTest::newRow("file dropped") << seg << always(ScriptedReply::drop()) << QByteArray() << 2
                                  << QString();
    // The reply stops 500 bytes before its end and the connection is reset, so most of the file
    // has already been received.
    QTest::newRow("file cut mid-body")
        << seg << Tamper([](const RecordedRequest &, ScriptedReply r) {
               r.cutAfter = r.compose().size() - 500;
               r.ending = ScriptedReply::Ending::Reset;
               return r;
           })
        << QByteArray() << 2 << QString();
    // The list says 3100 bytes for seg0.ts and the service sends 3099. The listed size is what
    // shows that one is missing.
    QTest::newRow("file shorter than listed")
        << seg << Tamper([](const RecordedRequest &, ScriptedReply r) {
               r.body.chop(1);
               return r;
           })
        << QByteArray() << 2 << QString(); // the download itself refuses it
    // Too many bytes are refused just like too few.
    QTest::newRow("file larger than listed")
        << seg << Tamper([](const RecordedRequest &, ScriptedReply r) {
               r.body += QByteArray(100000, 'x');
               return r;
           })
        << QByteArray() << 2 << QString(); // the download itself refuses it
    QTest::newRow("second layer that does not open")
        << QString() << none << layered << 2 << QStringLiteral("failed to decrypt content");
    // A courseware without any content ends with the same code and message as one whose second
    // layer does not open.
    QTest::newRow("empty courseware") << QString() << none << QByteArray(R"({"coursewareId":"c1"})")
                                      << 2 << QStringLiteral("failed to decrypt content");
    // The list's own name would be "..", which can't serve as a file name in the cache; this has a
    // code of its own.
    QTest::newRow("list named ..")
        << QString() << none << QByteArray(R"({"coursewareId":"c1","content":"<c/>",
            "resourceUri":[{"resourceUri":"lists/.."}]})")
        << 98 << QString();
}

// Runs a job that must fail, then a good one on the same downloader, to see that the failure left
// neither a late signal nor a bad file behind.
void CoursewareDownloaderTest::hostileFiles()
{
    QFETCH(QString, target);
    QFETCH(localschool::ResourceFiles::Tamper, tamper);
    QFETCH(QByteArray, bodyText);
    QFETCH(int, code);
    QFETCH(QString, message);

    ContentService::Courseware content;
    content.parts = 2; // a joined body keeps its own second-layer flag
    const QStringList names = publish("c1", 2, content);
    // Replaces the courseware that publish() has just added. It again has two parts, so the
    // encrypt flag inside the body counts.
    if (!bodyText.isEmpty())
        m_content->addCourseware("c1", { bodyText, 2, false, kModified, false });
    // The content service and the file service have separate tampers, so the row's target decides
    // which one is set. File requests other than the target are answered honestly.
    if (target == "content") {
        m_content->setTamper([tamper](const RecordedRequest &request, int, ScriptedReply honest) {
            return tamper(request, honest);
        });
    } else if (tamper) {
        m_files->setTamper([target, tamper](const RecordedRequest &request, ScriptedReply honest) {
            return request.path == "/" + target.toUtf8() ? tamper(request, honest) : honest;
        });
    }
    // A good row from an earlier download survives every failed job.
    QDir(cache()).mkpath("c1");
    // The row is stored through a connection of the test's own, beside the one the manager holds.
    kivqplayer::CoursewareStorage store;
    QVERIFY(store.open(cache("kivplayer.dat")));
    QVERIFY(store.insertContent("c1", "{\"coursewareId\":\"c1\",\"content\":\"old\"}", kUser));

    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    QElapsedTimer clock;
    clock.start();
    const Ending ending = runJob(&job, watch, "c1");
    QCOMPARE(ending.code, code);
    if (!message.isEmpty())
        QCOMPARE(ending.message, message);
    // 100 promises a finished download, so a failed job must not show it at any time.
    QVERIFY(!watch.percents.contains(100));
    // Exactly one ending: a later job on the same downloader sees only its own.
    m_files->setTamper(nullptr);
    m_content->setTamper(nullptr);
    // The second courseware has neither list nor playlist, so its success does not depend on any
    // file.
    m_content->addCourseware(
        "c1", { QJsonDocument(bodyOf("c1", false, false)).toJson(), 1, false, kModified, false });
    // Cleared so that runJob() returns the second ending. A count of 1 afterwards shows that
    // nothing more came from the failed job.
    watch.endings.clear();
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    QCOMPARE(watch.endings.size(), 1);
    QCOMPARE(store.getContent("c1", kUser).contains("<courseware>c1"), true);
    // The second job does not fetch this segment, so if it existed it would come from the failed
    // one. A broken file must not get its final name.
    if (!target.isEmpty() && target.endsWith(".ts"))
        QVERIFY(!QFile::exists(cache("c1/seg0.ts")));
}

void CoursewareDownloaderTest::cancelInEachPhase_data()
{
    QTest::addColumn<QByteArray>("holdPath"); // the request held until the cancel
    QTest::newRow("content") << QByteArray("/v5.1/courseware_contents/c1");
    QTest::newRow("resource list") << QByteArray("/lists/c1.txt");
    QTest::newRow("files") << QByteArray("/media/c1/seg1.ts");
}

// Holds one request open, cancels the job in that phase, then runs the same job again with honest
// replies.
void CoursewareDownloaderTest::cancelInEachPhase()
{
    QFETCH(QByteArray, holdPath);
    const QStringList names = publish("c1", 4);
    bool hold = true;
    // Shared by both services, since the held path belongs to just one of them. The flag is read
    // through a reference, so clearing it frees later requests, while the one already held stays
    // unanswered.
    const auto held = [&hold, holdPath](const RecordedRequest &request, ScriptedReply honest) {
        return hold && request.path == holdPath ? ScriptedReply::silence() : honest;
    };
    m_files->setTamper(held);
    m_content->setTamper([&held](const RecordedRequest &request, int, ScriptedReply honest) {
        return held(request, honest);
    });
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    QVERIFY(job.download(kTenant, kSign, kUser, "c1"));
    // The request has reached the server, so the job is certainly in the wanted phase when it is
    // cancelled.
    QTRY_VERIFY_WITH_TIMEOUT(requestsFor(holdPath) == 1, kLimitMs);
    job.cancel();
    // The rerun must add requests to this count, which shows that the second job really asked the
    // service again.
    const int before = m_server->requests().size();

    hold = false;
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    // The one ending belongs to the second run; the cancelled job must report nothing.
    QCOMPARE(watch.endings.size(), 1);
    // Files complete before the cancel are not fetched again.
    if (holdPath.contains("seg1"))
        QCOMPARE(requestsFor("/res/c1-pic0.png"), 1);
    QVERIFY(m_server->requests().size() > before);
    QCOMPARE(readFile(cache("c1/seg1.ts")), m_files->file("media/c1/seg1.ts"));
}

// A change of service line is expected to cost a repeat of the content or of the list, but to
// leave a running file download alone. The counts cover the whole job, so 2 means asked again
// after the change.
void CoursewareDownloaderTest::serviceChanges_data()
{
    QTest::addColumn<QByteArray>("holdPath");
    QTest::addColumn<int>("contentRequests");
    QTest::addColumn<int>("listRequests");
    QTest::newRow("during the content request: starts again")
        << QByteArray("/v5.1/courseware_contents/c1") << 2 << 1;
    QTest::newRow("during the list: fetches it again") << QByteArray("/lists/c1.txt") << 1 << 2;
    QTest::newRow("during the files: goes on") << QByteArray("/media/c1/seg1.ts") << 1 << 1;
}

void CoursewareDownloaderTest::serviceChanges()
{
    QFETCH(QByteArray, holdPath);
    QFETCH(int, contentRequests);
    QFETCH(int, listRequests);
    publish("c1", 4);
    // The held request is answered slowly the first time only.
    int seen = 0;
    // The path is compared first, so the counter advances only for the held path. The first such
    // request is delayed by 300 ms, which leaves time for the line to change while the answer is
    // still outstanding.
    const auto slow = [&seen, holdPath](const RecordedRequest &request, ScriptedReply honest) {
        if (request.path == holdPath && seen++ == 0)
            honest.delayMs = 300;
        return honest;
    };
    m_files->setTamper(slow);
    m_content->setTamper([&slow](const RecordedRequest &request, int, ScriptedReply honest) {
        return slow(request, honest);
    });
    connect(m_server, &localschool::SchoolServer::requestReceived, this,
            [this, holdPath](const RecordedRequest &request) {
                if (request.path == holdPath)
                    m_manager->setServiceLine(1);
            });
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    QCOMPARE(watch.endings.size(), 1);
    QCOMPARE(m_manager->serviceEnvironments().currentLineIndex(), 1);
    QCOMPARE(requestsFor("/v5.1/courseware_contents/c1"), contentRequests);
    QCOMPARE(requestsFor("/lists/c1.txt"), listRequests);
}

// Refused arguments make download() return false without a signal, in contrast to failures of a
// started job, which end with a code.
void CoursewareDownloaderTest::refusedIdsAndArguments()
{
    publish("c1", 0);
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    // The id becomes a folder name in the cache, so an empty id, dots, separators of either kind
    // and a space are all turned away before anything is requested.
    for (const QString &id : { QString(), QString("."), QString(".."), QString("a/b"),
                               QString("c 1"), QString("c1\\..") }) {
        QVERIFY2(!job.download(kTenant, kSign, kUser, id), qPrintable(id));
    }
    // Tenant and sign are both required, whereas the user id may be empty, as the later download
    // shows.
    QVERIFY(!job.download(QString(), kSign, kUser, "c1"));
    QVERIFY(!job.download(kTenant, QString(), kUser, "c1"));
    QVERIFY(watch.order.isEmpty());
    QVERIFY(!QDir(cache("..")).exists("res") || QDir(cache()).exists());
    // An empty user id proceeds; a busy job refuses a second download and goes on.
    QVERIFY(job.download(kTenant, kSign, QString(), "c1"));
    QVERIFY(!job.download(kTenant, kSign, QString(), "c1"));
    QTRY_COMPARE_WITH_TIMEOUT(watch.endings.size(), 1, kLimitMs);
    QCOMPARE(watch.endings.first().code, 0);
    // A manager whose store cannot open ends every job with 97.
    QTemporaryDir broken;
    // A folder with the store's name takes the place of its file, so the store can't be opened.
    QVERIFY(QDir(broken.path()).mkpath("kivplayer.dat"));
    CoursewareDownloadManager closed(broken.path());
    CoursewareDownloader other(&closed);
    Watch otherWatch;
    otherWatch.attach(&other, this);
    // The job does start, otherwise runJob() would return -2, and reports the closed store through
    // its ending.
    QCOMPARE(runJob(&other, otherWatch, "c1").code, 97);
    QVERIFY(!otherWatch.percents.contains(100));
}

void CoursewareDownloaderTest::removeKeepsSharedFiles()
{
    const QStringList names = publish("c1", 4);
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    // As folder names these would mean the parent of the cache and the cache itself. Removing
    // either would take away far more than one courseware, so both calls must do nothing.
    m_manager->remove("..");
    m_manager->remove(".");
    QVERIFY(QFile::exists(cache("kivplayer.dat")));
    QVERIFY(QFile::exists(cache("c1/seg0.ts")));
    // Takes the courseware's own folder and its row. Whatever lies in res stays, including the
    // list c1.txt, because other coursewares may use files from there.
    m_manager->remove("c1");
    QVERIFY(!QDir(cache()).exists("c1"));
    QVERIFY(m_manager->storage()->getContent("c1", kUser).isEmpty());
    QVERIFY(QFile::exists(cache("res/c1-pic0.png")));
    QVERIFY(QFile::exists(cache("res/c1.txt")));
}

void CoursewareDownloaderTest::unsafeFileNames()
{
    const QByteArray good = bytesOf("good", 100);
    m_files->addFile("good.ts", good);
    // Written by hand as name and size, because listOf() works from published files. The last
    // piece of the first name is "..", the second climbs with backslashes, and the third has no
    // file name after its slash. These lines must be passed over without failing the job, and the
    // good one after them still fetched.
    m_files->addFile("lists/c1.txt",
                     QByteArray("x/..,10\nbad\\..\\..\\evil.ts,10\nfolder/,10\n")
                         + "good.ts,100\n");
    QJsonObject body = bodyOf("c1", true, false);
    // A watermark whose name can't be used is left out in the same way, and the job still
    // succeeds.
    body.insert("copyrightWatermark", m_files->baseUrl().toString() + "marks/..");
    m_content->addCourseware("c1", { QJsonDocument(body).toJson(), 1, false, kModified, false });
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    QCOMPARE(readFile(cache("c1/good.ts")), good);
    QStringList paths;
    for (const RecordedRequest &request : m_server->requests())
        paths << QString::fromUtf8(request.path);
    QCOMPARE(paths.filter("good.ts").size(), 1);
    QCOMPARE(paths.size(), 3); // content, list, the one good file
    QDirIterator all(QFileInfo(cache()).absolutePath(), QDir::Files);
    while (all.hasNext())
        QVERIFY2(!all.next().contains("evil"), qPrintable(all.filePath()));
}

// Two coursewares list the same picture, which both jobs write to the shared folder at the same
// time.
void CoursewareDownloaderTest::jobsSharingFiles()
{
    const QByteArray shared = bytesOf("shared", 200000);
    m_files->addFile("res/shared.png", shared);
    for (const QString id : { "c1", "c2" }) {
        m_files->addFile("lists/" + id + ".txt", m_files->listOf({ "res/shared.png" }));
        m_content->addCourseware(
            id, { QJsonDocument(bodyOf(id, true, false)).toJson(), 1, false, kModified, false });
    }
    // The transfer pauses for 100 ms after 50000 of its 200000 bytes, so the two downloads overlap
    // instead of running one after the other.
    m_files->setTamper([](const RecordedRequest &, ScriptedReply honest) {
        honest.chunked = true;
        honest.chunkSize = 4096;
        honest.pauseAfter = 50000;
        honest.pauseMs = 100;
        return honest;
    });
    CoursewareDownloader first(m_manager);
    CoursewareDownloader second(m_manager);
    Watch a;
    Watch b;
    a.attach(&first, this);
    b.attach(&second, this);
    // Both are started before the event loop runs again, so neither can complete before the other
    // has begun.
    QVERIFY(first.download(kTenant, kSign, kUser, "c1"));
    QVERIFY(second.download(kTenant, kSign, kUser, "c2"));
    QTRY_VERIFY_WITH_TIMEOUT(a.endings.size() == 1 && b.endings.size() == 1, kLimitMs);
    QCOMPARE(a.endings.first().code, 0);
    QCOMPARE(b.endings.first().code, 0);
    // Each job fetches a copy for itself. They must not write into one temporary file: at the end
    // there is one whole picture and no temporary name left.
    QCOMPARE(requestsFor("/res/shared.png"), 2);
    QCOMPARE(readFile(cache("res/shared.png")), shared);
    QCOMPARE(QDir(cache("res")).entryList(QDir::Files).filter(".part").size(), 0);
}

void CoursewareDownloaderTest::fourJobsOfTheQueue()
{
    // Four coursewares the player can open at once; the fourth an encrypted multi-part content
    // under the second layer with an HLS medium of real segments and a supplied key, first
    // refused.
    const auto playable = [this](const QString &id, bool withList, bool withPlaylist) {
        QJsonObject body = bodyOf(id, withList, withPlaylist);
        // The short text from bodyOf() is no courseware a player could open, so it is replaced by
        // one with a single story.
        body.insert("content", oneStoryXml());
        return body;
    };
    publish("c1", 4, {}, playable("c1", true, true));
    ContentService::Courseware parts;
    parts.parts = 3;
    publish("c2", 4, parts, playable("c2", true, true));
    // This one has neither files nor a playlist, so its job consists of the content alone.
    publish("c3", 0, {}, playable("c3", false, false));
    QTemporaryDir media;
    QString error;
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Three seconds of sound, split below into segments of one second and encrypted with the key
    // that the body later supplies.
    QVERIFY2(localschool::MediaFiles::tone(media.filePath("tone.m4a"), 440, 3.0, &error),
             qPrintable(error));
    QVERIFY2(localschool::MediaFiles::hls(media.filePath("tone.m4a"), media.filePath("hls"), 1.0,
                                          key, "c4", &error),
             qPrintable(error));
    QDir hls(media.filePath("hls"));
    QStringList names;
    for (const QString &segment : hls.entryList({ "*.ts" }, QDir::Files, QDir::Name)) {
        m_files->addFile("media/c4/" + segment, readFile(hls.filePath(segment)));
        names << "media/c4/" + segment;
    }
    // With at least two segments, playback has to pass from one local file to the next.
    QVERIFY(names.size() >= 2);
    m_files->addFile("lists/c4.txt", m_files->listOf(names));
    // The generated playlist names bare files. Here segment000.ts becomes /media/c4/segment000.ts,
    // as a service would write it, and the download must turn that into /segment000.ts.
    QString playlist = QString::fromUtf8(readFile(hls.filePath("index.m3u8")));
    playlist.replace("segment", "/media/c4/segment");
    QJsonObject body = playable("c4", true, false);
    // Its address on the service, which is gone when it plays.
    body.insert("m3u8s",
                QJsonArray { QJsonObject { { "url", m_files->baseUrl().toString() + "c4.m3u8" },
                                           { "resourceId", "vid-1" },
                                           { "content", playlist },
                                           { "key", QString::fromLatin1(key.toHex()) } } });
    ContentService::Courseware sealed;
    sealed.parts = 3;
    sealed.encrypted = true;
    sealed.secondLayer = true;
    // The count is 0 because the segments and the list were published above; the body already
    // points to that list.
    publish("c4", 0, sealed, body);

    QList<CoursewareDownloader *> queue;
    // Given its full size at once: attach() stores the address of each Watch, and a vector that
    // grew later would move them.
    std::vector<Watch> watches(4);
    for (int i = 0; i < 4; ++i) {
        queue << new CoursewareDownloader(m_manager, this);
        watches[i].attach(queue.last(), this);
    }
    for (int i = 0; i < 4; ++i) {
        // Only the fourth job begins with a sign the service refuses, so just one of the four has
        // to ask for authentication.
        const QString sign = i == 3 ? QStringLiteral("stale-sign") : kSign;
        QVERIFY(queue.at(i)->download(kTenant, sign, kUser, QStringLiteral("c%1").arg(i + 1)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(watches.begin(), watches.end(),
                                         [](const Watch &w) { return !w.endings.isEmpty(); }),
                             3 * kLimitMs);
    for (const Watch &watch : watches) {
        QCOMPARE(watch.endings.size(), 1);
        QCOMPARE(watch.endings.first().code, 0);
        QCOMPARE(watch.endings.first().lastModified, kModified);
        QCOMPARE(watch.percents.last(), 100);
        QCOMPARE(watch.order.mid(watch.order.size() - 2), (QStringList { "progress", "finished" }));
    }
    QCOMPARE(watches.at(3).asked, 1);
    // The refused first part, once more after setAuthentication, then two more parts: the
    // resume right after setAuthentication sent nothing more.
    QCOMPARE(requestsFor("/v5.1/courseware_contents/c4"), 4);
    // The jobs work on m_manager, so they are deleted here, before cleanup() destroys it.
    qDeleteAll(queue);

    // With the service gone, what an offline open reads: the rows and the local files. Each
    // opens through a player's offline load on the cache folder.
    delete m_files;
    // Set to null, like the next two, so that cleanup() does not delete the object a second time.
    m_files = nullptr;
    delete m_content;
    m_content = nullptr;
    delete m_server;
    m_server = nullptr;
    kiv::EngineLineMediaPlayer linePlayer(true);
    for (int i = 1; i <= 4; ++i) {
        const QString id = QStringLiteral("c%1").arg(i);
        const auto row = kivqbase::OpenCoursewareResponseBody::fromJsonObject(
            QJsonDocument::fromJson(m_manager->storage()->getContent(id, kUser).toUtf8()).object());
        QCOMPARE(row.content, oneStoryXml());
        OfflineOpening opening(cache(), kUser, &linePlayer);
        QCOMPARE(opening.open(id), 0);
        QCOMPARE(opening.courseware().storyCount(), 1);
        QCOMPARE(opening.courseware().id(), id);
        // Offline, the base address of the playlists is the courseware's folder in the cache. An
        // entry such as /seg0.ts therefore leads to c1/seg0.ts on the disk.
        QCOMPARE(opening.m3u8ServiceUrl(), QDir(cache()).absoluteFilePath(id));
        for (const kivqbase::M3u8Info &entry : row.m3u8s) {
            // The line begins with a slash, so id and line together form the path within the
            // cache, for example c1/seg0.ts.
            for (const QString &line : entry.content.split('\n')) {
                if (line.endsWith(".ts"))
                    QVERIFY2(QFile::exists(cache(id + line)), qPrintable(id + line));
            }
        }
    }
    const auto c4 = kivqbase::OpenCoursewareResponseBody::fromJsonObject(
        QJsonDocument::fromJson(m_manager->storage()->getContent("c4", kUser).toUtf8()).object());
    QVERIFY(c4.m3u8s.first().content.startsWith("#EXTM3U"));
    QVERIFY(c4.m3u8s.first().content.contains("\n/segment000.ts"));
    QCOMPARE(c4.m3u8s.first().key, QString::fromLatin1(key.toHex()));

    // Its playlist plays from the local segments with the supplied key; a request would find
    // no service and fail the medium.
    OfflineOpening opening(cache(), kUser, &linePlayer);
    QCOMPARE(opening.open("c4"), 0);
    // Connected before the medium is opened, so an error during loading is also kept.
    QSignalSpy failed(&linePlayer, &kiv::AbstractLineMediaPlayer::error);
    QVERIFY(openFirstMedium(opening.courseware(), opening.m3u8ServiceUrl(), &linePlayer));
    linePlayer.play();
    QTRY_COMPARE_WITH_TIMEOUT(linePlayer.state(), int(kiv::AbstractLineMediaPlayer::Playing),
                              kLimitMs);
    // The state alone does not show that anything is played. The position must advance by 300 ms,
    // which takes segments that could be read and decrypted.
    const qint64 started = linePlayer.position();
    QTRY_VERIFY_WITH_TIMEOUT(linePlayer.position() >= started + 300, kLimitMs);
    QVERIFY2(failed.isEmpty(), qPrintable(QString::number(failed.value(0).value(0).toInt())));
    // The 3 s tone, every segment of it.
    QVERIFY2(qAbs(linePlayer.duration() - 3000) < 200,
             qPrintable(QString::number(linePlayer.duration())));
    // Stops playback while the opened courseware still exists: opening was declared after
    // linePlayer and is destroyed before it.
    linePlayer.stop();
}

// A failed sync ends the job with code 2 and must leave the old row in place.
void CoursewareDownloaderTest::storesTheRowAfterTheSync_data()
{
    QTest::addColumn<int>("failingSync"); // a SyncRecorder::Event::Kind, -1 for none
    QTest::addColumn<int>("code");

    QTest::newRow("syncs pass") << -1 << 0;
    QTest::newRow("the file system sync fails") << int(SyncRecorder::Event::SyncFileSystem) << 2;
    QTest::newRow("a folder sync fails") << int(SyncRecorder::Event::SyncFolder) << 2;
}

// Compares the real sequence of renames and syncs with the one that survives a power loss: the
// files and their folders first, the row that refers to them last.
void CoursewareDownloaderTest::storesTheRowAfterTheSync()
{
    QFETCH(int, failingSync);
    QFETCH(int, code);

    const QStringList names = publishWithWatermark();
    // The old row lacks the text <courseware>, which is how stored() tells the new row from it.
    kivqplayer::CoursewareStorage store;
    QVERIFY(store.open(cache("kivplayer.dat")));
    QVERIFY(store.insertContent("c1", "{\"coursewareId\":\"c1\",\"content\":\"old\"}", kUser));
    // On a connection of the calling thread's own: the job may sync on another.
    const auto stored = [this] {
        kivqplayer::CoursewareStorage reader;
        return reader.open(cache("kivplayer.dat"))
            && reader.getContent("c1", kUser).contains("<courseware>");
    };

    // Each sync and rename as it is made, with whether the new row was in the store then.
    const QString cacheFolder = QDir(cache()).canonicalPath();
    QStringList order;
    SyncRecorder syncs;
    if (failingSync >= 0)
        syncs.failSyncs(SyncRecorder::Event::Kind(failingSync));
    // The probe writes to a local list through a reference, possibly from another thread; the list
    // is read after the job has ended.
    syncs.setProbe([&](const SyncRecorder::Event &event) {
        // Leaves out events outside the cache and those of the store's own file. The prefix is a
        // canonical path, since a temporary folder reached through a link would not match
        // otherwise.
        if (!event.path.startsWith(cacheFolder) || event.path.contains("kivplayer.dat"))
            return;
        const QString name = QDir(cacheFolder).relativeFilePath(event.path);
        const QString target = QDir(cacheFolder).relativeFilePath(event.target);
        switch (event.kind) {
        case SyncRecorder::Event::Rename:
            order << "rename to " + target;
            break;
        case SyncRecorder::Event::SyncFile:
            // Recorded without a name, because the file is synced before its rename and still has
            // its temporary name.
            order << "sync a file";
            break;
        case SyncRecorder::Event::SyncFolder:
        case SyncRecorder::Event::SyncFileSystem:
            // Read during a sync of the job's own, while nothing writes to the store.
            order << QStringLiteral("sync %1 %2%3")
                         .arg(event.kind == SyncRecorder::Event::SyncFolder ? "folder"
                                                                            : "file system of")
                         .arg(name)
                         .arg(stored() ? ", row stored" : "");
            break;
        }
    });
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    const Ending ending = runJob(&job, watch, "c1");
    QCOMPARE(ending.code, code);
    QCOMPARE(stored(), code == 0);

    // The listed files only renamed; the watermark, kept whenever present, synced first; then
    // one sync of the file system and of each folder, all before the row.
    QStringList expected { "rename to res/c1.txt" };
    // Files are expected in the order of the list: c1-pic0.png, seg0.ts, c1-pic2.png, seg1.ts,
    // each going to its own folder.
    for (const QString &name : names)
        expected << "rename to " + QString(name.endsWith(".ts") ? "c1/" : "res/")
                + name.section('/', -1);
    // The watermark has no listed size, so a later run could not recognise one cut short. It is
    // therefore synced on its own before it gets its final name, and its folder after that.
    expected << "sync a file"
             << "rename to res/mark.png"
             << "sync folder res";
    expected << "sync file system of c1";
    // When the sync of the file system fails, the comparison ends there, as that alone decides the
    // outcome.
    if (failingSync != SyncRecorder::Event::SyncFileSystem)
        expected << "sync folder c1";
    // The dot is the cache folder itself as relativeFilePath() writes it. It comes last because it
    // holds the entries of the other two.
    if (failingSync < 0)
        expected << "sync folder res"
                 << "sync folder .";
    // After a failed folder sync the others are still tried; what counts is what came first.
    QCOMPARE(failingSync < 0 ? order : order.mid(0, expected.size()), expected);
    if (code == 0)
        QCOMPARE(watch.percents.last(), 100);
    else
        QCOMPARE(ending.message, QStringLiteral("Can't save the downloaded files."));
}

// Cancels a job whose files are complete but whose sync is still blocked. The row must not be
// written when that sync ends afterwards.
void CoursewareDownloaderTest::cancelDuringTheSync()
{
    publish("c1", 2);
    kivqplayer::CoursewareStorage store;
    QVERIFY(store.open(cache("kivplayer.dat")));
    QVERIFY(store.insertContent("c1", "{\"coursewareId\":\"c1\",\"content\":\"old\"}", kUser));
    // The first file system sync waits until the job has been cancelled.
    SyncRecorder syncs;
    // Counts the syncs of the file system. fetchAndAddOrdered() returns the value before the
    // addition, so the first sync sees 0 and blocks, and the one of the second job sees 1 and
    // passes.
    QAtomicInt syncing = 0;
    // Starts with nothing to acquire, so the probe blocks until release(). This works because the
    // sync runs on another thread; on this one the test would wait for itself.
    QSemaphore cancelled;
    syncs.setProbe([&](const SyncRecorder::Event &event) {
        if (event.kind == SyncRecorder::Event::SyncFileSystem && syncing.fetchAndAddOrdered(1) == 0)
            cancelled.acquire();
    });
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    QVERIFY(job.download(kTenant, kSign, kUser, "c1"));
    // Makes sure the sync has begun before cancel(); otherwise the cancel would hit an earlier
    // phase.
    QTRY_VERIFY_WITH_TIMEOUT(syncing.loadAcquire() == 1, kLimitMs);
    job.cancel();
    cancelled.release();
    // Nothing from the cancelled job once its sync is over (its last is the cache folder's);
    // the next one completes.
    const QString cacheFolder = QDir(cache()).canonicalPath();
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(syncs.events().cbegin(), syncs.events().cend(),
                    [&](const SyncRecorder::Event &event) { return event.path == cacheFolder; }),
        kLimitMs);
    // Gives a late ending 300 ms to arrive; the wait is meant to run out.
    QVERIFY(!QTest::qWaitFor([&] { return !watch.endings.isEmpty(); }, 300));
    QVERIFY(store.getContent("c1", kUser).contains("old"));
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    QCOMPARE(watch.endings.size(), 1);
    // One sync for each job, so the second job did its own and did not rely on that of the
    // cancelled one.
    QCOMPARE(syncing.loadAcquire(), 2);
    QVERIFY(store.getContent("c1", kUser).contains("<courseware>"));
}

// A listed file is kept if it has its listed size, here 3100 bytes, and is fetched again when
// shorter or longer. The watermark has no listed size, so these rows tell only an empty one from
// one with content. A count of 2 means both jobs fetched the file, 1 that the second kept it.
void CoursewareDownloaderTest::rerunFetchesFilesOfAnotherSize_data()
{
    QTest::addColumn<QString>("name"); // on the service
    QTest::addColumn<QString>("local"); // in the cache
    QTest::addColumn<int>("size"); // what the local file is cut or grown to
    QTest::addColumn<int>("requests"); // of the file by both jobs

    const QString seg = QStringLiteral("media/c1/seg0.ts");
    const QString mark = QStringLiteral("marks/mark.png");
    QTest::newRow("cut short") << seg << "c1/seg0.ts" << 1000 << 2;
    QTest::newRow("emptied") << seg << "c1/seg0.ts" << 0 << 2;
    QTest::newRow("longer than listed") << seg << "c1/seg0.ts" << 4000 << 2;
    QTest::newRow("of its listed size") << seg << "c1/seg0.ts" << 3100 << 1;
    QTest::newRow("watermark emptied") << mark << "res/mark.png" << 0 << 2;
    QTest::newRow("watermark present") << mark << "res/mark.png" << 500 << 1;
}

void CoursewareDownloaderTest::rerunFetchesFilesOfAnotherSize()
{
    QFETCH(QString, name);
    QFETCH(QString, local);
    QFETCH(int, size);
    QFETCH(int, requests);

    publishWithWatermark();
    // The rows are written around this size, so a change in publish() fails here and not in a
    // puzzling way further down.
    QCOMPARE(m_files->file("media/c1/seg0.ts").size(), 3100);
    CoursewareDownloader job(m_manager);
    Watch watch;
    watch.attach(&job, this);
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    // What a power loss before the job's sync can leave under a final name.
    QFile file(cache(local));
    QVERIFY(file.resize(size));
    // Without this runJob() would return the ending of the first job.
    watch.endings.clear();
    QCOMPARE(runJob(&job, watch, "c1").code, 0);
    QCOMPARE(requestsFor("/" + name.toUtf8()), requests);
    // A file fetched again has the service's size, and one that was kept has the size given by the
    // row.
    QCOMPARE(readFile(cache(local)).size(), requests == 2 ? m_files->file(name).size() : size);
    if (requests == 2)
        QCOMPARE(readFile(cache(local)), m_files->file(name));
    // A damaged file costs no other downloads: this segment is fetched once by both jobs together.
    QCOMPARE(requestsFor("/media/c1/seg1.ts"), 1);
}

QTEST_GUILESS_MAIN(CoursewareDownloaderTest)
#include "tst_coursewaredownloader.moc"
