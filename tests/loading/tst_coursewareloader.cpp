// The courseware loader against the local content and file services: the online load of an
// encrypted paged content with its fonts, laser track, watermark and playlists, the refusal
// and resume, cancel, the offline and XML modes, the version notice, the fonts' lifetime, and
// each failure code from a real cause.
#include "abstractplayer.h"
#include "checkfont.h"
#include "contentservice.h"
#include "coursewareloader.h"
#include "coursewarestorage.h"
#include "fileservice.h"
#include "loadingtestsettings.h"
#include "messagebox.h"
#include "offlineopening.h"
#include "playersettings.h"
#include "requesttransport.h"
#include "serviceanswer.h"
#include "testfonts.h"

#include "model/courseware.h"
#include "model/elementtext.h"
#include "model/lasermanager.h"
#include "model/layer.h"
#include "model/mediaresource.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "runtime/courseware.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using kivqplayer::CheckFont;
using kivqplayer::CoursewareLoader;
using localschool::ContentService;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// With a time scale of 1 these are 2500, 400 and 4500 ms. The stall has to stay well below the
// task time-out, and kWaitMs lies 2 s above it, so a load that ends only by its time-out still
// reports within one wait.
constexpr int kTaskTimeoutMs = 2500 * KIV_TEST_TIME_SCALE;
constexpr int kStallMs = 400 * KIV_TEST_TIME_SCALE;
constexpr int kWaitMs = kTaskTimeoutMs + 2000;
const QString kTenant = QStringLiteral("tenant-7");
const QString kSign = QStringLiteral("sign-7");
const QString kUser = QStringLiteral("u7");
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The test font is registered under this name so that finding the family later proves the loader
// installed it, not the machine.
const QString kTestFamily = QStringLiteral("Kiv Loader Test Sans");
const QString kYahei = QString::fromUtf8("微软雅黑");
// The family stands in single quotes because the style attribute around it in the generated text
// uses double quotes.
const QString kPattern = QStringLiteral("font-family:'%1'").arg(kYahei);
// The 32 characters go in as JSON text and are expected back unchanged as the media's content
// data, so they must not be turned into 16 bytes on the way.
const QByteArray kKey = "00112233445566778899aabbccddeeff";
// One stroke record on page 1, the id of the only page in the generated XML, so a loaded track
// gives a laser count of exactly 1.
const QByteArray kLaser = R"({"laserPen":[{"drawtime":"00:01.000","page":1,"points":"1,2|3,4"}]})";

// Holds what varies between the coursewares served here. The defaults give a courseware that loads
// without a version notice; a test changes a member before the text is built, since
// coursewareXml() and body() copy the values into it.
struct Fixture
{
    // Only the size goes into the XML; the bytes themselves are served from m_font, so a test that
    // downloads the font sets this to m_font to make the two agree.
    QByteArray fontBytes;
    QString versionName = QStringLiteral("1.6");
    int versionCode = 0;
    QString fontId = QStringLiteral("f1");
    QString watermark; // URL; empty for none
    QString xml; // replaces the generated XML when set
};

QString coursewareXml(const Fixture &fixture)
{
    // A null string asks for the generated XML; an empty but non-null one is handed on as it is.
    if (!fixture.xml.isNull())
        return fixture.xml;
    // Each resource is a separate case: f1 is to be fetched, f2 lies in the folder already, f3 has
    // its type written with a capital, the laser has no type but is named by the addition element,
    // and img is neither a font nor referenced. The stated size of 4 matches the four bytes of
    // "font".
    const QString resources
        = QStringLiteral(
              "<res id=\"%1\" extension=\"ttf\" url=\"files/f1.ttf\" size=\"%2\" type=\"font\"/>"
              "<res id=\"f2\" extension=\"ttf\" url=\"files/f2.ttf\" size=\"4\" type=\"font\"/>"
              "<res id=\"f3\" extension=\"ttf\" url=\"files/f3.ttf\" size=\"4\" type=\"Font\"/>"
              "<res id=\"laser-1\" extension=\"json\" url=\"files/laser.json\" size=\"%3\"/>"
              "<res id=\"img\" extension=\"png\" url=\"files/img.png\" size=\"4\"/>")
              .arg(fixture.fontId)
              .arg(fixture.fontBytes.size())
              .arg(kLaser.size());
    // One arg() call fills both %1 places, so the same family appears in two paragraphs and the
    // tests count two matches. CDATA keeps the paragraph markup from being read as courseware
    // elements.
    const QString text
        = QStringLiteral("<text id=\"11\"><style/><content><![CDATA[<p style=\"%1\">a</p><p "
                         "style=\"%1\">b</p>]]></content></text>")
              .arg(kPattern);
    // The ids tie the parts together: the story and the primary resource share vid-1, which is
    // also the resourceId of the playlists in the JSON, and the story's page refers to page id 1.
    // The last arg() fills %3 and %4 in one pass, so a percent sign inside the inserted resources
    // or text is not taken for a place marker.
    return QStringLiteral(
               "<kiv><courseware versionName=\"%1\" versionCode=\"%2\"><style width=\"1280\" "
               "height=\"720\"/>"
               "<addition><laser res=\"laser-1\"/></addition><resources>%3</resources>"
               "<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
               "endTime=\"00:10.000\">"
               "<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" "
               "visible=\"true\"><elements>%4"
               "</elements></slideLayer></slideLayers></normalPage></pages></chapter></chapters>"
               "<primary><res id=\"vid-1\" extension=\"mp4\" url=\"m.mp4\" type=\"media\" "
               "startTime=\"00:00.000\" endTime=\"00:10.000\"/></primary>"
               "<stories><story id=\"1\" isStart=\"true\" res=\"vid-1\"><page ref=\"1\" "
               "startTime=\"00:00.000\" endTime=\"00:10.000\"/></story></stories>"
               "</courseware></kiv>")
        .arg(fixture.versionName)
        .arg(fixture.versionCode)
        .arg(resources, text);
}

