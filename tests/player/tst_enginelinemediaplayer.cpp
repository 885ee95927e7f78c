// The main media line: its back player preloads the next medium, so that the line switches to
// it without loading it again and without a gap that can be heard.
#include "capturedsilence.h"
#include "enginelinemediaplayer.h"
#include "enginemediaplayer.h"
#include "mediaengine.h"
#include "mediafiles.h"
#include "mediafolder.h"
#include "pcmcapture.h"
#include "playbackengine.h"
#include "playersignals.h"
#include "playlistorders.h"
#include "schoolserver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kiv::EngineLineMediaPlayer;
using localschool::MediaFiles;
using localschool::PcmCapture;

namespace {
constexpr int kRate = 48000;
constexpr int kWaitMs = 8000;
constexpr int kLoadDelayMs = 400; // each reply of the media host
constexpr float kQuiet = 0.01f; // what is below is silence

// The longest run of silence between the first and the last sound, in milliseconds.
double longestGapMs(const std::vector<float> &pcm)
{
    const long first = PcmCapture::firstLoud(pcm, kQuiet);
    const long last = PcmCapture::lastLoud(pcm, kQuiet);
    long longest = 0;
    long run = 0;
    for (long i = first; first >= 0 && i <= last; ++i) {
        run = std::abs(pcm[size_t(i)]) < kQuiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest * 1000.0 / kRate;
}
} // namespace

class EngineLineMediaPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void nextSliceFollowsWithoutAGap_data();
    void nextSliceFollowsWithoutAGap();
    void switchIsReportedLikeAReopen();
    void withoutBackPlayerNothingIsPreloaded();
    void lineSpeaksForItsInnerPlayers();
    void sameMediumIsRepositionedWithItsNewEnd();
    void playsAPlaylistInEitherOrder_data();
    void playsAPlaylistInEitherOrder();

private:
    QString media(const QString &name) const { return m_media.filePath(name); }
    QString served(const QString &name) const
    {
        return m_server.url(QStringLiteral("/media/") + name).toString();
    }
    int requestsFor(const QString &name) const;

    QTemporaryDir m_media;
    localschool::SchoolServer m_server;
    std::unique_ptr<PcmCapture> m_capture;
};

void EngineLineMediaPlayerTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QString error;
    QVERIFY2(MediaFiles::tone(media("first.wav"), 440, 1.5, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(media("second.wav"), 880, 1.0, &error), qPrintable(error));
    QVERIFY2(playlistorders::makeCopies(m_media.path(), &error), qPrintable(error));
    const auto folder = localschool::MediaFolder::handler(m_media.path(), "/media/");
    // A slow host of the slices: a slice loaded when it is needed is late.
    m_server.setFallback([folder](const localschool::RecordedRequest &request) {
        localschool::ScriptedReply reply = folder(request);
        if (request.path.endsWith(".wav"))
            reply.delayMs = kLoadDelayMs;
        return reply;
    });
    QVERIFY(m_server.listen());
    QVERIFY(kiv::MediaEngine::init(QString()));
    m_capture = std::make_unique<PcmCapture>(qEnvironmentVariable("SDL_DISKAUDIOFILE"), kRate);
}

void EngineLineMediaPlayerTest::cleanupTestCase()
{
    kiv::MediaEngine::uninit();
}

void EngineLineMediaPlayerTest::init()
{
    m_server.clearRequests();
}

int EngineLineMediaPlayerTest::requestsFor(const QString &name) const
{
    int count = 0;
    for (const auto &request : m_server.requests())
        count += request.path.endsWith(name.toUtf8());
    return count;
}

void EngineLineMediaPlayerTest::nextSliceFollowsWithoutAGap_data()
{
    QTest::addColumn<bool>("withBackPlayer");
    QTest::newRow("preloaded by the back player") << true;
    QTest::newRow("loaded when needed") << false; // shows that a late medium is a gap
}

// Plays two slices the way a story's media do: the next one is preloaded while the first
// plays and opened when the first has finished.
void EngineLineMediaPlayerTest::nextSliceFollowsWithoutAGap()
{
    QFETCH(bool, withBackPlayer);
    EngineLineMediaPlayer line(withBackPlayer);
    int requestsAtSwitch = -1;
    connect(&line, &EngineLineMediaPlayer::finished, this, [&] {
        if (requestsAtSwitch >= 0)
            return;
        requestsAtSwitch = requestsFor("second.wav");
        QVERIFY(line.open(served("second.wav"), QString(), QByteArray(), 0, -1, 100));
        line.play();
    });
    m_capture->mark();
    QVERIFY(line.open(media("first.wav"), QString(), QByteArray(), 0, -1, 20));
    line.play();
    line.preloadMedia(served("second.wav"), QString(), QByteArray(), 0);
    QVERIFY(QTest::qWaitFor([&] { return requestsAtSwitch >= 0; }, kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return line.isStopped() && line.position() > 900; }, kWaitMs));
    QVERIFY(waitForCapturedSilence(*m_capture, 100, kQuiet, kWaitMs));

    const std::vector<float> pcm = m_capture->sinceMark();
    // Each tone sounds over part of the capture only.
    QVERIFY(PcmCapture::toneShare(pcm, kRate, 440) > 0.1);
    QVERIFY(PcmCapture::toneShare(pcm, kRate, 880) > 0.1);
    const double gap = longestGapMs(pcm);
    qInfo("longest silence between the slices: %.1f ms", gap);
    if (withBackPlayer) {
        QVERIFY2(gap < 200, qPrintable(QString::number(gap)));
        QVERIFY(requestsAtSwitch > 0); // the second medium was read before it was needed
    } else {
        QVERIFY2(gap > kLoadDelayMs * 0.75, qPrintable(QString::number(gap)));
        QCOMPARE(requestsAtSwitch, 0);
    }
}

