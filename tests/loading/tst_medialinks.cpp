// Media through the loader on the real line media player: a plain link becomes a one-story
// courseware as long as the medium, a failed, stalled or cancelled link ends and is stopped,
// and an offline courseware's playlist plays from its folder with no request to any service.
#include "abstractplayer.h"
#include "coursewareloader.h"
#include "coursewarestorage.h"
#include "enginelinemediaplayer.h"
#include "loadingtestsettings.h"
#include "mediaengine.h"
#include "mediafiles.h"
#include "mediafolder.h"
#include "offlineopening.h"
#include "playersettings.h"
#include "requesttransport.h"
#include "schoolserver.h"

#include "model/mediaresource.h"
#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kivqplayer::CoursewareLoader;
using localschool::MediaFiles;
using localschool::ScriptedReply;

namespace {

// Written into the settings by init, so a link that gets no answer fails after 0.8 s, well within
// kWaitMs.
constexpr int kLinkTimeoutMs = 800;
constexpr int kWaitMs = 8000;
const QByteArray kKey = "00112233445566778899aabbccddeeff";
// The same user is set on the player, named in the stored row and used as the row's key, so that
// the offline load looks for the row that was stored.
const QString kUser = QStringLiteral("u7");
const QString kOfflineId = QStringLiteral("c9");

} // namespace

// The engine and the media files are set up once for the whole run. The server, store, line
// player, courseware and loader are made anew for each test, so no request, row or open medium
// carries over.
class MediaLinksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void linkBecomesOneStory();
    void failedLinks_data();
    void failedLinks();
    void cancelStopsTheMedium();
    void offlinePlaylistPlaysFromItsFolder();

private:
    // The prefix has to match the one given to the folder handler and to the silent route in init.
    QString served(const QString &name) const
    {
        return m_server->url(QStringLiteral("/media/") + name).toString();
    }

    QTemporaryDir m_media;
    LoadingTestSettings *m_settings = nullptr;
    localschool::SchoolServer *m_server = nullptr;
    kivqbase::RequestTransport *m_transport = nullptr;
    QTemporaryDir *m_root = nullptr;
    TestPlayer m_player;
    kivqplayer::CoursewareStorage *m_store = nullptr;
    kiv::EngineLineMediaPlayer *m_line = nullptr;
    kivqplayer::RuntimeRecords m_records;
    kivqplayer::Courseware *m_courseware = nullptr;
    CoursewareLoader *m_loader = nullptr;
};

void MediaLinksTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QString error;
    // The lengths are used later: 1.5 s is checked as the link's duration, and the 1 s file is the
    // source of the offline playlist.
    QVERIFY2(MediaFiles::tone(m_media.filePath("tone.wav"), 440, 1.5, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(m_media.filePath("tone.m4a"), 440, 1.0, &error), qPrintable(error));
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void MediaLinksTest::cleanupTestCase()
{
    kiv::MediaEngine::uninit();
}

void MediaLinksTest::init()
{
    // The settings are made first and deleted last, so they are in place for as long as the
    // objects that may read them.
    m_settings = new LoadingTestSettings(
        "[media]\nlinkTimeoutMs=" + QByteArray::number(kLinkTimeoutMs) + "\n");
    m_server = new localschool::SchoolServer;
    const auto folder = localschool::MediaFolder::handler(m_media.path(), "/media/");
    m_server->setFallback(folder);
    // This route answers for a name that is not on disk and stays silent. Other names under
    // /media/ go to the folder handler, which is how missing.wav gets a refusal instead of
    // silence.
    m_server->route("/media/silent.wav",
                    [](const localschool::RecordedRequest &) { return ScriptedReply::silence(); });
    QVERIFY(m_server->listen());
    m_transport = new kivqbase::RequestTransport(5);
    m_root = new QTemporaryDir;
    m_store = new kivqplayer::CoursewareStorage;
    QVERIFY(m_store->open(m_root->filePath("kivplayer.dat")));
    m_line = new kiv::EngineLineMediaPlayer(true);
    m_courseware = new kivqplayer::Courseware(&m_records);
    // The loader is given the folder that also holds the store, and offline coursewares are looked
    // for below it by their id.
    m_loader = new CoursewareLoader(&m_player, m_line, m_transport, m_store, m_root->path());
    m_player.m_settings.setUserId(kUser);
}

void MediaLinksTest::cleanup()
{
    // The loader goes first because it was given the line player, store and transport by pointer.
    // The courseware was built on m_records, a member that outlives it.
    delete m_loader;
    delete m_courseware;
    delete m_line;
    delete m_store;
    delete m_transport;
    delete m_server;
    delete m_root;
    delete m_settings;
}

void MediaLinksTest::linkBecomesOneStory()
{
    // A courseware held before: the link replaces it.
    QVERIFY(m_loader->load(m_courseware, "x1", "before", oneStoryXml()));
    // Created after the load above, so the first entry belongs to the link.
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    const QString link = served("tone.wav");
    // True means that the link was started; how it ended comes later through finished.
    QVERIFY(m_loader->openUrl(m_courseware, link, 500));
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finished.first(), (QList<QVariant> { 0, QString() }));
    const qint64 duration = m_line->duration();
    // The tone is 1500 ms long; the margin of 100 ms allows for what the engine measures.
    QVERIFY2(qAbs(duration - 1500) < 100, qPrintable(QString::number(duration)));
    QCOMPARE(m_courseware->storyCount(), 1);
    kivqplayer::Story *story = m_courseware->storyAt(0);
    QCOMPARE(story->pageCount(), 1);
    // Compared with the duration the player reports, not with 1500, because the story and its page
    // must match the medium exactly.
    QCOMPARE(story->duration(), duration);
    QCOMPARE(story->pageAt(0)->duration(), duration);
    QCOMPARE(story->primaryMediaCount(), 1);
    QCOMPARE(QString::fromStdString(story->primaryMediaAt(0)->content), link);
    int node = -1;
    // Asked half-way, about 750 ms in, where the controller has to be visible.
    QVERIFY(story->controllerNode(duration / 2, node).visible);
    QCOMPARE(m_courseware->info().coursewareType, 1000);
    QCOMPARE(m_courseware->id(), QStringLiteral("1"));
    QCOMPARE(m_courseware->name(), link);
    QCOMPARE(m_line->mediaStatus(), int(kiv::AbstractLineMediaPlayer::Loaded));
    // Opened at the start position it was given.
    QVERIFY2(qAbs(m_line->position() - 500) <= 50, qPrintable(QString::number(m_line->position())));
}

