// The engine end to end on the disk audio driver: what the mixer produced is read back.
#include "capturedsilence.h"
#include "mediafiles.h"
#include "mediasource.h"
#include "pcmcapture.h"
#include "playbackengine.h"
#include "recordinglistener.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using localschool::MediaFiles;
using localschool::PcmCapture;

namespace {
// Must match the rate of the captured output: durations and pitches are computed from it, and a
// wrong rate would shift them all by the same factor.
constexpr int kRate = 48000;
// Samples above this level count as sound when the first and last audible moments are looked for.
constexpr float kLoud = 0.05f;
// Sets the length of the two short tones as well as the positions expected of them, so both change
// together.
constexpr int kShortMs = 1000;
// Long enough for the engine to look at its streams a few times: what a stream says uncalled
// for, it says by then.
const int kQuietMs = 4 * EngineSettings().tickMs;

// An end of -1 sets no end of its own, and the stream plays to the end of the medium.
MediaSource fileSource(const QString &path, qint64 startMs = 0, qint64 endMs = -1)
{
    MediaSource source;
    source.url = path;
    source.startMs = startMs;
    source.endMs = endMs;
    return source;
}

// 48 samples are one millisecond, so 33600 samples give 700.
double millis(long samples)
{
    return samples * 1000.0 / kRate;
}

// Dominant colour of an RGBA picture's centre: 0 red, 1 green, 2 blue.
int centreColour(const RecordingListener::Picture &picture)
{
    // Rows are packed, four bytes a pixel: at 64 x 48 the centre is pixel 24 * 64 + 32 = 1568, at
    // byte 6272.
    const int at = ((picture.height / 2) * picture.width + picture.width / 2) * 4;
    const auto *pixel = reinterpret_cast<const unsigned char *>(picture.rgba.constData() + at);
    return int(std::max_element(pixel, pixel + 3) - pixel);
}
} // namespace

// All tests share one engine and one capture that keeps growing. What a test hears is what was
// written since the last mark, which init() sets before each test and some tests set again to cut
// off what came before.
class PlaybackEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void twoStreamsMixBothTones();
    void speedKeepsPitch_data();
    void speedKeepsPitch();
    void endPositionEndsOnce();
    void movedEndHolds_data();
    void movedEndHolds();
    void endOfMediumEndsOnceAndPlayRestarts();
    void pauseHoldsAndResumeGoesOn();
    void seekRepositionsOutsideTolerance();
    void playWhileLoadingStartsWhenLoaded();
    void missingFileIsAnError();
    void framesShowTheColourOfTheirTime();

private:
    int openStream(RecordingListener *listener, const MediaSource &source);
    bool waitForEnd(const RecordingListener &listener, int ms = 8000);
    // Until the device has written kQuietMs of silence after the last sound since the mark.
    bool waitForSilence();
    // Until the capture holds ms of output since the mark.
    bool waitForCaptured(int ms);
    // No second end arrives.
    bool endsOnce(const RecordingListener &listener);

    QTemporaryDir m_media;
    PlaybackEngine m_engine;
    std::unique_ptr<PcmCapture> m_capture;
    // Ids opened by the current test. init() destroys them before the next one begins.
    std::vector<int> m_streams;
};

void PlaybackEngineTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QString error;
    QVERIFY2(MediaFiles::tone(m_media.filePath("440.wav"), 440, 2.0, &error), qPrintable(error));
    QVERIFY2(MediaFiles::tone(m_media.filePath("1000.mp3"), 1000, 2.0, &error), qPrintable(error));
    // For the cases that do not measure along the medium.
    QVERIFY2(MediaFiles::tone(m_media.filePath("440-short.wav"), 440, kShortMs / 1000.0, &error),
             qPrintable(error));
    QVERIFY2(MediaFiles::tone(m_media.filePath("1000-short.mp3"), 1000, kShortMs / 1000.0, &error),
             qPrintable(error));
    QVERIFY2(MediaFiles::colours(m_media.filePath("colours.mp4"), 160, 120, 3.0, false, &error),
             qPrintable(error));
    QVERIFY2(m_engine.start(&error), qPrintable(error));
    // SDL's disk driver writes its output to the file this variable names, and the capture reads
    // the same file back, so the variable must be set for the run along with the driver.
    m_capture = std::make_unique<PcmCapture>(qEnvironmentVariable("SDL_DISKAUDIOFILE"), kRate);
}

