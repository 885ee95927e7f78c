#include "audiomixer.h"

#include <algorithm>

namespace {

// How often the first pull looks again whether a source can fill it.
constexpr std::chrono::milliseconds kLookAgain(1);

} // namespace

AudioMixer::AudioMixer(int channels, std::chrono::milliseconds firstWait)
    : m_channels(channels)
    , m_firstWait(firstWait)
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

void AudioMixer::stopWaiting()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopWaiting = true;
    }
    m_wake.notify_all();
}

void AudioMixer::waitForFirstSamples(int frames)
{
    m_waited = true;
    const auto until = std::chrono::steady_clock::now() + m_firstWait;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The sources fill their buffers on threads of their own and say nothing when they have:
    // the wait looks at them again every millisecond.
    while (!m_stopWaiting
           && std::none_of(m_sources.begin(), m_sources.end(), [frames](const AudioSource *source) {
                  return source->canFill(frames);
              })) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return;
        m_wake.wait_until(lock, std::min(until, now + kLookAgain));
    }
}

void AudioMixer::mix(float *out, int frames)
{
    if (!m_waited)
        waitForFirstSamples(frames);
    const int count = frames * m_channels;
    std::fill(out, out + count, 0.0f);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (AudioSource *source : m_sources)
        source->mixInto(out, frames);
    for (int i = 0; i < count; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