// The first link is answered with a refusal, the second can end only through the time limit. Both
// must give the same result.
void MediaLinksTest::failedLinks_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the host has no such medium") << "missing.wav";
    QTest::newRow("the host never answers") << "silent.wav";
}

void MediaLinksTest::failedLinks()
{
    QFETCH(QString, name);

    QVERIFY(m_loader->load(m_courseware, "x1", "before", oneStoryXml()));
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QVERIFY(m_loader->openUrl(m_courseware, served(name), 0));
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finished.first(), (QList<QVariant> { 96, QString() }));
    // Waits past the link's time limit, so that a timer still running after the failure would show
    // up as a second report.
    QVERIFY(!finished.wait(kLinkTimeoutMs + 200));
    // A failed link must also let go of the medium in the line player.
    QCOMPARE(m_line->mediaStatus(), int(kiv::AbstractLineMediaPlayer::NoMedia));
    // The courseware stays as it was.
    QCOMPARE(m_courseware->name(), QStringLiteral("before"));
}

void MediaLinksTest::cancelStopsTheMedium()
{
    QSignalSpy finished(m_loader, &CoursewareLoader::finished);
    QVERIFY(m_loader->openUrl(m_courseware, served("silent.wav"), 0));
    // Cancelling waits until the server has the request, so that it meets a link under way and not
    // one that has yet to start.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests().isEmpty(), kWaitMs);
    m_loader->cancel();
    // Checked without returning to the event loop: the medium is stopped and the report made by
    // the time cancel returns.
    QCOMPARE(m_line->mediaStatus(), int(kiv::AbstractLineMediaPlayer::NoMedia));
    // Taking the entry empties the spy, so the later checks see what comes after the cancel.
    QCOMPARE(finished.takeFirst(), (QList<QVariant> { 1, QString("Cancelled.") }));
    // The stopped link sends nothing late.
    QVERIFY(!finished.wait(kLinkTimeoutMs + 200));
    // Idle again.
    QVERIFY(m_loader->openUrl(m_courseware, served("tone.wav"), 0));
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finished.first().first().toInt(), 0);
}

void MediaLinksTest::offlinePlaylistPlaysFromItsFolder()
{
    // The folder is named by the courseware's id below the root the loader was given.
    const QString folder = QDir(m_root->path()).absoluteFilePath(kOfflineId);
    QString error;
    QVERIFY2(MediaFiles::hls(m_media.filePath("tone.m4a"), folder, 0.5, kKey, kOfflineId, &error),
             qPrintable(error));
    QFile playlistFile(folder + "/index.m3u8");
    QVERIFY(playlistFile.open(QIODevice::ReadOnly));
    const QString playlist = QString::fromUtf8(playlistFile.readAll());
    // A row with the fields the offline load needs: the story, the playlist with its key, and the
    // user it belongs to.
    const QJsonObject row { { "coursewareId", kOfflineId },
                            { "content", oneStoryXml() },
                            { "m3u8s",
                              QJsonArray { QJsonObject { { "url", "index.m3u8" },
                                                         { "resourceId", "vid-1" },
                                                         { "content", playlist },
                                                         { "key", QString::fromLatin1(kKey) } } } },
                            { "userSign", QJsonObject { { "userID", kUser } } } };
    QVERIFY(m_store->insertContent(
        kOfflineId, QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)), kUser));
    QVERIFY(m_loader->loadOffline(m_courseware, kOfflineId));
    // The folder stands in for the service's address, so the playlist's names are resolved on
    // disk.
    QCOMPARE(m_loader->m3u8ServiceUrl(), folder);

    // Both spies exist before the medium is opened, so an early error is not missed.
    QSignalSpy played(m_line, &kiv::AbstractLineMediaPlayer::finished);
    QSignalSpy failed(m_line, &kiv::AbstractLineMediaPlayer::error);
    QVERIFY(openFirstMedium(*m_courseware, m_loader->m3u8ServiceUrl(), m_line));
    m_line->play();
    QVERIFY(played.wait(kWaitMs));
    QVERIFY(failed.isEmpty());
    // The source is 1000 ms long, so a position of 900 or more shows that it played through and
    // did not stop at an early segment.
    QVERIFY2(m_line->position() >= 900, qPrintable(QString::number(m_line->position())));
    // The server is new for this test, so an empty log covers the load as well as the playing.
    QVERIFY(m_server->requests().isEmpty());
}

QTEST_GUILESS_MAIN(MediaLinksTest)
#include "tst_medialinks.moc"