// Builds the service's JSON answer around the XML. The expiry is a string of digits too large for
// 32 bits, and onlineLoad() expects it as a 64-bit number. The same object feeds the online
// service and, as plain text, the offline store.
QJsonObject body(const Fixture &fixture, const QJsonArray &m3u8s)
{
    return QJsonObject { { "coursewareId", "c1" },
                         { "coursewareName", "Lesson" },
                         { "copyrightWatermark", fixture.watermark },
                         { "content", coursewareXml(fixture) },
                         { "m3u8s", m3u8s },
                         { "userSign",
                           QJsonObject { { "userID", kUser },
                                         { "userName", "Ann" },
                                         { "bizData", "biz" },
                                         { "offlineExpired", "1893456000000" } } } };
}

// The text content of the page's first text element, in the document model.
QString textContent(const kivqplayer::Courseware &courseware)
{
    // Positions count from 0 although the page's own id is 1.
    const auto page = courseware.pageManager()->GetAt(0);
    if (!page || page->GetLayerCount() == 0)
        return QString();
    // An element of another type makes the cast null and the result empty, so a wrong model fails
    // the caller's count of 2 and does not crash the test.
    auto *text
        = dynamic_cast<kiv::ElementText *>(page->GetLayerAt(0)->GetElementList().GetElementAt(0));
    return text ? QString::fromStdString(text->content) : QString();
}

} // namespace

// init() and cleanup() run around each data row, so a row gets its own server, folder, store,
// courseware and loader. An online test registers a courseware with serve(), changes single
// replies if it needs to, starts the load and reads the outcome through result(); offline and XML
// loads report before the call returns and are checked directly.
class CoursewareLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void onlineLoad_data();
    void onlineLoad();
    void failureCodes_data();
    void failureCodes();
    void refusedCalls();
    void refusalAnsweredByResume();
    void cancelEndsWithOneCancelledResult();
    void offlineLoad_data();
    void offlineLoad();
    void xmlText_data();
    void xmlText();
    void versionNotice_data();
    void versionNotice();
    void unsafeFileNamesAreSkipped_data();
    void unsafeFileNamesAreSkipped();
    void fontFamiliesAreMapped_data();
    void fontFamiliesAreMapped();
    void fontsLeaveWithTheLoader();

private:
    // The defaults give the longest path: three encrypted parts that also carry the second layer.
    // With parts at 1 the content comes whole.
    void serve(const Fixture &fixture, const QJsonArray &m3u8s = {}, int parts = 3,
               bool secondLayer = true);
    QString res(const QString &name) const { return m_root->filePath("res/" + name); }
    // Waits for the one result of a load: its code, or -100 when none came.
    int result(QSignalSpy &finished, QString *message = nullptr);

    LoadingTestSettings *m_settings = nullptr;
    localschool::SchoolServer *m_server = nullptr;
    ContentService *m_content = nullptr;
    FileService *m_files = nullptr;
    kivqbase::RequestTransport *m_transport = nullptr;
    QTemporaryDir *m_root = nullptr;
    TestPlayer *m_player = nullptr;
    QWidget *m_view = nullptr;
    kivqplayer::CoursewareStorage *m_store = nullptr;
    // Held by value and kept across rows. The courseware gets its address, so it has to outlive
    // each m_courseware, which cleanup() deletes.
    kivqplayer::RuntimeRecords m_records;
    kivqplayer::Courseware *m_courseware = nullptr;
    CoursewareLoader *m_loader = nullptr;
    // Made once in initTestCase() and only read afterwards; its size is both the size stated in
    // the XML and the one expected on disk.
    QByteArray m_font;
};

