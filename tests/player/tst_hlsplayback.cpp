// HLS through the engine: playlists in memory with a supplied key and course id, from an
// offline folder or the local school service, and what goes wrong on the network.
#include "mediafiles.h"
#include "mediafolder.h"
#include "mediasource.h"
#include "pcmcapture.h"
#include "playbackengine.h"
#include "recordinglistener.h"
#include "schoolserver.h"
#include "selfsignedcertificate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using localschool::MediaFiles;
using localschool::MediaFolder;
using localschool::PcmCapture;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {
constexpr int kRate = 48000;
const QByteArray kKey = "00112233445566778899aabbccddeeff";
const QString kCourse = QStringLiteral("course-42");
constexpr int kToneMs = 1000;

EngineSettings shortTimeOut()
{
    EngineSettings settings;
    settings.stream.ioTimeoutMs = 4000;
    return settings;
}
} // namespace

class HlsPlaybackTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void playsToTheEnd_data();
    void playsToTheEnd();
    void wrongKeyIsAnError_data();
    void wrongKeyIsAnError();
    void hostilePlaylistsFailClearly_data();
    void hostilePlaylistsFailClearly();
    void stalledServerBuffersThenFails();
    void slowServerBuffersThenPlaysOn();
    void tooLongUrlIsRefused();
    void untrustedCertificateIsRefused();
    void shutdownDoesNotWaitForTheNetwork();

private:
    QByteArray playlist(const QString &folder) const;
    QString media(const QString &path) const { return m_media.filePath(path); }

    QTemporaryDir m_media;
    SchoolServer m_server;
    PlaybackEngine m_engine { shortTimeOut() };
    std::unique_ptr<PcmCapture> m_capture;
};

