#include "audiotimeline.h"
#include "mediaclock.h"
#include "pcmbuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

constexpr int kChannels = 2;

// What the mixer hands the device, pull by pull: every frame's span and the last one's end.
struct Pulled
{
    int64_t frames = 0;
    int64_t firstFromUs = -1;
    int64_t lastToUs = -1;
    bool contiguous = true; // each pull starts where the one before ended
};

Pulled pullAll(PcmBuffer &pcm, int pullFrames, int64_t limitMs = -1)
{
    Pulled pulled;
    std::vector<float> out(size_t(pullFrames) * kChannels);
    for (;;) {
        int64_t fromUs = 0;
        int64_t toUs = 0;
        const int got = pcm.mixInto(out.data(), pullFrames, limitMs, &fromUs, &toUs);
        if (got == 0)
            return pulled;
        if (pulled.firstFromUs < 0)
            pulled.firstFromUs = fromUs;
        else if (fromUs != pulled.lastToUs)
            pulled.contiguous = false;
        pulled.lastToUs = toUs;
        pulled.frames += got;
    }
}

struct ChunkCase
{
    const char *name;
    int rate;
    double speed;
    int inFrames; // per decoded chunk
    int outFrames; // per chunk out of the tempo changer (inFrames at speed 1)
};

void PrintTo(const ChunkCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChunkSums : public testing::TestWithParam<ChunkCase>
{
};

// A thousand chunks, timestamped as a decoder timestamps them, come out of the buffer as one
// unbroken span whose length is the frames' exact duration in the medium.
TEST_P(ChunkSums, AThousandChunksSumToTheirExactDuration)
{
    const ChunkCase &c = GetParam();
    constexpr int kChunks = 1000;
    AudioTimeline timeline(c.rate);
    timeline.restart(0);
    PcmBuffer pcm(kChannels, c.rate, kChunks * c.outFrames);
    const std::vector<float> samples(size_t(c.outFrames) * kChannels, 0.1f);
    for (int i = 0; i < kChunks; ++i) {
        // The medium's timestamp, in its own time base (1 / rate), to the microsecond.
        const int64_t ptsUs = int64_t(i) * c.inFrames * 1000000 / c.rate;
        ASSERT_EQ(timeline.place(ptsUs, c.inFrames), 0);
        const int64_t start = timeline.advance(c.inFrames);
        const double place
            = c.speed == 1.0 ? double(start) : timeline.stretched(c.outFrames, c.speed);
        ASSERT_TRUE(pcm.push(samples.data(), c.outFrames, place, c.speed, 0));
    }
    // The device pulls blocks that do not line up with the chunks.
    const Pulled pulled = pullAll(pcm, 1000);
    EXPECT_EQ(pulled.frames, int64_t(kChunks) * c.outFrames);
    EXPECT_TRUE(pulled.contiguous);
    EXPECT_EQ(pulled.firstFromUs, 0);
    const double mediumFrames = double(kChunks) * c.outFrames * c.speed;
    EXPECT_EQ(pulled.lastToUs, std::llround(mediumFrames * 1e6 / c.rate));

    // The clock takes the exact span: running on the audio, it stands inside the last pull.
    MediaClock clock;
    clock.reset(0);
    clock.setAudioMaster(true);
    clock.setRunning(true);
    const int64_t lastFromUs = pulled.lastToUs - std::llround(1000 * c.speed * 1e6 / c.rate);
    clock.audioPlayed(lastFromUs, pulled.lastToUs);
    EXPECT_GE(clock.now(), lastFromUs / 1000);
    EXPECT_LE(clock.now(), pulled.lastToUs / 1000);
}

INSTANTIATE_TEST_SUITE_P(Rates, ChunkSums,
                         testing::Values(ChunkCase { "at44100", 44100, 1.0, 1024, 1024 },
                                         ChunkCase { "at48000", 48000, 1.0, 1024, 1024 },
                                         ChunkCase { "at48000Faster", 48000, 1.5, 1024, 683 },
                                         ChunkCase { "at44100Double", 44100, 2.0, 1024, 512 },
                                         ChunkCase { "at48000Slower", 48000, 0.75, 1024, 1365 }),
                         [](const testing::TestParamInfo<ChunkCase> &info) {
                             return std::string(info.param.name);
                         });

struct PlaceCase
{
    const char *name;
    int rate;
    int64_t dropBeforeMs;
    std::vector<int64_t> ptsUs; // one chunk of kFrames each
    int64_t lastSkip;
    int64_t lastStartUs; // where the last chunk's first kept frame stands
};

void PrintTo(const PlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class Placing : public testing::TestWithParam<PlaceCase>
{
};

TEST_P(Placing, ChunksStandWhereTheMediumSays)
{
    constexpr int kFrames = 1024;
    const PlaceCase &c = GetParam();
    AudioTimeline timeline(c.rate);
    timeline.restart(c.dropBeforeMs);
    int64_t skip = 0;
    int64_t start = 0;
    for (int64_t pts : c.ptsUs) {
        skip = timeline.place(pts, kFrames);
        start = timeline.advance(kFrames - skip);
    }
    EXPECT_EQ(skip, c.lastSkip);
    EXPECT_EQ(AudioTimeline::usOf(double(start), c.rate), c.lastStartUs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placing,
    testing::Values(
        // A seek to 1000 ms lands in the chunk from 990 ms: 480 frames go, the rest starts
        // on the target exactly.
        PlaceCase { "seekTargetInsideAChunk", 48000, 1000, { 990000 }, 480, 1000000 },
        PlaceCase { "chunkAfterTheTarget", 48000, 1000, { 1500000 }, 0, 1500000 },
        PlaceCase { "chunkWhollyBeforeTheTarget", 48000, 1000, { 0 }, 1024, 21333 },
        PlaceCase { "noTimestampStartsAtTheTarget", 44100, 250, { -1 }, 0, 250000 },
        // Timestamps a little off, as containers round them, do not move the audio.
        PlaceCase { "jitterIsIgnored", 48000, 0, { 0, 21000, 43000 }, 0, 42667 },
        // A jump of more than 200 ms is a gap in the medium: the audio follows it.
        PlaceCase { "aGapIsFollowed", 48000, 0, { 0, 21333, 900000 }, 0, 900000 },
        PlaceCase { "aJumpBackIsFollowed", 48000, 0, { 5000000, 100000 }, 0, 100000 }),
    [](const testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

// The end position cuts the audio at its frame, also away from speed 1.
TEST(AudioEnd, MixingStopsAtTheEndPosition)
{
    for (const double speed : { 1.0, 1.5 }) {
        PcmBuffer pcm(kChannels, 48000, 48000);
        const std::vector<float> samples(size_t(24000) * kChannels, 0.1f);
        ASSERT_TRUE(pcm.push(samples.data(), 24000, 0.0, speed, 0));
        const Pulled pulled = pullAll(pcm, 1024, 250);
        // 250 ms of the medium is 12000 frames of it, speed times fewer out of the changer.
        EXPECT_EQ(pulled.frames, int64_t(std::ceil(12000 / speed))) << speed;
        EXPECT_GE(pulled.lastToUs, 250000) << speed;
        EXPECT_LT(pulled.lastToUs, 250000 + int64_t(speed * 1e6 / 48000) + 1) << speed;
        EXPECT_TRUE(pcm.isDrained()) << speed;
    }
}

} // namespace