void EngineLineMediaPlayerTest::switchIsReportedLikeAReopen()
{
    PlaybackEngine *engine = kiv::MediaEngine::engine();
    EngineLineMediaPlayer line(true);
    PlayerSignals heard(&line);
    QVERIFY(line.open(media("first.wav"), QString(), QByteArray(), 0, -1, 20));
    line.play();
    QVERIFY(QTest::qWaitFor([&] { return heard.saw("begin"); }, kWaitMs));

    heard.clear();
    line.preloadMedia(media("second.wav"), QString(), QByteArray(), 300);
    QCOMPARE(engine->streamCount(), 2);
    // The back player, the line's own, loads and keeps quiet about it.
    const auto inner = line.findChildren<kiv::EngineMediaPlayer *>();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return std::any_of(inner.begin(), inner.end(), [&](kiv::EngineMediaPlayer *player) {
                return player->holdsMedium(media("second.wav"), QString(), QByteArray())
                    && player->mediaStatus() == 2;
            });
        },
        kWaitMs));
    QCOMPARE(heard.log, QStringList());
    QVERIFY(line.isPlaying());

    QVERIFY(line.open(media("second.wav"), QString(), QByteArray(), 300, -1, 100));
    QCOMPARE(heard.log, (QStringList { "status 0", "state 2", "end play", "status 2" }));
    QCOMPARE(engine->streamCount(), 1);
    QCOMPARE(line.duration(), qint64(1000));
    QCOMPARE(line.position(), qint64(300));
    heard.clear();
    line.play();
    QVERIFY(QTest::qWaitFor([&] { return heard.saw("finished"); }, kWaitMs));
    QCOMPARE(heard.log, (QStringList { "state 0", "begin", "state 2", "end play", "finished" }));
}

void EngineLineMediaPlayerTest::withoutBackPlayerNothingIsPreloaded()
{
    EngineLineMediaPlayer line(false);
    QVERIFY(line.open(media("first.wav"), QString(), QByteArray(), 0, -1, 20));
    line.preloadMedia(media("second.wav"), QString(), QByteArray(), 0);
    QCOMPARE(kiv::MediaEngine::engine()->streamCount(), 1);
}

// Other players hear of the line, not of the players inside it.
void EngineLineMediaPlayerTest::lineSpeaksForItsInnerPlayers()
{
    EngineLineMediaPlayer line(true);
    kiv::EngineMediaPlayer sound;
    PlayerSignals lineHeard(&line);
    PlayerSignals soundHeard(&sound);
    QVERIFY(sound.open(media("second.wav"), QString(), QByteArray(), 0, -1, 5));
    sound.play();
    QVERIFY(QTest::qWaitFor([&] { return sound.isPlaying(); }, kWaitMs));
    QVERIFY(line.open(media("first.wav"), QString(), QByteArray(), 0, -1, 20));
    line.preloadMedia(media("second.wav"), QString(), QByteArray(), 0);
    line.play();
    QVERIFY(QTest::qWaitFor([&] { return line.isPlaying(); }, kWaitMs));
    QCOMPARE(soundHeard.log.count("other"), 1);
    QVERIFY(!lineHeard.saw("other"));

    line.notifyOtherBeginToPlay();
    QCOMPARE(soundHeard.log.count("other"), 2);
    QVERIFY(!lineHeard.saw("other"));
}

void EngineLineMediaPlayerTest::sameMediumIsRepositionedWithItsNewEnd()
{
    EngineLineMediaPlayer line(true);
    PlayerSignals heard(&line);
    QVERIFY(line.open(media("first.wav"), QString(), QByteArray(), 0, 400, 20));
    QVERIFY(QTest::qWaitFor([&] { return line.mediaStatus() == 2; }, kWaitMs));
    heard.clear();
    QVERIFY(line.open(media("first.wav"), QString(), QByteArray(), 500, 900, 20));
    QCOMPARE(line.endTime(), qint64(900));
    QCOMPARE(line.position(), qint64(500));
    line.play();
    QVERIFY(QTest::qWaitFor([&] { return heard.saw("finished"); }, kWaitMs));
    QVERIFY(!heard.saw("status 1")); // not loaded again
    QVERIFY2(std::abs(heard.positions.last() - 900) <= 50,
             qPrintable(QString::number(heard.positions.last())));
}

void EngineLineMediaPlayerTest::playsAPlaylistInEitherOrder_data()
{
    playlistorders::addRows(m_media.path(), served(QString()));
}

// A story's slice hands over the playlist itself, its key and the course id, in the order of
// its caller; the playlist's entries are found under the line's service URL, in the offline
// folder or at their own web addresses.
void EngineLineMediaPlayerTest::playsAPlaylistInEitherOrder()
{
    EngineLineMediaPlayer line(true);
    playlistorders::playToTheEnd(line, m_server, kWaitMs);
}

QTEST_GUILESS_MAIN(EngineLineMediaPlayerTest)
#include "tst_enginelinemediaplayer.moc"
