// The speaking item's MP3 conversion of a minute of recording against a bare LAME loop over the
// same file with the same settings, alternated in one run; and the longest gap between the
// item's 40 ms spinner ticks while it converts, beside the gap a conversion on the GUI thread
// leaves. Prints its figures; exits non-zero over its limits (conversion 1.1 times the loop,
// spinner gap 100 ms).
#include "benchfigures.h"

#include "exercises/exerciseitems.h"
#include "exercises/oralelementitem.h"
#include "exercises/wavfilewriter.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"
#include "stage/elementitemfactorymanager.h"
#include "stage/pagegraphicsscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtMath>

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each round times both conversions once, and only the medians are compared, so one disturbed
// round out of the five does not decide the ratio.
constexpr int kRounds = 5;
constexpr double kConversionLimit = 1.1;
constexpr double kGapLimitMs = 100;
// Drives only the comparison timer on the GUI thread; the item's spinner runs on the item's own
// timer, so changing this does not change what is measured there.
constexpr int kTickMs = 40;
// 16384 bytes are 4096 stereo frames of 16-bit samples, about 93 ms of sound.
constexpr int kChunkBytes = 16384;

// Writes 2,646,000 frames, 10,584,000 bytes of samples, as a tone that changes pitch every 4410
// frames (0.1 s): 300, 360 and so on up to 660 Hz, then 300 again. The same value goes to left and
// right, and the amplitude of 8000 stays well inside qint16. False when the file does not open or
// takes fewer bytes than given.
bool writeMinute(const QString &path)
{
    const int frames = 44100 * 60;
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        const auto value
            = qint16(8000 * qSin(2 * M_PI * (300 + (i / 4410) % 7 * 60) * i / 44100.0));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    kivqplayer::WavFileWriter writer(path, 2, 44100);
    return writer.open() && writer.write(pcm) == pcm.size();
}

// The same work with nothing around it: the encoder, the chunks, the file.
bool bareLame(const QString &wavPath, const QString &mp3Path)
{
    lame_global_flags *lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, 44100);
    lame_set_brate(lame, 16);
    lame_set_quality(lame, 2);
    // Has to follow the setters and precede the first encode call, since it turns the settings
    // into the encoder's working state.
    lame_init_params(lame);
    QFile wav(wavPath);
    QFile mp3(mp3Path);
    if (!wav.open(QIODevice::ReadOnly) || !mp3.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lame_close(lame);
        return false;
    }
    std::vector<short> pcm(kChunkBytes / 2);
    // LAME's worst case for one call, 1.25 times the samples plus 7200 bytes: 4096 * 5 / 4 + 7200
    // = 12320. The flush below reuses the buffer and needs up to 7200 of it.
    std::vector<unsigned char> out(kChunkBytes / 4 * 5 / 4 + 7200);
    while (wav.read(reinterpret_cast<char *>(pcm.data()), kChunkBytes) == kChunkBytes) {
        const int bytes = lame_encode_buffer_interleaved(lame, pcm.data(), kChunkBytes / 4,
                                                         out.data(), int(out.size()));
        mp3.write(reinterpret_cast<const char *>(out.data()), bytes);
    }
    // The encoder holds back sound between calls; without the flush the end of the MP3 would be
    // missing.
    mp3.write(reinterpret_cast<const char *>(out.data()),
              lame_encode_flush(lame, out.data(), int(out.size())));
    lame_close(lame);
    return true;
}

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Notes when each timer event reaches the object.
class TickWatch : public QObject
{
public:
    // Returns false so that the watched object still gets its event; true would swallow the tick
    // and stop what it drives. The clock must be running before the first event arrives.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ticks.push_back(clock.nsecsElapsed() / 1e6);
        return false;
    }
    // The largest distance between neighbouring ticks: 40, 80 and 700 give 620. Time before the
    // first tick or after the last is not counted, and fewer than two ticks give 0.
    double longestGap() const
    {
        double gap = 0;
        for (std::size_t i = 1; i < ticks.size(); ++i)
            gap = std::max(gap, ticks[i] - ticks[i - 1]);
        return gap;
    }
    QElapsedTimer clock;
    std::vector<double> ticks;
};

