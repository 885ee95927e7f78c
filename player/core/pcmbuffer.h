#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// Decoded, resampled audio of one stream in the device format (interleaved float), waiting
// for the mixer. Every chunk knows where its first frame stands in the medium, in frames at
// the device rate, and the speed it was made for (each of its frames stands for speed frames
// of the medium); chunks of an earlier serial (before a seek) are refused.
class PcmBuffer
{
public:
    PcmBuffer(int channels, int sampleRate, int capacityFrames);
    PcmBuffer(const PcmBuffer &) = delete;
    PcmBuffer &operator=(const PcmBuffer &) = delete;

    // Decoder side: blocks while full; false when the serial is stale or the buffer aborted.
    bool push(const float *samples, int frames, double startFrame, double speed, int serial);
    void markEnd(int serial);
    void reset(int serial);
    void abort();

    // Mixer side: adds up to frames into out, never past limitMs (-1: no limit). Returns the
    // frames added and the span of the medium they covered, in microseconds.
    int mixInto(float *out, int frames, int64_t limitMs, int64_t *fromUs, int64_t *toUs);

    bool isEmpty() const;
    // Nothing more comes: the medium's end or the limit is in the buffer.
    bool isFinished() const;
    // Everything up to the end of the medium or to the limit has been mixed.
    bool isDrained() const;
    int bufferedFrames() const;

private:
    struct Chunk
    {
        std::vector<float> samples;
        int frames = 0;
        int offset = 0;
        double startFrame = 0;
        double speed = 1.0;
    };
    // In frames of the medium.
    double placeOf(const Chunk &chunk, int frame) const;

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
