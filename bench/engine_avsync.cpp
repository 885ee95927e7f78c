// Audio/video offset on the flash-and-beep clip at speeds 1.0, 1.5 and 2.0 and after ten
// seeks. A picture's offset is its time minus the audio clock when it reaches the GUI thread
// (positive: early). The baseline is the clip itself: each flash against its beep's onset,
// read back with FFmpeg's own decoders.
#include "engine_benchkit.h"
#include "mediafiles.h"
#include "mediasource.h"
#include "playbackengine.h"

#include <QProcess>
#include <QTemporaryDir>

#include <random>

namespace {
constexpr double kSeconds = 12;

struct Share
{
    double within = 0;
    double p50 = 0;
};

Share judge(const std::vector<double> &offsets)
{
    const auto good = std::count_if(offsets.begin(), offsets.end(),
                                    [](double o) { return o <= 45 && o >= -125; });
    return { offsets.empty() ? 0 : 100.0 * good / offsets.size(),
             enginebench::percentile(offsets, 0.5) };
}

// The beep onsets in the clip's audio (ms), from the raw PCM ffmpeg decodes.
std::vector<double> beepOnsets(const QString &clip)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 { "-loglevel", "error", "-i", clip, "-map", "0:a", "-ac", "1", "-ar", "48000",
                   "-f", "f32le", "-" });
    ffmpeg.waitForFinished(60000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const auto *samples = reinterpret_cast<const float *>(bytes.constData());
    const long count = long(bytes.size() / 4);
    std::vector<double> onsets;
    long quietSince = -48000;
    for (long i = 0; i < count; ++i) {
        if (std::fabs(samples[i]) > 0.1f) {
            if (i - quietSince > 4800)
                onsets.push_back(i / 48.0);
            quietSince = i;
        }
    }
    return onsets;
}

std::vector<double> run(PlaybackEngine &engine, const QString &clip, double speed, int seeks)
{
    std::vector<double> offsets;
    enginebench::Listener listener;
    int id = -1;
    listener.onPicture = [&](int64_t ptsMs) {
        if (engine.state(id) == MediaStream::Playing)
            offsets.push_back(double(ptsMs - engine.position(id)));
    };
    id = engine.createStream(&listener);
    MediaSource source;
    source.url = clip;
    QString error;
    engine.open(id, source, &error);
    engine.setSpeed(id, speed);
    engine.play(id);
    std::mt19937 random(7);
    for (int i = 0; i < seeks; ++i) {
        enginebench::waitUntil([] { return false; }, 700);
        engine.seek(id, int64_t(random() % 9000), 0);
    }
    enginebench::waitUntil([&] { return listener.ended || listener.failed; },
                           int(kSeconds * 1000 / speed) + 5000);
    engine.destroyStream(id);
    return offsets;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString clip = folder.filePath("flash.mp4");
    QString error;
    if (!localschool::MediaFiles::flashAndBeep(clip, 320, 240, 30, kSeconds, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> clipOffsets;
    const std::vector<double> onsets = beepOnsets(clip);
    for (size_t i = 0; i < onsets.size(); ++i)
        clipOffsets.push_back(double(i) * 1000.0 - onsets[i]); // flashes stand on whole seconds
    const Share baseline = judge(clipOffsets);
    std::printf("baseline, the clip's own flashes against its beeps: %.1f %% within, median "
                "%.1f ms\n",
                baseline.within, baseline.p50);

    PlaybackEngine engine;
    if (!engine.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    struct Case
    {
        const char *name;
        double speed;
        int seeks;
    };
    for (const Case &c : { Case { "speed 1.0", 1.0, 0 }, Case { "speed 1.5", 1.5, 0 },
                           Case { "speed 2.0", 2.0, 0 }, Case { "ten seeks", 1.0, 10 } }) {
        const std::vector<double> offsets = run(engine, clip, c.speed, c.seeks);
        const Share share = judge(offsets);
        std::printf("%s: %zu pictures, %.1f %% within 45 ms early and 125 ms late, median "
                    "%.1f ms: %s\n",
                    c.name, offsets.size(), share.within, share.p50,
                    share.within >= 95 ? "within" : "OVER");
    }
    return 0;
}