// One story with one page holding a single oralControl; its id 5 is the one main() looks up in the
// scene.
const char kPage[] = R"(<kiv><courseware versionName="1.6"><style width="1280" height="720"/>
<chapters><chapter><pages><normalPage id="1" startTime="00:00.000" endTime="00:10.000" number="1">
<slideLayers><slideLayer id="1" isBaseLayer="true" visible="true"><elements>
<oralControl id="5" index="0" autoShowResult="false"><style x="0" y="0" width="120" height="120"
rotation="0" alpha="100"/><reference><![CDATA[Blue and green]]></reference></oralControl>
</elements></slideLayer></slideLayers></normalPage></pages></chapter></chapters>
<stories><story id="1"><page ref="1" startTime="00:00.000" endTime="00:10.000"/></story></stories>
</courseware></kiv>)";

} // namespace

// Returns 2 when the setup fails, 1 when a limit is exceeded and 0 otherwise.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    QTemporaryDir folder;
    const QString wav = folder.filePath(QStringLiteral("minute.wav"));
    const QString mp3 = folder.filePath(QStringLiteral("minute.mp3"));
    if (!writeMinute(wav))
        return 2;
    std::printf("a minute of WAV: %lld bytes\n", QFile(wav).size());

    std::vector<double> item, bare;
    for (int round = 0; round < kRounds; ++round) {
        // Both write the same MP3 path, one after the other, so neither has a file or disk of its
        // own.
        bare.push_back(timedMs([&] { bareLame(wav, mp3); }));
        item.push_back(
            timedMs([&] { kivqplayer::OralElementItem::convertWavToMp3File(wav, mp3); }));
    }
    const benchfigures::Spread itemFigure = benchfigures::spread(item);
    const benchfigures::Spread bareFigure = benchfigures::spread(bare);
    const double ratio = itemFigure.median / bareFigure.median;
    std::printf("conversion %s\nbare LAME  %s\nratio %.3f (limit %.2f)\n",
                benchfigures::describe(itemFigure, "ms").c_str(),
                benchfigures::describe(bareFigure, "ms").c_str(), ratio, kConversionLimit);

    // The GUI thread converting itself: a 40 ms timer waits for it.
    TickWatch guiWatch;
    QTimer guiTicks;
    guiTicks.installEventFilter(&guiWatch);
    guiTicks.start(kTickMs);
    guiWatch.clock.start();
    // The first 120 ms let ticks arrive before the thread is blocked. The second wait is armed
    // only after the conversion returns, so the late tick that closes the gap is recorded before
    // the loop quits.
    QTimer::singleShot(3 * kTickMs, [&] {
        kivqplayer::OralElementItem::convertWavToMp3File(wav, mp3);
        QTimer::singleShot(3 * kTickMs, &app, &QCoreApplication::quit);
    });
    app.exec();
    guiTicks.stop();

    // The item converting on its worker, its spinner ticking meanwhile.
    kivqplayer::registerExerciseItems();
    // Declared before the courseware, which keeps to its address, so that it is destroyed after
    // it.
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware { &records };
    courseware.loadFromXml(QString::fromUtf8(kPage));
    courseware.setResourceTempDir(folder.path());
    kivqplayer::ElementItemFactoryManager factory;
    kivqplayer::PageGraphicsScene scene(&factory, nullptr, nullptr);
    scene.setPage(courseware.storyAt(0)->pageAt(0));
    auto *oral = dynamic_cast<kivqplayer::OralElementItem *>(scene.elementItem(1, 5, true));
    if (!oral)
        return 2;
    double itemGap = 0;
    int itemTicks = 0;
    const int converting = 2;
    for (int round = 0; round < converting; ++round) {
        // QFile::copy does not overwrite: a file already at that path stays as it is.
        QFile::copy(wav, oral->wavPath());
        TickWatch watch;
        oral->installEventFilter(&watch);
        watch.clock.start();
        oral->uploadRecordFile();
        // Waiting for events keeps this loop from spinning, and the ticks are delivered from
        // inside it.
        while (oral->isConverting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The watch lives for one round only, so the pause between rounds never counts as a gap.
        oral->removeEventFilter(&watch);
        itemGap = std::max(itemGap, watch.longestGap());
        itemTicks += int(watch.ticks.size());
    }
    std::printf("spinner's longest gap while the item converts %.1f ms over %d ticks "
                "(limit %.0f ms); on the GUI thread %.1f ms\n",
                itemGap, itemTicks, kGapLimitMs, guiWatch.longestGap());
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    // Without ticks the longest gap would be 0 and pass its limit, hence the check that some were
    // seen.
    const bool withinLimits = ratio <= kConversionLimit && itemGap <= kGapLimitMs && itemTicks > 0;
    return withinLimits ? 0 : 1;
}