void HlsPlaybackTest::initTestCase()
{
    QString error;
    QVERIFY2(MediaFiles::tone(media("tone.m4a"), 440, kToneMs / 1000.0, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(media("long.mp3"), 440, 5.0, &error), qPrintable(error));
    QVERIFY2(MediaFiles::hls(media("tone.m4a"), media("plain"), 0.5, {}, {}, &error),
             qPrintable(error));
    QVERIFY2(MediaFiles::hls(media("tone.m4a"), media("sealed"), 0.5, kKey, kCourse, &error),
             qPrintable(error));
    QVERIFY2(MediaFiles::hls(media("tone.m4a"), media("sealed-no-course"), 0.5, kKey, {}, &error),
             qPrintable(error));
    // A local copy with its key beside it, and the same key and first segment outside it. The
    // key takes a media name: the library opens no local file of another.
    QVERIFY2(MediaFiles::hls(media("tone.m4a"), media("local"), 0.5, kKey, {}, &error),
             qPrintable(error));
    QVERIFY(QDir().mkpath(media("outside")));
    for (const QString &folder : { QStringLiteral("local"), QStringLiteral("outside") }) {
        QFile key(media(folder + "/key.mp4"));
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(QByteArray::fromHex(kKey));
    }
    QVERIFY(QFile::copy(media("local/segment000.ts"), media("outside/segment000.ts")));
    // A master playlist listing itself, one listing more variants than allowed, and one whose
    // two variants are too large together.
    m_server.route("/self.m3u8", [](const auto &) {
        return ScriptedReply::text("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nself.m3u8\n");
    });
    QByteArray many = "#EXTM3U\n";
    for (int i = 0; i < 100; ++i)
        many += "#EXT-X-STREAM-INF:BANDWIDTH=1\nmedia/plain/index.m3u8\n";
    m_server.route("/many.m3u8", [many](const auto &) { return ScriptedReply::text(many); });
    m_server.route("/large.m3u8", [](const auto &) {
        return ScriptedReply::text("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nlarge-variant.m3u8\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=1\nlarge-variant.m3u8\n");
    });
    m_server.route("/large-variant.m3u8", [](const auto &) {
        return ScriptedReply::text("#EXTM3U\n" + QByteArray(3 << 20, '#'));
    });
    m_server.setFallback(MediaFolder::handler(m_media.path(), "/media/"));
    QVERIFY(m_server.listen());
    QVERIFY2(m_engine.start(&error), qPrintable(error));
    m_capture = std::make_unique<PcmCapture>(qEnvironmentVariable("SDL_DISKAUDIOFILE"), kRate);
}

void HlsPlaybackTest::init()
{
    m_capture->mark();
}

QByteArray HlsPlaybackTest::playlist(const QString &folder) const
{
    QFile file(media(folder + "/index.m3u8"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void HlsPlaybackTest::playsToTheEnd_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("course");
    QTest::addColumn<QByteArray>("key");

    QTest::newRow("memory, offline folder")
        << QString() << playlist("sealed") << media("sealed") << kCourse << kKey;
    QTest::newRow("memory, playlist first")
        << QString::fromUtf8(playlist("sealed")) << QByteArray("index.m3u8") << media("sealed")
        << kCourse << kKey;
    QTest::newRow("memory, service URL")
        << QStringLiteral("/media/sealed/index.m3u8") << playlist("sealed")
        << m_server.url("/").toString() << kCourse << kKey;
    QTest::newRow("memory, no course id")
        << QString() << playlist("sealed-no-course")
        << m_server.url("/media/sealed-no-course/").toString() << QString() << kKey;
    QTest::newRow("by URL with key")
        << m_server.url("/media/sealed/index.m3u8").toString() << QByteArray() << QString()
        << kCourse << QByteArray::fromHex(kKey).toBase64();
    QTest::newRow("plain by URL") << m_server.url("/media/plain/index.m3u8").toString()
                                  << QByteArray() << QString() << QString() << QByteArray();
    QTest::newRow("URL of 1500 bytes")
        << m_server.url("/media/long.mp3?pad=" + QString(1500, QLatin1Char('x'))).toString()
        << QByteArray() << QString() << QString() << QByteArray();
}

void HlsPlaybackTest::playsToTheEnd()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, base);
    QFETCH(QString, course);
    QFETCH(QByteArray, key);
    MediaSource source = MediaSource::fromTexts(first, second);
    source.baseUrl = base;
    source.courseId = course;
    source.key = key;
    const bool isLong = source.url.size() > 1024;
    if (isLong)
        source.endMs = 1500;

    RecordingListener listener;
    const int id = m_engine.createStream(&listener);
    QString error;
    QVERIFY2(m_engine.open(id, source, &error), qPrintable(error));
    QVERIFY(m_engine.play(id));
    const bool ended = QTest::qWaitFor(
        [&] { return listener.has(StreamEvent::End) || listener.has(StreamEvent::Error); }, 8000);
    m_engine.destroyStream(id);
    QVERIFY(ended);
    for (const StreamEvent &event : listener.events) {
        if (event.kind == StreamEvent::Error)
            QFAIL(qPrintable(event.message));
    }
    const std::vector<float> pcm = m_capture->sinceMark();
    QVERIFY(PcmCapture::toneShare(pcm, kRate, 440) > 0.3);
    const double audibleMs
        = (PcmCapture::lastLoud(pcm, 0.05f) - PcmCapture::firstLoud(pcm, 0.05f)) * 1000.0 / kRate;
    QVERIFY2(std::abs(audibleMs - (isLong ? 1500 : kToneMs)) < 200,
             qPrintable(QString::number(audibleMs)));
}

void HlsPlaybackTest::wrongKeyIsAnError_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("wrong key") << kCourse << QByteArray("ffeeddccbbaa99887766554433221100");
    QTest::newRow("wrong course id") << QStringLiteral("course-43") << kKey;
    QTest::newRow("no course id") << QString() << kKey;
}

void HlsPlaybackTest::wrongKeyIsAnError()
{
    QFETCH(QString, course);
    QFETCH(QByteArray, key);
    MediaSource source = MediaSource::fromTexts(QString(), playlist("sealed"));
    source.baseUrl = m_server.url("/media/sealed/").toString();
    source.courseId = course;
    source.key = key;

    RecordingListener listener;
    const int id = m_engine.createStream(&listener);
    QString error;
    QVERIFY2(m_engine.open(id, source, &error), qPrintable(error));
    QVERIFY(m_engine.play(id));
    const bool failed = QTest::qWaitFor([&] { return listener.has(StreamEvent::Error); }, 6000);
    m_engine.destroyStream(id);
    QVERIFY(failed);
    QVERIFY(!listener.has(StreamEvent::End));
    QCOMPARE(PcmCapture::firstLoud(m_capture->sinceMark(), 0.05f), -1L);
}

