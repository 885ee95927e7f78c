// Time from open to the first audible sample: the engine against ffplay on the same file and
// the same SDL driver (disk: a sample is out when the driver has written it to its file,
// which is watched here).
#include "engine_benchkit.h"
#include "mediafiles.h"
#include "mediasource.h"
#include "pcmcapture.h"
#include "playbackengine.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using localschool::PcmCapture;

namespace {
constexpr int kRate = 48000;
constexpr int kRounds = 10;
constexpr float kLoud = 0.01f;

// Milliseconds on the clock when a loud sample first stands in the capture.
double watchForSound(const PcmCapture &capture, const QElapsedTimer &clock)
{
    double heard = -1;
    enginebench::waitUntil(
        [&] {
            if (PcmCapture::firstLoud(capture.sinceMark(), kLoud) >= 0)
                heard = clock.nsecsElapsed() / 1e6;
            return heard >= 0;
        },
        5000);
    return heard;
}

double engineRound(PlaybackEngine &engine, PcmCapture &capture, const QString &file)
{
    enginebench::Listener listener;
    QElapsedTimer clock;
    capture.mark();
    clock.start();
    const int id = engine.createStream(&listener);
    MediaSource source;
    source.url = file;
    QString error;
    engine.open(id, source, &error);
    engine.play(id);
    const double heard = watchForSound(capture, clock);
    engine.destroyStream(id);
    return heard;
}

// ffplay opens its own device, so its clock starts with the process.
double ffplayRound(const QString &file, const QString &capturePath)
{
    QFile::remove(capturePath);
    QProcess ffplay;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SDL_AUDIODRIVER", "disk");
    environment.insert("SDL_DISKAUDIOFILE", capturePath);
    ffplay.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    ffplay.start("ffplay", { "-nodisp", "-autoexit", "-loglevel", "quiet", file });
    while (!QFileInfo::exists(capturePath) && clock.elapsed() < 5000)
        QThread::usleep(200);
    PcmCapture capture(capturePath, kRate);
    const double heard = watchForSound(capture, clock);
    ffplay.kill();
    ffplay.waitForFinished();
    return heard;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString capturePath = folder.filePath("engine.pcm");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", capturePath.toUtf8());
    QCoreApplication app(argc, argv);
    const QString file = folder.filePath("tone.mp3");
    QString error;
    if (!localschool::MediaFiles::tone(file, 440, 3.0, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> engineMs;
    std::vector<double> ffplayMs;
    for (int round = 0; round < kRounds; ++round) {
        PlaybackEngine engine;
        if (!engine.start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        PcmCapture capture(capturePath, kRate);
        engineMs.push_back(engineRound(engine, capture, file));
        engine.shutdown();
        ffplayMs.push_back(ffplayRound(file, folder.filePath("ffplay.pcm")));
    }
    const double engineMedian = enginebench::percentile(engineMs, 0.5);
    const double ffplayMedian = enginebench::percentile(ffplayMs, 0.5);
    const double limit = std::max(1.5 * ffplayMedian, ffplayMedian + 100);
    std::printf("open to first audible sample, median of %d (ms): engine %.1f, ffplay %.1f, "
                "limit %.1f: %s\n",
                kRounds, engineMedian, ffplayMedian, limit,
                engineMedian <= limit ? "within" : "OVER");
    return 0;
}
