// Baseline: ffmpeg -re over the same four inputs, the video scaled to RGBA at 1280×720 with the
// engine's scaler flags (bilinear) and each audio resampled to the device format (48 kHz stereo
// float), into the null muxer; a fresh process, like the engine's.
//
// Whole-process CPU time (user and system, from wait4) for one 720p30 video and three audio
// streams played in real time over 30 s: a fresh engine player (engine_play, which waits on
// the end events) against the baseline, alternated run by run. Goal: the engine's median at
// most 0.9 times the baseline's.
// engine_cpu [rounds]
#include "engine_benchkit.h"
#include "mediafiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr double kSeconds = 30;

QStringList ffmpegArguments(const QString &video, const QStringList &audio)
{
    QStringList arguments { "-hide_banner", "-loglevel", "error", "-nostdin" };
    for (const QString &file : QStringList { video } + audio)
        arguments << "-re"
                  << "-i" << file;
    QString graph = QStringLiteral("[0:v]scale=1280:720:flags=bilinear,format=rgba[v]");
    for (int i = 1; i <= audio.size(); ++i)
        graph += QStringLiteral(";[%1:a]aresample=48000,aformat=sample_fmts=flt:"
                                "channel_layouts=stereo[a%1]")
                     .arg(i);
    arguments << "-filter_complex" << graph << "-map"
              << "[v]";
    for (int i = 1; i <= audio.size(); ++i)
        arguments << "-map" << QStringLiteral("[a%1]").arg(i);
    // The null muxer's own video encoder passes frames on without copying them.
    arguments << "-c:a"
              << "pcm_f32le"
              << "-f"
              << "null"
              << "-";
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir folder;
    QString error;
    const QString video = folder.filePath("video.mp4");
    const QStringList audio { folder.filePath("a1.m4a"), folder.filePath("a2.mp3"),
                              folder.filePath("a3.m4a") };
    bool made = localschool::MediaFiles::movingPattern(video, 1280, 720, 30, kSeconds, &error);
    for (int i = 0; made && i < audio.size(); ++i)
        made = localschool::MediaFiles::tone(audio[i], 300 + 200 * i, kSeconds, &error);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s at the start\n", benchfigures::machineLoad().c_str());

    const QString player = enginebench::enginePlayer(argv[0]);
    const QString report = folder.filePath("engine_play.txt");
    std::vector<double> engineCpu;
    std::vector<double> ffmpegCpu;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        enginebench::Child engine;
        engine.start(player, QStringList { "--size", "1280x720", video } + audio,
                     { "SDL_AUDIODRIVER=dummy" }, report);
        const enginebench::ChildRun engineRun = engine.finish();
        QFile pictures(report);
        pictures.open(QIODevice::ReadOnly);
        const QByteArray shown = pictures.readAll().trimmed();

        enginebench::Child ffmpeg;
        ffmpeg.start("ffmpeg", ffmpegArguments(video, audio));
        const enginebench::ChildRun ffmpegRun = ffmpeg.finish();
        if (!engineRun.ok || !ffmpegRun.ok) {
            std::fprintf(stderr, "round %d: a run failed (engine %d, ffmpeg %d)\n", round,
                         engineRun.ok, ffmpegRun.ok);
            return 1;
        }
        engineCpu.push_back(engineRun.cpuSeconds);
        ffmpegCpu.push_back(ffmpegRun.cpuSeconds);
        ratios.push_back(engineRun.cpuSeconds / ffmpegRun.cpuSeconds);
        std::printf("round %d: engine %.2f s CPU in %.1f s (%s), ffmpeg %.2f s CPU in %.1f s\n",
                    round, engineRun.cpuSeconds, engineRun.wallSeconds, shown.constData(),
                    ffmpegRun.cpuSeconds, ffmpegRun.wallSeconds);
        std::fflush(stdout);
    }
    const benchfigures::Spread ratio = benchfigures::spread(ratios);
    const double medianRatio
        = benchfigures::spread(engineCpu).median / benchfigures::spread(ffmpegCpu).median;
    std::printf("engine CPU: %s\n",
                benchfigures::describe(benchfigures::spread(engineCpu), "s", 2).c_str());
    std::printf("ffmpeg CPU: %s\n",
                benchfigures::describe(benchfigures::spread(ffmpegCpu), "s", 2).c_str());
    std::printf("ratio of the medians %.2f, per round %s; goal at most 0.90: %s\n", medianRatio,
                benchfigures::describe(ratio, "", 2).c_str(),
                medianRatio <= 0.9 ? "within" : "OVER");
    std::printf("%s at the end\n", benchfigures::machineLoad().c_str());
    return medianRatio <= 0.9 ? 0 : 1;
}
