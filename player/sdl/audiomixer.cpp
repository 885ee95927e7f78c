#include "audiomixer.h"

#include <algorithm>

AudioMixer::AudioMixer(int channels)
    : m_channels(channels)
{
}

void AudioMixer::add(AudioSource *source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sources.push_back(source);
}

void AudioMixer::remove(AudioSource *source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void AudioMixer::mix(float *out, int frames)
{
    const int count = frames * m_channels;
    std::fill(out, out + count, 0.0f);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (AudioSource *source : m_sources)
        source->mixInto(out, frames);
    for (int i = 0; i < count; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