void CoursewareLoaderTest::initTestCase()
{
    // Keeps the standard paths away from the user's real settings and data.
    QStandardPaths::setTestModeEnabled(true);
    m_font = renamedFont(QString::fromLatin1(kDejaVu), kTestFamily);
    // A failure here makes Qt Test skip all the test functions, which is wanted because the
    // download tests compare against this font.
    QVERIFY(!m_font.isEmpty());
}

void CoursewareLoaderTest::init()
{
    // Created first and deleted last, so the short stall time is in force for as long as the
    // transport and the loader exist.
    m_settings = new LoadingTestSettings(
        "[resources]\nstallTimeoutMs=" + QByteArray::number(kStallMs) + "\n");
    m_server = new localschool::SchoolServer;
    // The server listens before the service URLs are read from the two services further down.
    QVERIFY(m_server->listen());
    m_content = new ContentService(m_server, "/api/");
    m_content->setCredentials(kTenant, kSign);
    m_files = new FileService(m_server);
    // f2 and f3 are offered as well, so a needless request for them would succeed and show only in
    // the asked() counters.
    m_files->add("f1.ttf", m_font);
    m_files->add("f2.ttf", "font");
    m_files->add("f3.ttf", "font");
    m_files->add("laser.json", kLaser);
    m_files->add("mark.png", "mark");
    m_transport = new kivqbase::RequestTransport(5);
    kivqbase::ServiceSettings settings;
    settings.coursewareApiUrl = m_content->baseUrl().toString();
    settings.resourceUrl = m_files->rootUrl();
    m_transport->setSettings(settings);
    // The same tenant and sign as the content service accepts; refusalAnsweredByResume() replaces
    // the sign to provoke a refusal.
    m_transport->setAuthentication(kTenant, kSign, QString());
    m_root = new QTemporaryDir;
    // QFile does not create folders, so "res" has to exist before f2.ttf is written into it.
    QDir(m_root->path()).mkpath("res");
    // The file has the four bytes the XML states for f2, so it counts as present and onlineLoad()
    // can expect no request for it. It is closed at once so the content is on disk before a load
    // looks at it.
    QFile present(res("f2.ttf"));
    QVERIFY(present.open(QIODevice::WriteOnly));
    present.write("font");
    present.close();
    m_view = new QWidget;
    m_player = new TestPlayer;
    m_player->m_view = m_view;
    m_store = new kivqplayer::CoursewareStorage;
    QVERIFY(m_store->open(m_root->filePath("kivplayer.dat")));
    m_courseware = new kivqplayer::Courseware(&m_records);
    m_loader = new CoursewareLoader(m_player, nullptr, m_transport, m_store, m_root->path());
    // The reset is a static call, so what it clears is shared by all rows of the process, while
    // fontFamiliesAreMapped() expects a different family from row to row.
    CheckFont::reset();
}

// Deletes in the reverse direction of use: the loader goes before the player, transport, store and
// view it works with, the store before the folder that holds its database file, and the services
// before their server. Tests that delete the loader themselves set the pointer to null, which
// makes the first delete do nothing.
void CoursewareLoaderTest::cleanup()
{
    delete m_loader;
    delete m_courseware;
    delete m_store;
    delete m_player;
    delete m_view;
    delete m_transport;
    delete m_files;
    delete m_content;
    delete m_server;
    delete m_root;
    delete m_settings;
}

// Registers the fixture as "c1", the id the online tests load. The text is built here, so later
// changes to the fixture have no effect.
void CoursewareLoaderTest::serve(const Fixture &fixture, const QJsonArray &m3u8s, int parts,
                                 bool secondLayer)
{
    ContentService::Courseware courseware;
    courseware.text = QJsonDocument(body(fixture, m3u8s)).toJson(QJsonDocument::Compact);
    courseware.secondLayer = secondLayer;
    courseware.parts = parts;
    courseware.encrypted = true;
    m_content->addCourseware("c1", courseware);
}

int CoursewareLoaderTest::result(QSignalSpy &finished, QString *message)
{
    // A result may have been emitted before this call, and wait() reports only new emissions, so
    // the spy is looked at first. The entry is read but not removed, which lets callers still
    // check that the count is 1.
    if (finished.isEmpty() && !finished.wait(kWaitMs))
        return -100;
    if (message)
        *message = finished.first().at(1).toString();
    return finished.first().at(0).toInt();
}