void PlaybackEngineTest::cleanupTestCase()
{
    m_engine.shutdown();
}

void PlaybackEngineTest::init()
{
    // Streams go first and the mark comes last. The other way round, a stream still playing could
    // sound after the mark and be measured as part of the new test.
    for (int id : m_streams)
        m_engine.destroyStream(id);
    m_streams.clear();
    m_capture->mark();
}

// Returns while the medium may still be loading, so a test that needs it loaded waits for that
// status itself. A failed open is logged and the id is returned all the same.
int PlaybackEngineTest::openStream(RecordingListener *listener, const MediaSource &source)
{
    const int id = m_engine.createStream(listener);
    QString error;
    if (id < 0 || !m_engine.open(id, source, &error))
        qWarning() << "open failed:" << error;
    m_streams.push_back(id);
    return id;
}

bool PlaybackEngineTest::waitForEnd(const RecordingListener &listener, int ms)
{
    // An End from an earlier run satisfies this at once, so a test that plays twice clears the
    // events in between.
    return QTest::qWaitFor([&] { return listener.has(StreamEvent::End); }, ms);
}

bool PlaybackEngineTest::waitForSilence()
{
    return waitForCapturedSilence(*m_capture, kQuietMs, kLoud, 3000);
}

bool PlaybackEngineTest::waitForCaptured(int ms)
{
    // Counts samples written, not time passed: 400 ms need 19200 of them.
    return QTest::qWaitFor(
        [&] { return long(m_capture->sinceMark().size()) >= long(ms) * kRate / 1000; }, 3000);
}

bool PlaybackEngineTest::endsOnce(const RecordingListener &listener)
{
    // The wait is meant to run out: only a second End stops it early, and that is the failure. It
    // also succeeds when no End has come at all, so it belongs after waitForEnd().
    return !QTest::qWaitFor([&] { return listener.count(StreamEvent::End) > 1; }, kQuietMs);
}

void PlaybackEngineTest::twoStreamsMixBothTones()
{
    RecordingListener low;
    RecordingListener high;
    const int a = openStream(&low, fileSource(m_media.filePath("440-short.wav")));
    const int b = openStream(&high, fileSource(m_media.filePath("1000-short.mp3")));
    QVERIFY(m_engine.play(a));
    QVERIFY(m_engine.play(b));
    QVERIFY(waitForEnd(low));
    QVERIFY(waitForEnd(high));
    // The End can come before the device has written the last of the sound, so the capture is read
    // only after silence.
    QVERIFY(waitForSilence());

    const std::vector<float> pcm = m_capture->sinceMark();
    // Both tones must hold a clear share of the mix. Neither medium contains 700 Hz, so a share
    // there would come from distortion or noise.
    QVERIFY(PcmCapture::toneShare(pcm, kRate, 440) > 0.2);
    QVERIFY(PcmCapture::toneShare(pcm, kRate, 1000) > 0.2);
    QVERIFY(PcmCapture::toneShare(pcm, kRate, 700) < 0.01);
}

void PlaybackEngineTest::speedKeepsPitch_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("normal") << 1.0;
    QTest::newRow("double") << 2.0;
    QTest::newRow("slower") << 0.75;
}