void HlsPlaybackTest::hostilePlaylistsFailClearly_data()
{
    QTest::addColumn<QString>("url"); // empty: the local copy's playlist, edited
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<int>("requests"); // at most, -1: not counted

    const QByteArray key = "URI=\"key.bin\"";
    const QByteArray outside = QDir(media("outside")).absolutePath().toUtf8();
    // The edits that the rows below make would play from these files.
    QTest::newRow("key beside the local copy")
        << QString() << key << QByteArray("URI=\"key.mp4\"") << true << -1;
    QTest::newRow("key as a file URL outside the folder")
        << QString() << key << "URI=\"file://" + outside + "/key.mp4\"" << false << -1;
    // The library reads an unquoted value too, where no rewrite sees it.
    QTest::newRow("key unquoted outside the folder")
        << QString() << key << "URI=" + outside + "/key.mp4" << false << -1;
    QTest::newRow("segment as a file URL outside the folder")
        << QString() << QByteArray("\nsegment000.ts") << "\nfile://" + outside + "/segment000.ts"
        << false << -1;
    QTest::newRow("master listing itself")
        << m_server.url("/self.m3u8").toString() << QByteArray() << QByteArray() << false << 2;
    QTest::newRow("master listing 100 variants")
        << m_server.url("/many.m3u8").toString() << QByteArray() << QByteArray() << false << 1;
    QTest::newRow("variants too large together")
        << m_server.url("/large.m3u8").toString() << QByteArray() << QByteArray() << false << 3;
}

// Each ends with the stream alive and an error, and nothing read that the rows keep out.
void HlsPlaybackTest::hostilePlaylistsFailClearly()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, plays);
    QFETCH(int, requests);

    MediaSource source;
    if (url.isEmpty()) {
        source.playlist = playlist("local");
        QVERIFY(source.playlist.contains(from));
        source.playlist.replace(from, to);
        source.baseUrl = media("local");
    } else {
        source.url = url;
    }
    const int before = m_server.requests().size();
    RecordingListener listener;
    const int id = m_engine.createStream(&listener);
    QString error;
    const bool opened = m_engine.open(id, source, &error);
    // The stream loads on its own thread and may have failed by the time it is asked to play,
    // which it then refuses; its error says why.
    const bool played = opened && m_engine.play(id);
    const bool ended = !opened
        || QTest::qWaitFor(
            [&] { return listener.has(StreamEvent::End) || listener.has(StreamEvent::Error); },
            8000);
    m_engine.destroyStream(id);
    QVERIFY(ended);
    // A play refused is the stream's failure.
    QVERIFY(!opened || played || listener.has(StreamEvent::Error));
    QCOMPARE(played && listener.has(StreamEvent::End) && !listener.has(StreamEvent::Error), plays);
    QCOMPARE(PcmCapture::firstLoud(m_capture->sinceMark(), 0.05f) >= 0, plays);
    if (requests >= 0)
        QVERIFY(m_server.requests().size() - before <= requests);
}