// The two rows are opposite ends: split content with the second layer and a playlist text, then
// content in one piece without either.
void CoursewareLoaderTest::onlineLoad_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("secondLayer");
    QTest::addColumn<QString>("playlist");

    // Without a playlist text its URL is handed over.
    QTest::newRow("three encrypted parts, second layer")
        << 3 << true << QStringLiteral("#EXTM3U\n#EXT-X-ENDLIST\n");
    QTest::newRow("whole, encrypted, no playlist text") << 1 << false << QString();
}

void CoursewareLoaderTest::onlineLoad()
{
    QFETCH(int, parts);
    QFETCH(bool, secondLayer);
    QFETCH(QString, playlist);

    Fixture fixture;
    fixture.fontBytes = m_font;
    fixture.watermark = m_files->rootUrl() + "files/mark.png";
    const QString playlistUrl = m_server->url("/hls/c1/index.m3u8").toString();
    serve(fixture,
          { QJsonObject { { "url", " " + playlistUrl },
                          { "resourceId", "vid-1" },
                          { "content", playlist },
                          { "key", QString::fromLatin1(kKey) } } },
          parts, secondLayer);
    QSignalSpy about(m_loader, &CoursewareLoader::aboutToLoad);
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QVERIFY(m_loader->load(m_courseware, "c1"));
    // The signal has been emitted by the time load() returns; no event loop has run in between.
    QCOMPARE(about.count(), 1);
    QString message;
    QCOMPARE(result(finished, &message), 0);
    QVERIFY(message.isEmpty());
    // The wait has to run out: a second result within 300 ms would make it return true.
    QVERIFY(!finished.wait(300));

    // Fonts and the laser track downloaded, a present font and a "Font" not, and the
    // watermark under its URL's last part.
    QCOMPARE(QFile(res("f1.ttf")).size(), qint64(m_font.size()));
    QCOMPARE(QFile(res("laser-1.json")).size(), qint64(kLaser.size()));
    QVERIFY(QFileInfo::exists(res("mark.png")));
    QCOMPARE(m_files->asked("f2.ttf"), 0);
    QCOMPARE(m_files->asked("f3.ttf"), 0);
    QCOMPARE(m_files->asked("img.png"), 0);
    // Shows that the downloaded track was also read into the model and not only saved.
    QCOMPARE(m_courseware->laserManager()->GetLaserCount(), 1);
    QVERIFY(QFontDatabase().hasFamily(kTestFamily));
    // Neither family the texts name is on Debian.
    QCOMPARE(textContent(*m_courseware).count("font-family:'Source Han Sans CN Regular'"), 2);

    QCOMPARE(m_courseware->id(), QStringLiteral("c1"));
    QCOMPARE(m_courseware->name(), QStringLiteral("Lesson"));
    QCOMPARE(m_courseware->resourceRootDir(), m_root->filePath("res"));
    QCOMPARE(m_player->m_settings.userId(), kUser);
    QCOMPARE(m_player->m_settings.bizData(), QStringLiteral("biz"));
    QCOMPARE(m_player->m_settings.offlineExpired(), Q_INT64_C(1893456000000));
    kiv::MediaResource *media = firstPrimaryMedia(*m_courseware);
    QVERIFY(media);
    // The playlist text wins when there is one; with an empty text the URL takes its place.
    QCOMPARE(QString::fromStdString(media->content),
             playlist.isEmpty() ? " " + playlistUrl : playlist);
    // Built from pointer and length, so the comparison covers the exact stored size and does not
    // stop at a zero byte.
    QCOMPARE(QByteArray(media->contentData.data(), int(media->contentData.size())), kKey);
    QCOMPARE(QString::fromStdString(media->contentTag), QStringLiteral("c1"));
    // chopped(1) drops the trailing slash, so the expected value is scheme, host and port only.
    QCOMPARE(m_loader->m3u8ServiceUrl(), m_server->url("/").toString().chopped(1));
}

// The cause selects the disturbance set up in failureCodes(). Several causes share a code, such as
// 2 for undecryptable and unreadable content or 4 for a silent service and a stalled font, so the
// rows differ in the route taken. An empty message means the text is not compared.
void CoursewareLoaderTest::failureCodes_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("content fails to decrypt") << "undecryptable" << 2 << "Play exception";
    QTest::newRow("XML reader refuses the content") << "not xml" << 2 << "Play exception";
    QTest::newRow("content request times out")
        << "silent service" << 4 << "Timeout to get courseware content.";
    QTest::newRow("font transfer stalls")
        << "stalled font" << 4 << "Timeout to get courseware content.";
    QTest::newRow("paging never ends") << "endless paging" << 5 << "Should be end, but not.";
    QTest::newRow("network drops")
        << "dropped" << 10002 << "Network anomaly. Please check the network and try again";
    QTest::newRow("service has no such courseware") << "unknown id" << 40400 << "Play exception";
    QTest::newRow("font missing on the service") << "missing font" << 203 << "";
}

