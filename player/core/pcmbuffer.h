#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// Decoded, resampled audio of one stream in the device format (interleaved float), waiting
// for the mixer. Every chunk knows the media time of its first frame and the speed it was
// made for; chunks of an earlier serial (before a seek) are refused.
class PcmBuffer
{
public:
    PcmBuffer(int channels, int sampleRate, int capacityFrames);
    PcmBuffer(const PcmBuffer &) = delete;
    PcmBuffer &operator=(const PcmBuffer &) = delete;

    // Decoder side: blocks while full; false when the serial is stale or the buffer aborted.
    bool push(const float *samples, int frames, int64_t ptsMs, double speed, int serial);
    void markEnd(int serial);
    void reset(int serial);
    void abort();

    // Mixer side: adds up to frames into out, never past limitMs (-1: no limit). Returns the
    // frames added and the media span they covered.
    int mixInto(float *out, int frames, int64_t limitMs, int64_t *fromMs, int64_t *toMs);

    bool isEmpty() const;
    // Everything up to the end of the medium or to the limit has been mixed.
    bool isDrained() const;
    int bufferedFrames() const;

private:
    struct Chunk
    {
        std::vector<float> samples;
        int frames = 0;
        int offset = 0;
        int64_t ptsMs = 0;
        double speed = 1.0;
    };
    int64_t timeOf(const Chunk &chunk, int frame) const;

    const int m_channels;
    const int m_sampleRate;
    const int m_capacityFrames;
    mutable std::mutex m_mutex;
    std::condition_variable m_space;
    std::deque<Chunk> m_chunks;
    int m_frames = 0;
    int m_serial = 0;
    bool m_ended = false;
    bool m_limitReached = false;
    bool m_aborted = false;
};