void HlsPlaybackTest::stalledServerBuffersThenFails()
{
    QFile file(media("long.mp3"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    ScriptedReply stalled;
    stalled.body = file.readAll();
    stalled.cutAfter = stalled.body.size() / 2; // half of the sound, then nothing
    m_server.route("/stalled.mp3", [stalled](const auto &) { return stalled; });

    MediaSource source;
    source.url = m_server.url("/stalled.mp3").toString();
    RecordingListener listener;
    const int id = m_engine.createStream(&listener);
    QString error;
    QVERIFY2(m_engine.open(id, source, &error), qPrintable(error));
    QVERIFY(m_engine.play(id));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QTest::qWaitFor([&] { return listener.has(StreamEvent::Error); }, 12000));
    m_engine.destroyStream(id);
    QVERIFY(clock.elapsed() < 9000);

    std::vector<int> order;
    for (const StreamEvent &event : listener.events) {
        if (event.kind == StreamEvent::Status && event.value == MediaStream::Buffering)
            order.push_back(1);
        if (event.kind == StreamEvent::Error) {
            QCOMPARE(event.value, int(MediaStream::PlaybackFailed));
            order.push_back(2);
        }
    }
    QCOMPARE(order, (std::vector<int> { 1, 2 }));
}

void HlsPlaybackTest::slowServerBuffersThenPlaysOn()
{
    QFile file(media("long.mp3"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    ScriptedReply slow;
    slow.body = file.readAll();
    slow.pauseAfter = slow.body.size() / 3; // over a second of sound, then a pause
    slow.pauseMs = 2500;
    m_server.route("/slow.mp3", [slow](const auto &) { return slow; });

    MediaSource source;
    source.url = m_server.url("/slow.mp3").toString();
    RecordingListener listener;
    const int id = m_engine.createStream(&listener);
    QString error;
    QVERIFY2(m_engine.open(id, source, &error), qPrintable(error));
    QVERIFY(m_engine.play(id));
    const bool ended = QTest::qWaitFor([&] { return listener.has(StreamEvent::End); }, 15000);
    m_engine.destroyStream(id);
    QVERIFY(ended);
    QVERIFY(!listener.has(StreamEvent::Error));

    std::vector<int> statuses;
    for (const StreamEvent &event : listener.events) {
        if (event.kind == StreamEvent::Status)
            statuses.push_back(event.value);
    }
    QCOMPARE(statuses,
             (std::vector<int> { MediaStream::Loading, MediaStream::Loaded, MediaStream::Buffering,
                                 MediaStream::Buffered }));
    QVERIFY(listener.lastPosition() >= 4900); // nothing was skipped over the pause
}

void HlsPlaybackTest::tooLongUrlIsRefused()
{
    MediaSource source;
    source.url = m_server.url("/media/long.mp3?pad=" + QString(4100, QLatin1Char('x'))).toString();
    RecordingListener listener;
    const int id = m_engine.createStream(&listener);
    QString error;
    QVERIFY(!m_engine.open(id, source, &error));
    QVERIFY2(error.contains("longer than"), qPrintable(error));
    m_engine.destroyStream(id);
}

void HlsPlaybackTest::untrustedCertificateIsRefused()
{
    localschool::SelfSignedCertificate made;
    QString error;
    QVERIFY2(made.make(&error), qPrintable(error));
    localschool::SchoolServer server;
    QVERIFY(server.listenTls(made.certificate, made.key));
    MediaSource source;
    source.url = server.url(QStringLiteral("/media/tone.m4a")).toString();
    RecordingListener listener;
    const int id = m_engine.createStream(&listener);
    QVERIFY2(m_engine.open(id, source, &error), qPrintable(error));
    const bool failed = QTest::qWaitFor([&] { return listener.has(StreamEvent::Error); }, 5000);
    m_engine.destroyStream(id);
    QVERIFY(failed);
    QVERIFY(server.requests().isEmpty()); // the client gave up in the handshake
}

void HlsPlaybackTest::shutdownDoesNotWaitForTheNetwork()
{
    m_server.route("/silent.m3u8", [](const auto &) { return ScriptedReply::silence(); });
    EngineSettings patient;
    patient.stream.ioTimeoutMs = 60000;
    m_engine.shutdown(); // one device at a time on the disk driver
    PlaybackEngine engine(patient);
    QString error;
    QVERIFY2(engine.start(&error), qPrintable(error));
    RecordingListener listener;
    MediaSource source;
    source.url = m_server.url("/silent.m3u8").toString();
    for (int i = 0; i < 3; ++i)
        QVERIFY(engine.open(engine.createStream(&listener), source, &error));
    QVERIFY(QTest::qWaitFor([&] { return m_server.requests().size() >= 3; }, 3000));
    QElapsedTimer clock;
    clock.start();
    engine.shutdown();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(HlsPlaybackTest)
#include "tst_hlsplayback.moc"
