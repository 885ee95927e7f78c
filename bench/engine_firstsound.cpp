// Baseline: ffplay -nodisp -autoexit on the same file, a fresh process on SDL's disk driver like
// the engine's fresh player.
//
// From process start to the first sound: each side starts as a fresh process (the engine's is
// engine_play) with SDL's disk audio driver, alternated run by run; the time is that of the
// first sample above -40 dBFS in what the process's driver wrote, each read in its own sample
// format (the engine's float, ffplay's 16-bit integers), taken when the driver wrote it, on the
// steady clock from just before the process was started. Goals, over 40 rounds by default: the
// engine's median at most 0.5 times ffplay's, and the engine's first buffer out carries sound in
// at least three rounds of four. SDL writes silence to a device while it is paused, and a
// device starts paused: when its thread runs before the engine unpauses it, a loaded machine
// sees one buffer of silence ahead of the engine's first pull, which then still waits for the
// medium's first samples (a few rounds in forty at load 25). An engine whose first pull does not
// wait puts that buffer of silence ahead of the sound in every round. Each side's spread is wide
// on a loaded machine (a run of ten rounds gave 0.40-0.60 at load 4-7); forty rounds give the
// median.
// engine_firstsound [rounds]
#include "engine_benchkit.h"
#include "mediafiles.h"
#include "playbackengine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kTimeoutMs = 10000;
constexpr int kRounds = 40;
constexpr double kRatioLimit = 0.5;
constexpr double kSilentStartShareLimit = 0.25;

// How a driver's capture holds its samples.
struct Output
{
    int channels;
    bool isFloat;
    int frameBytes() const { return channels * (isFloat ? 4 : 2); }
};

// Frame index of the first sample above -40 dBFS, or -1.
int64_t firstLoud(const QByteArray &bytes, const Output &format)
{
    const int64_t samples = bytes.size() / (format.isFloat ? 4 : 2);
    for (int64_t i = 0; i < samples; ++i) {
        double value = 0;
        if (format.isFloat) {
            float sample = 0;
            std::memcpy(&sample, bytes.constData() + i * 4, 4);
            value = sample;
        } else {
            int16_t sample = 0;
            std::memcpy(&sample, bytes.constData() + i * 2, 2);
            value = sample / 32768.0;
        }
        if (std::fabs(value) > 0.01)
            return i / format.channels;
    }
    return -1;
}

// Milliseconds from the start of the process to its first loud sample out; -1 when none came.
// loudFrame, when given, receives that sample's frame index in what the driver wrote.
double firstSound(const QString &program, const QStringList &arguments, const QString &capture,
                  const Output &format, int64_t *loudFrame = nullptr)
{
    QFile::remove(capture);
    enginebench::WriteLog log(capture);
    enginebench::Child child;
    if (!child.start(program, arguments, { "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture },
                     "/dev/null"))
        return -1;
    const int64_t start = child.startNs();
    double heard = -1;
    int64_t size = 0;
    while (heard < 0 && (enginebench::nowNs() - start) / 1000000 < kTimeoutMs) {
        size = log.waitBeyond(size, kTimeoutMs);
        QFile file(capture);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const int64_t frame = firstLoud(file.read(size), format);
        if (frame >= 0) {
            heard = log.writeTimeMs(frame, format.frameBytes()) - start / 1e6;
            if (loudFrame)
                *loudFrame = frame;
        }
    }
    child.finish(true);
    return heard;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : kRounds;
    QTemporaryDir folder;
    const QString file = folder.filePath("tone.mp3");
    QString error;
    // Stereo: ffplay's device takes the file's layout in 16-bit samples, the engine's float.
    if (!localschool::MediaFiles::tone(file, 440, 3.0, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s at the start\n", benchfigures::machineLoad().c_str());
    const QString player = enginebench::enginePlayer(argv[0]);
    std::vector<double> engineMs;
    std::vector<double> ffplayMs;
    const int64_t firstBuffer = EngineSettings().bufferFrames;
    int silentStarts = 0;
    for (int round = 0; round < rounds; ++round) {
        int64_t loudFrame = -1;
        const double engine
            = firstSound(player, { file }, folder.filePath("engine.pcm"), { 2, true }, &loudFrame);
        silentStarts += loudFrame >= firstBuffer;
        const double ffplay
            = firstSound("ffplay", { "-nodisp", "-autoexit", "-loglevel", "quiet", file },
                         folder.filePath("ffplay.pcm"), { 2, false });
        if (engine < 0 || ffplay < 0) {
            std::fprintf(stderr, "round %d: no sound came (engine %.1f, ffplay %.1f)\n", round,
                         engine, ffplay);
            return 1;
        }
        engineMs.push_back(engine);
        ffplayMs.push_back(ffplay);
    }
    const benchfigures::Spread engine = benchfigures::spread(engineMs);
    const benchfigures::Spread ffplay = benchfigures::spread(ffplayMs);
    std::printf("engine, process start to first sound: %s\n",
                benchfigures::describe(engine, "ms").c_str());
    std::printf("ffplay, process start to first sound: %s\n",
                benchfigures::describe(ffplay, "ms").c_str());
    const double ratio = engine.median / ffplay.median;
    std::printf("ratio of the medians %.2f; goal at most %.2f: %s\n", ratio, kRatioLimit,
                ratio <= kRatioLimit ? "within" : "OVER");
    const double silentShare = double(silentStarts) / rounds;
    std::printf("rounds whose first buffer of %lld frames out was silent: %d of %d; goal at most "
                "%.2f of them: %s\n",
                static_cast<long long>(firstBuffer), silentStarts, rounds, kSilentStartShareLimit,
                silentShare <= kSilentStartShareLimit ? "within" : "OVER");
    std::printf("%s at the end\n", benchfigures::machineLoad().c_str());
    return ratio <= kRatioLimit && silentShare <= kSilentStartShareLimit ? 0 : 1;
}
