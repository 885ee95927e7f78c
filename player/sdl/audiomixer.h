#pragma once

#include <mutex>
#include <vector>

// Something that plays into the mixer: adds its samples to what is already in out.
class AudioSource
{
public:
    virtual void mixInto(float *out, int frames) = 0;

protected:
    ~AudioSource() = default;
};

// Sums every source into one buffer of interleaved float samples for the device. Its mutex
// is held while it pulls, so a removed source is never pulled again once remove returns.
class AudioMixer
{
public:
    explicit AudioMixer(int channels);

    void add(AudioSource *source);
    void remove(AudioSource *source);
    // Called by the device; paused or starved sources add nothing, which is silence.
    void mix(float *out, int frames);

private:
    const int m_channels;
    std::mutex m_mutex;
    std::vector<AudioSource *> m_sources;
};
