// CPU for one 720p30 video and three audio streams over 30 s: the engine against ffmpeg
// decoding the same inputs in real time (-re, to the null muxer).
#include "engine_benchkit.h"
#include "mediafiles.h"
#include "mediasource.h"
#include "playbackengine.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {
constexpr double kSeconds = 30;

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QString error;
    const QString video = folder.filePath("video.mp4");
    const QStringList audio { folder.filePath("a1.m4a"), folder.filePath("a2.mp3"),
                              folder.filePath("a3.m4a") };
    std::printf("making the media...\n");
    bool made = localschool::MediaFiles::movingPattern(video, 1280, 720, 30, kSeconds, &error);
    for (int i = 0; made && i < audio.size(); ++i)
        made = localschool::MediaFiles::tone(audio[i], 300 + 200 * i, kSeconds, &error);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    PlaybackEngine engine;
    if (!engine.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<std::unique_ptr<enginebench::Listener>> listeners;
    std::vector<int> ids;
    int pictures = 0;
    const double engineStart = cpuSeconds(RUSAGE_SELF);
    for (const QString &file : QStringList { video } + audio) {
        listeners.push_back(std::make_unique<enginebench::Listener>());
        listeners.back()->onPicture = [&pictures](int64_t) { ++pictures; };
        const int id = engine.createStream(listeners.back().get());
        MediaSource source;
        source.url = file;
        engine.open(id, source, &error);
        engine.setVideoSize(id, 1280, 720);
        engine.play(id);
        ids.push_back(id);
    }
    enginebench::waitUntil(
        [&] {
            return std::all_of(listeners.begin(), listeners.end(),
                               [](const auto &l) { return l->ended || l->failed; });
        },
        int(kSeconds * 1000) + 10000);
    const double engineCpu = cpuSeconds(RUSAGE_SELF) - engineStart;
    engine.shutdown();

    const double ffmpegStart = cpuSeconds(RUSAGE_CHILDREN);
    QProcess ffmpeg;
    QStringList arguments { "-hide_banner", "-loglevel", "error", "-nostdin" };
    for (const QString &file : QStringList { video } + audio)
        arguments << "-re"
                  << "-i" << file;
    for (int i = 0; i < 4; ++i)
        arguments << "-map" << QString::number(i);
    arguments << "-f"
              << "null"
              << "-";
    ffmpeg.start("ffmpeg", arguments);
    ffmpeg.waitForFinished(int(kSeconds * 1000) + 30000);
    const double ffmpegCpu = cpuSeconds(RUSAGE_CHILDREN) - ffmpegStart;

    std::printf("CPU seconds for 720p30 video and three audio streams over %.0f s: engine %.2f "
                "(%d pictures shown), ffmpeg -re %.2f, ratio %.2f, limit 1.30: %s\n",
                kSeconds, engineCpu, pictures, ffmpegCpu, engineCpu / ffmpegCpu,
                engineCpu <= 1.3 * ffmpegCpu ? "within" : "OVER");
    return 0;
}