void CoursewareLoaderTest::failureCodes()
{
    QFETCH(QString, cause);
    QFETCH(int, code);
    QFETCH(QString, message);

    Fixture fixture;
    fixture.fontBytes = m_font;
    // Has to come before serve(), which copies the XML into the answer.
    if (cause == "not xml")
        fixture.xml = QStringLiteral("no courseware here");
    serve(fixture);
    // Only the field u1 is overwritten, so the answer is still valid JSON and the load fails when
    // it decrypts, not when it parses. It is registered under c1 after serve() to take the place
    // of the good text.
    if (cause == "undecryptable") {
        QJsonObject broken
            = QJsonDocument::fromJson(ContentService::secondLayerText(body(fixture, {}))).object();
        broken.insert("u1", QStringLiteral("AAAA"));
        ContentService::Courseware courseware;
        courseware.text = QJsonDocument(broken).toJson(QJsonDocument::Compact);
        m_content->addCourseware("c1", courseware);
    }
    // The tamper function gets each reply before it is sent and returns what goes out instead.
    // Silence leaves the request open until the time-out ends it.
    if (cause == "silent service")
        m_content->setTamper(
            [](const RecordedRequest &, int, ScriptedReply) { return ScriptedReply::silence(); });
    if (cause == "unknown id") {
        m_content->setTamper([](const RecordedRequest &, int, ScriptedReply) {
            return localschool::serviceRefusal(ContentService::NoCourseware, "no such courseware");
        });
    }
    if (cause == "dropped")
        m_content->setTamper(
            [](const RecordedRequest &, int, ScriptedReply) { return ScriptedReply::drop(); });
    if (cause == "endless paging") {
        m_content->setTamper([](const RecordedRequest &, int, ScriptedReply reply) {
            // Runs from the last header to the first, so removing one does not shift those still
            // to be looked at. Without isEnd no part ever announces the end, and the load has to
            // stop by itself with code 5.
            for (int i = reply.headers.size() - 1; i >= 0; --i) {
                if (reply.headers.at(i).first == "isEnd")
                    reply.headers.removeAt(i);
            }
            return reply;
        });
    }
    // The content itself arrives normally here, so the silence is met in the resource step; the
    // same holds for the 404 below.
    if (cause == "stalled font")
        m_files->addReply("f1.ttf", ScriptedReply::silence());
    if (cause == "missing font")
        m_files->addReply("f1.ttf", ScriptedReply::text("gone", 404));

    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QVERIFY(m_loader->load(m_courseware, "c1"));
    QString text;
    QCOMPARE(result(finished, &text), code);
    if (!message.isEmpty())
        QCOMPARE(text, message);
    // A failure is reported once: the spy still holds the first entry, and nothing may be added to
    // it.
    QVERIFY(!finished.wait(300));
    QCOMPARE(finished.count(), 1);
    // Idle again: the next load is not refused as busy.
    m_content->setTamper({});
    QVERIFY(m_loader->load(m_courseware, "c1"));
    m_loader->cancel();
}

void CoursewareLoaderTest::refusedCalls()
{
    Fixture fixture;
    fixture.fontBytes = m_font;
    serve(fixture);
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    // Invalid arguments are refused inside the call: the result is in the spy when load() returns,
    // without an event loop, and no request goes out.
    QVERIFY(!m_loader->load(m_courseware, QString()));
    QCOMPARE(finished.takeFirst(), (QList<QVariant> { 90, QString() }));
    QVERIFY(!m_loader->load(nullptr, "c1"));
    QCOMPARE(finished.takeFirst(), (QList<QVariant> { 90, QString() }));
    QVERIFY(m_server->requests().isEmpty());

    QVERIFY(m_loader->load(m_courseware, "c1"));
    // No event loop has run since the first load() call, so its answer cannot have been handled
    // yet and the loader is certain to be busy.
    QVERIFY(!m_loader->load(m_courseware, "c1"));
    QCOMPARE(finished.takeFirst(), (QList<QVariant> { 95, QString() }));
    QVERIFY(!m_loader->openUrl(m_courseware, "http://127.0.0.1/x.mp4", 0));
    QCOMPARE(finished.takeFirst(), (QList<QVariant> { 95, QString() }));
    // These two calls return false without emitting a result, unlike the two before them. The
    // empty spy matters for the last step, where result() must see the outcome of the first load.
    QVERIFY(!m_loader->load(m_courseware, "c1", "name", coursewareXml(fixture)));
    QVERIFY(!m_loader->openUrl(m_courseware, QString(), 0));
    QVERIFY(finished.isEmpty());
    // The first load goes on.
    QCOMPARE(result(finished), 0);
}

