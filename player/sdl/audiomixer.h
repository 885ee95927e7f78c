#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Something that plays into the mixer: adds its samples to what is already in out.
class AudioSource
{
public:
    virtual void mixInto(float *out, int frames) = 0;
    // Playing with that many frames to give (or all that is left of its medium).
    virtual bool canFill(int frames) const = 0;

protected:
    ~AudioSource() = default;
};

// Sums every source into one buffer of interleaved float samples for the device. Its mutex
// is held while it pulls, so a removed source is never pulled again once remove returns.
// The device's first pull waits, up to firstWait, for a source that can fill it: a device
// opened before anything plays would otherwise put out a buffer of silence ahead of the first
// medium's first samples.
class AudioMixer
{
public:
    AudioMixer(int channels, std::chrono::milliseconds firstWait);

    void add(AudioSource *source);
    void remove(AudioSource *source);
    // Called by the device; paused or starved sources add nothing, which is silence.
    void mix(float *out, int frames);
    // Ends the first pull's wait now and for good, as before the device closes.
    void stopWaiting();

private:
    void waitForFirstSamples(int frames);

    const int m_channels;
    const std::chrono::milliseconds m_firstWait;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<AudioSource *> m_sources;
    bool m_waited = false; // the device's thread only
    bool m_stopWaiting = false;
};