void PlaybackEngineTest::speedKeepsPitch()
{
    QFETCH(double, speed);
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("440.wav")));
    // Set before play(), so the whole medium runs at one speed and its length can simply be
    // divided by it.
    QVERIFY(m_engine.setSpeed(id, speed));
    QVERIFY(m_engine.play(id));
    QVERIFY(waitForEnd(listener));
    QVERIFY(waitForSilence());

    const std::vector<float> pcm = m_capture->sinceMark();
    const long first = PcmCapture::firstLoud(pcm, kLoud);
    const long last = PcmCapture::lastLoud(pcm, kLoud);
    // A capture without sound gives -1, which must be caught before it is used as an offset into
    // the samples below.
    QVERIFY(first >= 0);
    const double audibleMs = millis(last - first);
    // The two-second tone lasts 1000 ms at double speed and about 2667 ms at 0.75, with 150 ms
    // allowed either way.
    QVERIFY2(std::abs(audibleMs - 2000.0 / speed) < 150, qPrintable(QString::number(audibleMs)));
    const std::vector<float> middle(pcm.begin() + first, pcm.begin() + last);
    // Searched between 300 and 900 Hz in the sounding part alone. If the speed changed the pitch,
    // 440 Hz would turn up at 880 or 330, both inside this range and far outside the 10 Hz
    // allowed.
    const double pitch = PcmCapture::peakFrequency(middle, kRate, 300, 900, 5);
    QVERIFY2(std::abs(pitch - 440) <= 10, qPrintable(QString::number(pitch)));
}

void PlaybackEngineTest::endPositionEndsOnce()
{
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("440.wav"), 500, 1200));
    QVERIFY(m_engine.play(id));
    QVERIFY(waitForEnd(listener));
    QVERIFY(endsOnce(listener));
    QVERIFY(waitForSilence());

    QCOMPARE(listener.count(StreamEvent::End), 1);
    QCOMPARE(m_engine.state(id), int(MediaStream::Stopped));
    QVERIFY(std::abs(listener.lastPosition() - 1200) <= 50);
    const std::vector<float> pcm = m_capture->sinceMark();
    const double audibleMs
        = millis(PcmCapture::lastLoud(pcm, kLoud) - PcmCapture::firstLoud(pcm, kLoud));
    // From 500 to 1200 ms there are 700 ms to hear. Much more would mean that sound went on past
    // the end position.
    QVERIFY2(std::abs(audibleMs - 700) < 80, qPrintable(QString::number(audibleMs)));
}

// The end moved on a loaded medium, before playing or after it ended there, is where the
// sound stops next.
void PlaybackEngineTest::movedEndHolds_data()
{
    QTest::addColumn<qint64>("openedEnd");
    QTest::addColumn<bool>("playToOpenedEndFirst");
    QTest::addColumn<qint64>("movedEnd");
    QTest::newRow("later, before playing") << qint64(400) << false << qint64(1200);
    QTest::newRow("earlier, before playing") << qint64(-1) << false << qint64(700);
    QTest::newRow("later, after ending there") << qint64(400) << true << qint64(1000);
}

void PlaybackEngineTest::movedEndHolds()
{
    QFETCH(qint64, openedEnd);
    QFETCH(bool, playToOpenedEndFirst);
    QFETCH(qint64, movedEnd);
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("440.wav"), 0, openedEnd));
    QVERIFY(QTest::qWaitFor([&] { return m_engine.status(id) == MediaStream::Loaded; }, 3000));
    if (playToOpenedEndFirst) {
        QVERIFY(m_engine.play(id));
        QVERIFY(waitForEnd(listener));
        // Otherwise the End of this first run would satisfy the wait for the second.
        listener.events.clear();
    }
    // The new end is set before going back to the start, and the stream does not play until both
    // are done.
    QVERIFY(m_engine.setEnd(id, movedEnd));
    QVERIFY(m_engine.seek(id, 0, 0));
    // The first mark starts the search for silence afresh. The second drops that stretch, so the
    // capture then holds only the run about to begin.
    m_capture->mark();
    QVERIFY(waitForSilence()); // what the device held has played out
    m_capture->mark();
    QVERIFY(m_engine.play(id));
    QVERIFY(waitForEnd(listener));
    QVERIFY(waitForSilence());

    QVERIFY(std::abs(listener.lastPosition() - movedEnd) <= 50);
    const std::vector<float> pcm = m_capture->sinceMark();
    const double audibleMs
        = millis(PcmCapture::lastLoud(pcm, kLoud) - PcmCapture::firstLoud(pcm, kLoud));
    // Playing began at 0, so the audible length equals the end itself, 700 ms in the row "earlier,
    // before playing".
    QVERIFY2(std::abs(audibleMs - movedEnd) < 80, qPrintable(QString::number(audibleMs)));
}