void CoursewareLoaderTest::refusalAnsweredByResume()
{
    Fixture fixture;
    fixture.fontBytes = m_font;
    serve(fixture);
    // The service keeps expecting kSign, so a request signed with this one is refused.
    m_transport->setAuthentication(kTenant, "old-sign", QString());
    QSignalSpy asked(m_loader, &CoursewareLoader::authenticationRequested);
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    // Returns true all the same, because the refusal comes later with the service's answer.
    QVERIFY(m_loader->load(m_courseware, "c1"));
    QVERIFY(asked.wait(kWaitMs));
    QVERIFY(m_loader->isWaitingForAuthentication());
    // The new sign must be in place before resume(), or the repeated request would be refused
    // again and the count of questions below would reach 2.
    m_transport->setAuthentication(kTenant, kSign, QString());
    m_loader->resume();
    QCOMPARE(result(finished), 0);
    QCOMPARE(asked.count(), 1);
}

void CoursewareLoaderTest::cancelEndsWithOneCancelledResult()
{
    Fixture fixture;
    fixture.fontBytes = m_font;
    serve(fixture);
    ScriptedReply slow = ScriptedReply::text(m_font);
    // Three quarters of the stall limit, 300 ms of 400 at scale 1: long enough to cancel in the
    // middle, short enough not to end as a stall with code 4.
    slow.delayMs = kStallMs * 3 / 4;
    m_files->addReply("f1.ttf", slow);
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QVERIFY(m_loader->load(m_courseware, "c1"));
    // Waits until the font has been asked for, so the cancel meets a running download and not the
    // content request.
    QTRY_COMPARE_WITH_TIMEOUT(m_files->asked("f1.ttf"), 1, kWaitMs);
    m_loader->cancel();
    // The cancelled result is emitted within cancel(); the test checks it without letting the
    // event loop run.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.takeFirst(), (QList<QVariant> { 1, QString("Cancelled.") }));
    QVERIFY(!m_loader->isWaitingForAuthentication());
    // Idle, a second cancel has nothing to end; the stopped download sends nothing late.
    m_loader->cancel();
    // At scale 1 the delayed font would be due after 300 ms, so this second is enough to show a
    // late answer. Neither a result nor a file may come of it.
    QVERIFY(!finished.wait(1000));
    QVERIFY(!QFileInfo::exists(res("f1.ttf")));
    // Idle: a new load starts.
    QVERIFY(m_loader->load(m_courseware, "c1"));
    QCOMPARE(result(finished), 0);
}

// Code 99 stands for no stored row for this user and 90 for an id that cannot name a folder. The
// rows with code 90 are stored for the right user, so it is the id that refuses them and not a
// missing row.
void CoursewareLoaderTest::offlineLoad_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("rowUser"); // empty: no row
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("playlistUrl"); // where the stored playlist came from

    const QString relative = QStringLiteral("index.m3u8");
    QTest::newRow("stored for this user") << "c1" << kUser << 0 << relative;
    // A downloaded row keeps the service's address; its segments are still in the folder.
    QTest::newRow("playlist from a web host")
        << "c1" << kUser << 0 << "https://media.school.test/hls/c1/index.m3u8";
    QTest::newRow("no row") << "c1" << QString() << 99 << relative;
    QTest::newRow("stored for another user") << "c1"
                                             << "u8" << 99 << relative;
    QTest::newRow("id climbs out") << "../c1" << kUser << 90 << relative;
    QTest::newRow("id names a subfolder") << "a/b" << kUser << 90 << relative;
    QTest::newRow("id is dot-dot") << ".." << kUser << 90 << relative;
    QTest::newRow("empty id") << "" << kUser << 90 << relative;
}

