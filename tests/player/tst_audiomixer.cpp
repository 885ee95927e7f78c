// The mixer's first pull: it waits for a source that can fill it, so that a device opened before
// anything plays does not put out silence ahead of the first medium's first samples.
#include "audiomixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 256;

// Adds a constant while it has samples, as a stream adds what it decoded.
class Source final : public AudioSource
{
public:
    void mixInto(float *out, int frames) override
    {
        if (!ready)
            return;
        for (int i = 0; i < 2 * frames; ++i)
            out[i] += 0.5f;
    }
    bool canFill(int) const override { return ready; }

    std::atomic<bool> ready { false };
};

bool silent(const std::vector<float> &out)
{
    for (float sample : out) {
        if (sample != 0.0f)
            return false;
    }
    return true;
}

// The device's first pull, on a thread of its own as the device's.
std::future<std::vector<float>> firstPull(AudioMixer &mixer)
{
    return std::async(std::launch::async, [&mixer] {
        std::vector<float> out(2 * kFrames);
        mixer.mix(out.data(), kFrames);
        return out;
    });
}

TEST(AudioMixer, FirstBufferWaitsForTheFirstSamples)
{
    AudioMixer mixer(2, 60s);
    Source source;
    mixer.add(&source);
    std::future<std::vector<float>> pulled = firstPull(mixer);
    // Still waiting: nothing could fill it yet.
    EXPECT_EQ(pulled.wait_for(50ms), std::future_status::timeout);
    source.ready = true;
    ASSERT_EQ(pulled.wait_for(30s), std::future_status::ready);
    const std::vector<float> out = pulled.get();
    EXPECT_FALSE(silent(out));
}

TEST(AudioMixer, FirstBufferIsSilentOnceTheWaitIsOver)
{
    AudioMixer mixer(2, 20ms);
    Source source;
    mixer.add(&source);
    const auto start = std::chrono::steady_clock::now();
    std::future<std::vector<float>> pulled = firstPull(mixer);
    ASSERT_EQ(pulled.wait_for(30s), std::future_status::ready);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
    EXPECT_TRUE(silent(pulled.get()));
    // Only the first pull waits.
    std::vector<float> out(2 * kFrames);
    const auto again = std::chrono::steady_clock::now();
    mixer.mix(out.data(), kFrames);
    EXPECT_LT(std::chrono::steady_clock::now() - again, 15ms);
}

TEST(AudioMixer, StopWaitingEndsTheWait)
{
    AudioMixer mixer(2, 600s);
    std::future<std::vector<float>> pulled = firstPull(mixer);
    EXPECT_EQ(pulled.wait_for(20ms), std::future_status::timeout);
    mixer.stopWaiting();
    ASSERT_EQ(pulled.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(silent(pulled.get()));
}

} // namespace