void PlaybackEngineTest::endOfMediumEndsOnceAndPlayRestarts()
{
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("1000-short.mp3")));
    // Starting half a second before the end shortens the wait. The seek comes right after opening,
    // without waiting for the medium to load.
    QVERIFY(m_engine.seek(id, kShortMs - 500, 0));
    QVERIFY(m_engine.play(id));
    QVERIFY(waitForEnd(listener, 3000));
    QVERIFY(endsOnce(listener));
    QCOMPARE(listener.count(StreamEvent::End), 1);

    listener.events.clear();
    QVERIFY(m_engine.play(id));
    // The position is read only after the new run has reported one.
    QVERIFY(QTest::qWaitFor([&] { return listener.has(StreamEvent::Position); }, 2000));
    QVERIFY(m_engine.position(id) < kShortMs / 2); // from the start again, not from the end
    QVERIFY(waitForEnd(listener, 4000));
    QCOMPARE(listener.count(StreamEvent::End), 1);
}

void PlaybackEngineTest::pauseHoldsAndResumeGoesOn()
{
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("440-short.wav")));
    QVERIFY(m_engine.play(id));
    // Leaves more than half of the medium unplayed, so the pause falls well before its end.
    QVERIFY(QTest::qWaitFor([&] { return m_engine.position(id) > 400; }, 3000));
    QVERIFY(m_engine.pause(id));
    QCOMPARE(m_engine.state(id), int(MediaStream::Paused));
    const qint64 held = m_engine.position(id);
    m_capture->mark();
    QVERIFY(waitForSilence()); // what the device already holds plays out
    m_capture->mark();
    // Without new output the check for silence below would pass on an empty capture. Here 400 ms
    // are written after the pause before it is made.
    QVERIFY(waitForCaptured(400));
    // Exactly equal, with no tolerance: the position must not creep while paused, though the
    // device goes on writing.
    QCOMPARE(m_engine.position(id), held);
    QCOMPARE(PcmCapture::firstLoud(m_capture->sinceMark(), kLoud), -1L);

    QVERIFY(m_engine.resume(id));
    QVERIFY(waitForEnd(listener));
    // The whole medium was heard once: what was before the pause is not repeated.
    QVERIFY(listener.lastPosition() >= kShortMs - 50);
    QCOMPARE(listener.count(StreamEvent::End), 1);
}

void PlaybackEngineTest::seekRepositionsOutsideTolerance()
{
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("440.wav")));
    QVERIFY(QTest::qWaitFor([&] { return m_engine.status(id) == MediaStream::Loaded; }, 3000));
    QVERIFY(m_engine.seek(id, 800, 0));
    QCOMPARE(m_engine.position(id), qint64(800));
    // 804 is 4 ms from 800, so the call succeeds and moves nothing. 806 in the next seek is 6 ms
    // away, more than the 5 allowed, and moves.
    QVERIFY(m_engine.seek(id, 804, 5)); // within tolerance: stays
    QCOMPARE(m_engine.position(id), qint64(800));
    QVERIFY(m_engine.seek(id, 806, 5));
    QCOMPARE(m_engine.position(id), qint64(806));

    QVERIFY(m_engine.play(id));
    QVERIFY(m_engine.seek(id, 1500, 5));
    // Positions reported before the seek are below 1500 and would fail the loop, so they are
    // dropped first.
    listener.events.clear();
    QVERIFY(waitForEnd(listener));
    for (const StreamEvent &event : listener.events) {
        if (event.kind == StreamEvent::Position)
            QVERIFY2(event.ms >= 1500, qPrintable(QString::number(event.ms)));
    }
    const std::vector<float> pcm = m_capture->sinceMark();
    const double audibleMs
        = millis(PcmCapture::lastLoud(pcm, kLoud) - PcmCapture::firstLoud(pcm, kLoud));
    // 500 ms remain after 1500 in a medium of two seconds. The bound leaves 150 ms for what
    // sounded before the seek took hold.
    QVERIFY2(audibleMs < 650, qPrintable(QString::number(audibleMs)));
}