void CoursewareLoaderTest::offlineLoad()
{
    QFETCH(QString, id);
    QFETCH(QString, rowUser);
    QFETCH(int, code);
    QFETCH(QString, playlistUrl);

    Fixture fixture;
    fixture.fontBytes = m_font;
    const QJsonArray m3u8s { QJsonObject { { "url", playlistUrl },
                                           { "resourceId", "vid-1" },
                                           { "content", "#EXTM3U\n" },
                                           { "key", QString::fromLatin1(kKey) } } };
    // Stored as the plain JSON body, without the encryption or the parts of the online answer.
    if (!rowUser.isEmpty()) {
        const QByteArray json = QJsonDocument(body(fixture, m3u8s)).toJson(QJsonDocument::Compact);
        QVERIFY(m_store->insertContent(id, QString::fromUtf8(json), rowUser));
    }
    // The user is taken from the player's settings, so it has to be set before the load. With u7
    // here, a row stored for u8 gives 99.
    m_player->m_settings.setUserId(kUser);
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    // The return value and the signal must agree, and both are there as soon as the call ends.
    QCOMPARE(m_loader->loadOffline(m_courseware, id), code == 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), code);
    // Also holds for the playlist with a web address: an offline load sends nothing to the server.
    QVERIFY(m_server->requests().isEmpty());
    if (code != 0)
        return;
    QCOMPARE(m_courseware->storyCount(), 1);
    // The playlist is looked for in a folder named after the id, for example "/tmp/x/c1" for the
    // root "/tmp/x", whichever URL the row stores.
    QCOMPARE(m_loader->m3u8ServiceUrl(), QDir(m_root->path()).absoluteFilePath(id));
    QCOMPARE(QString::fromStdString(firstPrimaryMedia(*m_courseware)->content),
             QStringLiteral("#EXTM3U\n"));
}

void CoursewareLoaderTest::xmlText_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("built");

    // The default fixture states a font size of 0; this mode sends no requests, so the size plays
    // no part.
    Fixture fixture;
    QTest::newRow("a courseware") << coursewareXml(fixture) << true;
    QTest::newRow("text the reader refuses") << "<kiv><lesson/></kiv>" << false;
    QTest::newRow("empty text") << "" << false;
}

void CoursewareLoaderTest::xmlText()
{
    QFETCH(QString, xml);
    QFETCH(bool, built);

    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QCOMPARE(m_loader->load(m_courseware, "x1", "From text", xml), built);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), built ? 0 : 2);
    // The name is taken over even when the text is refused; only the stories are missing then.
    QCOMPARE(m_courseware->name(), QStringLiteral("From text"));
    QCOMPARE(m_courseware->storyCount(), built ? 1 : 0);
    if (built)
        QVERIFY(m_courseware->storyAt(0)->primaryMediaCount() > 0);
    QVERIFY(m_server->requests().isEmpty());
}

void CoursewareLoaderTest::versionNotice_data()
{
    QTest::addColumn<QString>("versionName");
    QTest::addColumn<int>("versionCode");
    QTest::addColumn<QString>("notice");

    QTest::newRow("newer dialect")
        << "1.7" << 0 << "Please upgrade the new player to play this lesson.";
    QTest::newRow("same dialect, newer code")
        << "1.6" << 3 << "Upgrade the new version of the player for a better experience.";
    QTest::newRow("same dialect, no code") << "1.6" << 0 << "";
    QTest::newRow("not a number") << "new" << 5 << "";
}

// The notice comes after the load has ended, without holding up the task that delivered the
// content: the task's time-out passes while it is shown and the load still ends once.
void CoursewareLoaderTest::versionNotice()
{
    QFETCH(QString, versionName);
    QFETCH(int, versionCode);
    QFETCH(QString, notice);

    Fixture fixture;
    fixture.fontBytes = m_font;
    fixture.versionName = versionName;
    fixture.versionCode = versionCode;
    serve(fixture, {}, 1, false);
    m_view->show();
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    // Starts as true, so the check below also fails if the connected function never runs.
    bool boxAtFinish = true;
    connect(m_loader, &CoursewareLoader::finished, this,
            [&] { boxAtFinish = m_view->findChild<QMessageBox *>() != nullptr; });
    QVERIFY(m_loader->load(m_courseware, "c1"));
    QCOMPARE(result(finished), 0);
    QVERIFY(!boxAtFinish);
    // The box is looked up among the view's children, and it must be there by the time result()
    // has returned.
    auto *box = m_view->findChild<kivqbase::Messagebox *>();
    if (notice.isEmpty()) {
        QVERIFY(!box);
        return;
    }
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QCOMPARE(box->text(), notice);
    QCOMPARE(box->windowTitle(), QStringLiteral("Suggestion"));
    // The cast brings both sides to the same pointer type, which QCOMPARE needs.
    QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Ok));
    // 3000 ms at scale 1, longer than the task time-out: if the open box held the task up, a
    // second result with the time-out would arrive in this time.
    QVERIFY(!finished.wait(kTaskTimeoutMs + 500));
    QCOMPARE(finished.count(), 1);
    // The loader may go while the box is shown.
    delete m_loader;
    m_loader = nullptr;
    // QPointer turns null when the box is destroyed. QTRY_VERIFY runs the event loop meanwhile, so
    // a deletion that is put off until later is seen too.
    QPointer<kivqbase::Messagebox> alive(box);
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(alive.isNull());
}

