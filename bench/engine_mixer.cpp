// The mixer's callback with eight playing streams against a raw loop that only sums eight
// buffers: the 99th percentile must stay under a fifth of the device buffer's period.
#include "audiomixer.h"
#include "engine_benchkit.h"
#include "eventrelay.h"
#include "mediafiles.h"
#include "mediasource.h"
#include "mediastream.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace {
constexpr int kStreams = 8;
constexpr int kFrames = 1024;
constexpr int kRate = 48000;
// At 1024 frames and 48000 Hz a call stands for 21.3 ms, so the run lasts about 21 s. The last
// stream, 7 s in at speed 1.5, then needs about 40 s of the 60 s tone.
constexpr int kCalls = 1000;

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QString error;
    const QString file = folder.filePath("tone.m4a");
    if (!localschool::MediaFiles::tone(file, 440, 60, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The events are dropped, as only the callback's time matters here. Declared before the
    // streams, the relay is destroyed after them.
    EventRelay relay([](const StreamEvent &) {});
    StreamSettings settings;
    // The callback itself: no first pull waiting for the streams.
    AudioMixer mixer(2, std::chrono::milliseconds(0));
    // The mixer gets raw pointers; unique_ptr keeps each stream's address fixed while the vector
    // grows.
    std::vector<std::unique_ptr<MediaStream>> streams;
    for (int i = 0; i < kStreams; ++i) {
        streams.push_back(std::make_unique<MediaStream>(i + 1, settings, relay));
        MediaSource source;
        source.url = file;
        source.startMs = 1000 * i;
        streams.back()->open(source, &error);
        // Odd streams run at 1.5 and even ones at 1.0, so the mix covers both speeds.
        streams.back()->setSpeed(i % 2 ? 1.5 : 1.0);
        streams.back()->play();
        mixer.add(streams.back().get());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // loaded and buffered

    std::vector<float> out(kFrames * 2);
    // Eight buffers of 0.1 sum to about 0.8, inside the clamp's range.
    std::vector<std::vector<float>> raw(kStreams, std::vector<float>(kFrames * 2, 0.1f));
    std::vector<double> mixerUs;
    std::vector<double> rawUs;
    // Integer division gives 21333 us.
    const auto period = std::chrono::microseconds(1000000LL * kFrames / kRate);
    auto next = Clock::now();
    for (int call = 0; call < kCalls; ++call) {
        auto start = Clock::now();
        mixer.mix(out.data(), kFrames);
        // The time is taken before push_back runs, so growing the vector is not measured.
        mixerUs.push_back(microseconds(Clock::now() - start));

        start = Clock::now();
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto &buffer : raw) {
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += buffer[i];
        }
        for (float &sample : out)
            sample = std::clamp(sample, -1.0f, 1.0f);
        rawUs.push_back(microseconds(Clock::now() - start));

        // Stepping from the previous deadline rather than from now keeps a slow call from shifting
        // the later ones.
        next += period; // paced like the device, so the decoders keep up
        std::this_thread::sleep_until(next);
    }
    // The streams are destroyed before the mixer, being declared later, so they are taken out of
    // it first.
    for (auto &stream : streams)
        mixer.remove(stream.get());
    // A fifth of 21333 us is about 4267 us.
    const double budgetUs = microseconds(period) / 5;
    const double p99 = benchfigures::percentile(mixerUs, 0.99);
    std::printf("mixer callback, %d streams, %d frames (period %.0f us): p50 %.1f us, p99 %.1f "
                "us; raw sum p99 %.1f us; limit %.0f us: %s\n",
                kStreams, kFrames, microseconds(period), benchfigures::percentile(mixerUs, 0.5),
                p99, benchfigures::percentile(rawUs, 0.99), budgetUs,
                p99 <= budgetUs ? "within" : "OVER");
    return 0;
}