void PlaybackEngineTest::playWhileLoadingStartsWhenLoaded()
{
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("1000.mp3")));
    // open() returns with loading under way, so the play() below comes early and has to be
    // remembered until the medium is ready.
    QCOMPARE(m_engine.status(id), int(MediaStream::Loading));
    QVERIFY(m_engine.play(id));
    QVERIFY(QTest::qWaitFor([&] { return listener.has(StreamEvent::BeginToPlay); }, 3000));
    QVERIFY(listener.has(StreamEvent::Status, MediaStream::Loaded));
    QVERIFY(listener.has(StreamEvent::State, MediaStream::Playing));
    QVERIFY(!listener.has(StreamEvent::Error));
}

void PlaybackEngineTest::missingFileIsAnError()
{
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("none.wav")));
    QVERIFY(QTest::qWaitFor([&] { return listener.has(StreamEvent::Error); }, 3000));
    // The error must also be the last event so far, with its value giving the reason.
    QCOMPARE(listener.events.back().value, int(MediaStream::PrepareFailed));
    QVERIFY(!listener.has(StreamEvent::Status, MediaStream::Loaded));
    // A stream that failed to load refuses to play.
    QVERIFY(!m_engine.play(id));
}

void PlaybackEngineTest::framesShowTheColourOfTheirTime()
{
    RecordingListener listener;
    const int id = openStream(&listener, fileSource(m_media.filePath("colours.mp4")));
    QVERIFY(m_engine.setVideoSize(id, 64, 48));
    QVERIFY(m_engine.play(id));
    QVERIFY(waitForEnd(listener));
    QVERIFY(listener.pictures.size() > 30);
    int checked = 0;
    for (const auto &picture : listener.pictures) {
        QCOMPARE(picture.width, 64);
        QCOMPARE(picture.height, 48);
        QCOMPARE(picture.rgba.size(), 64 * 48 * 4);
        // A picture at 2450 ms is 450 ms into its second and is compared with 2450 / 1000 = 2,
        // blue. One at 2050 ms is too near the change and is skipped.
        const int withinSecond = int(picture.ptsMs % 1000);
        if (withinSecond < 100 || withinSecond > 900)
            continue; // the encoder blends the frames around a change
        QCOMPARE(centreColour(picture), int(picture.ptsMs / 1000) % 3);
        ++checked;
    }
    // Makes sure that enough pictures were compared, since the loop would also pass if it had
    // skipped them all.
    QVERIFY(checked > 20);

    // A seek while paused shows the picture of the new place at once.
    listener.pictures.clear();
    QVERIFY(m_engine.seek(id, 2500, 0));
    QVERIFY(QTest::qWaitFor([&] { return !listener.pictures.empty(); }, 2000));
    // A picture may lie up to 100 ms before the place asked for. At 2400 ms it is still well
    // inside the third second, so blue is certain.
    QVERIFY(listener.pictures.front().ptsMs >= 2400);
    QCOMPARE(centreColour(listener.pictures.front()), 2);
}

QTEST_GUILESS_MAIN(PlaybackEngineTest)
#include "tst_playbackengine.moc"
