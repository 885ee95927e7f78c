// Baseline: the clip itself, its flashes against its beep onsets in the PCM that ffmpeg decodes
// from it, found by the same onset search (what a player that keeps the clip's own timing shows).
//
// Picture against sound at the output, on one clock: the white flashes of a generated 60 s
// clip as their pictures reach the GUI thread, against the onsets of their beeps in the PCM
// that SDL's disk driver wrote, both on the steady clock. Cases: speeds 1.0, 1.5 and 2.0 over
// the whole clip, and speed 1.0 with a seek every 5 s. An offset is positive when the sound
// comes early. Goal: 95 % of offsets within +40 / -60 ms, and none beyond ±100 ms after the
// first second following a seek (the start of play counts as one); a flash or a beep left
// without its partner there counts as beyond.
// engine_avsync [rounds]
#include "engine_benchkit.h"
#include "mediafiles.h"
#include "mediasource.h"
#include "mediastreamlistener.h"
#include "playbackengine.h"
#include "streamevent.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <random>

using enginebench::WriteLog;

namespace {
constexpr double kClipSeconds = 60;
constexpr int kRate = 48000;
constexpr int kFrameBytes = 2 * int(sizeof(float));
constexpr float kLoud = 0.01f; // -40 dBFS
constexpr int kSeekEveryMs = 5000;
constexpr double kSettleMs = 1000;

// Onsets (frame indexes) of the beeps in mono samples: loud after at least 100 ms of quiet.
std::vector<int64_t> onsets(const float *samples, int64_t count, int channels)
{
    std::vector<int64_t> found;
    int64_t quietSince = -kRate;
    for (int64_t i = 0; i < count; ++i) {
        if (std::fabs(samples[i * channels]) <= kLoud)
            continue;
        if (i - quietSince > kRate / 10)
            found.push_back(i);
        quietSince = i;
    }
    return found;
}

struct Judged
{
    std::vector<double> offsets; // all paired offsets, ms
    int within = 0; // inside +40 / -60
    int beyond = 0; // outside ±100 after the settling second, or unpaired there
    int unpaired = 0;
};

// Pairs each flash with the nearest onset less than half a flash period away.
Judged judge(const std::vector<double> &flashes, const std::vector<double> &beeps,
             const std::vector<double> &settleUntil, double periodMs)
{
    const auto settling = [&](double ms) {
        return std::any_of(settleUntil.begin(), settleUntil.end(),
                           [ms](double until) { return ms <= until && ms > until - kSettleMs; });
    };
    Judged judged;
    std::vector<bool> used(beeps.size(), false);
    for (double flash : flashes) {
        size_t best = beeps.size();
        for (size_t i = 0; i < beeps.size(); ++i) {
            if (std::fabs(beeps[i] - flash) < periodMs / 2
                && (best == beeps.size()
                    || std::fabs(beeps[i] - flash) < std::fabs(beeps[best] - flash)))
                best = i;
        }
        if (best == beeps.size()) {
            ++judged.unpaired;
            judged.beyond += settling(flash) ? 0 : 1;
            continue;
        }
        used[best] = true;
        const double offset = flash - beeps[best];
        judged.offsets.push_back(offset);
        judged.within += offset <= 40 && offset >= -60 ? 1 : 0;
        judged.beyond += std::fabs(offset) > 100 && !settling(flash) ? 1 : 0;
    }
    for (size_t i = 0; i < beeps.size(); ++i) {
        if (!used[i]) {
            ++judged.unpaired;
            judged.beyond += settling(beeps[i]) ? 0 : 1;
        }
    }
    return judged;
}

// Notes when a white picture follows a dark one.
class FlashWatch final : public MediaStreamListener
{
public:
    std::vector<double> flashes;
    std::function<void()> ended;