// The font id becomes part of a file name, and so does the last part of the watermark URL. An id
// of "../x" would put x.ttf beside "res", and "a/b" would put it in a subfolder.
void CoursewareLoaderTest::unsafeFileNamesAreSkipped_data()
{
    QTest::addColumn<QString>("fontId");
    QTest::addColumn<QString>("watermarkName");

    QTest::newRow("font id climbs out, watermark dot-dot") << "../x"
                                                           << "..";
    QTest::newRow("font id names a folder, watermark with a backslash") << "a/b"
                                                                        << "a\\b.png";
    QTest::newRow("font id dot-dot, watermark dot") << ".."
                                                    << ".";
}

void CoursewareLoaderTest::unsafeFileNamesAreSkipped()
{
    QFETCH(QString, fontId);
    QFETCH(QString, watermarkName);

    Fixture fixture;
    fixture.fontBytes = m_font;
    fixture.fontId = fontId;
    fixture.watermark = m_files->rootUrl() + "files/" + watermarkName;
    serve(fixture);
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QVERIFY(m_loader->load(m_courseware, "c1"));
    // Such names are passed over and do not fail the load, so the code is still 0.
    QCOMPARE(result(finished), 0);
    QCOMPARE(m_files->asked("f1.ttf"), 0);
    // The encoding leaves dots as they are and turns "a\b.png" into "a%5Cb.png", the form searched
    // for in the request path. The row with "." is exempt from this check.
    for (const RecordedRequest &request : m_server->requests())
        QVERIFY2(!request.path.contains("files/" + QUrl::toPercentEncoding(watermarkName))
                     || watermarkName == ".",
                 request.path.constData());
    // Nothing was written outside "res", and the laser track still came.
    QCOMPARE(QDir(m_root->path()).entryList(QDir::Files), QStringList { "kivplayer.dat" });
    QVERIFY(QFileInfo::exists(res("laser-1.json")));
}

// The texts name the same family in every row, and the installed fonts decide what becomes of it:
// it stays if present, else the compatible family is used if that is present, else the fallback.
void CoursewareLoaderTest::fontFamiliesAreMapped_data()
{
    QTest::addColumn<QString>("installed"); // the family the test installs
    QTest::addColumn<QString>("family"); // the one the texts name afterwards

    QTest::newRow("neither") << ""
                             << "Source Han Sans CN Regular";
    QTest::newRow("the compatible family") << "Helvetica Neue"
                                           << "Helvetica Neue";
    QTest::newRow("the named family") << kYahei << kYahei;
}

void CoursewareLoaderTest::fontFamiliesAreMapped()
{
    QFETCH(QString, installed);
    QFETCH(QString, family);

    // -1 is also what addApplicationFontFromData() returns on failure, so it can mark "nothing to
    // remove" as well.
    int fontId = -1;
    if (!installed.isEmpty()) {
        fontId = QFontDatabase::addApplicationFontFromData(
            renamedFont(QString::fromLatin1(kDejaVu), installed));
        QVERIFY(fontId != -1);
    }
    Fixture fixture;
    const QByteArray json = QJsonDocument(body(fixture, {})).toJson(QJsonDocument::Compact);
    // Stored for an empty user, which fits because this test sets no user id on the player.
    QVERIFY(m_store->insertContent("c1", QString::fromUtf8(json), QString()));
    QVERIFY(m_loader->loadOffline(m_courseware, "c1"));
    // Removed before the comparison, because a failing QCOMPARE returns at once and would leave
    // the family installed for later rows.
    if (fontId != -1)
        QFontDatabase::removeApplicationFont(fontId);
    const QString content = textContent(*m_courseware);
    QCOMPARE(content.count(QStringLiteral("font-family:'%1'").arg(family)), 2);
}

void CoursewareLoaderTest::fontsLeaveWithTheLoader()
{
    Fixture fixture;
    fixture.fontBytes = m_font;
    serve(fixture);
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QVERIFY(m_loader->load(m_courseware, "c1"));
    QCOMPARE(result(finished), 0);
    // Must hold before the loader is deleted; otherwise the last check would pass for a font that
    // was never registered.
    QVERIFY(QFontDatabase().hasFamily(kTestFamily));
    // The deletion is what is being tested. The null pointer afterwards keeps cleanup() from
    // deleting the loader twice.
    delete m_loader;
    m_loader = nullptr;
    QVERIFY(!QFontDatabase().hasFamily(kTestFamily));
}

// Creates the application object that the widgets and the font database need. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(CoursewareLoaderTest)
#include "tst_coursewareloader.moc"