    void streamEvent(const StreamEvent &event) override
    {
        if ((event.kind == StreamEvent::End || event.kind == StreamEvent::Error) && ended)
            ended();
    }
    void streamPicture(const QByteArray &rgba, int width, int height, int64_t) override
    {
        const double seen = enginebench::nowNs() / 1e6;
        const size_t centre = (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4;
        const bool white = rgba.size() > int(centre) && uchar(rgba.at(int(centre))) > 128;
        if (white && !m_white)
            flashes.push_back(seen);
        m_white = white;
    }

private:
    bool m_white = false;
};

struct Case
{
    const char *name;
    double speed;
    bool seeks;
};

Judged runCase(PlaybackEngine &engine, const WriteLog &log, const QString &capture,
               const QString &clip, const Case &c, std::mt19937 &random)
{
    const int64_t fromBytes = log.writes().empty() ? 0 : log.writes().back().bytes;
    FlashWatch watch;
    QEventLoop loop;
    watch.ended = [&loop] { loop.quit(); };
    const int id = engine.createStream(&watch);
    MediaSource source;
    source.url = clip;
    QString error;
    engine.open(id, source, &error);
    engine.setSpeed(id, c.speed);
    std::vector<double> settleUntil { enginebench::nowNs() / 1e6 + kSettleMs };
    engine.play(id);

    QTimer seeker;
    int seeks = 0;
    QObject::connect(&seeker, &QTimer::timeout, &loop, [&] {
        if (++seeks * kSeekEveryMs >= int(kClipSeconds * 1000)) {
            loop.quit();
            return;
        }
        // Anywhere up to 5 s before the end, off the whole seconds.
        const int64_t target = int64_t(random() % uint32_t((kClipSeconds - 5) * 1000));
        settleUntil.push_back(enginebench::nowNs() / 1e6 + kSettleMs);
        engine.seek(id, target, 0);
    });
    if (c.seeks)
        seeker.start(kSeekEveryMs);
    QTimer::singleShot(int(kClipSeconds * 1000 / c.speed) + 15000, &loop, &QEventLoop::quit);
    loop.exec();
    seeker.stop();
    engine.destroyStream(id);
    const double endMs = enginebench::nowNs() / 1e6;

    // The beeps of this case: the driver's output since the case began.
    QFile file(capture);
    file.open(QIODevice::ReadOnly);
    file.seek(fromBytes);
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const float *>(bytes.constData());
    std::vector<double> beeps;
    for (int64_t frame : onsets(samples, bytes.size() / kFrameBytes, 2)) {
        const double ms = log.frameTimeMs(fromBytes / kFrameBytes + frame, kFrameBytes, kRate,
                                          EngineSettings().bufferFrames);
        if (ms >= 0 && ms <= endMs)
            beeps.push_back(ms);
    }
    return judge(watch.flashes, beeps, settleUntil, 1000.0 / c.speed);
}

// The clip's own beep onsets against its flashes on whole seconds.
std::vector<double> clipOffsets(const QString &clip)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 { "-loglevel", "error", "-i", clip, "-map", "0:a", "-ac", "1", "-ar",
                   QString::number(kRate), "-f", "f32le", "-" });
    ffmpeg.waitForFinished(60000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const std::vector<int64_t> found = onsets(reinterpret_cast<const float *>(bytes.constData()),
                                              bytes.size() / int(sizeof(float)), 1);
    std::vector<double> offsets;
    for (int64_t frame : found) {
        const double ms = frame * 1000.0 / kRate;
        offsets.push_back(std::round(ms / 1000) * 1000 - ms);
    }
    return offsets;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString capture = folder.filePath("output.pcm");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(capture));
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    std::printf("%s at the start\n", benchfigures::machineLoad().c_str());
    const QString clip = folder.filePath("flash.mp4");
    QString error;
    if (!localschool::MediaFiles::flashAndBeep(clip, 320, 240, 30, kClipSeconds, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const std::vector<double> baseline = clipOffsets(clip);
    std::printf("baseline, the clip's flashes against its beeps: %s\n",
                benchfigures::describe(benchfigures::spread(baseline), "ms").c_str());

    WriteLog log(capture);
    PlaybackEngine engine;
    if (!engine.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const Case cases[] = { { "speed 1.0", 1.0, false },
                           { "speed 1.5", 1.5, false },
                           { "speed 2.0", 2.0, false },
                           { "speed 1.0, a seek every 5 s", 1.0, true } };
    std::mt19937 random(15);
    bool reached = true;
    for (int round = 0; round < rounds; ++round) {
        for (const Case &c : cases) {
            const Judged judged = runCase(engine, log, capture, clip, c, random);
            const int total = int(judged.offsets.size()) + judged.unpaired;
            const double share = total > 0 ? 100.0 * judged.within / total : 0;
            const bool ok = share >= 95 && judged.beyond == 0;
            reached = reached && ok;
            std::printf("%s: %.1f %% of %d within +40/-60 ms, %d beyond ±100 ms after settling, "
                        "%d unpaired; offsets %s: %s\n",
                        c.name, share, total, judged.beyond, judged.unpaired,
                        benchfigures::describe(benchfigures::spread(judged.offsets), "ms").c_str(),
                        ok ? "within" : "OVER");
            std::fflush(stdout);
        }
    }
    engine.shutdown();
    std::printf("%s at the end\n", benchfigures::machineLoad().c_str());
    return reached ? 0 : 1;
}
