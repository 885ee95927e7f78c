#include "audiotimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// A timestamp this far from where the audio stands is a gap or a jump in the medium.
constexpr int64_t kJumpUs = 200000;
} // namespace

AudioTimeline::AudioTimeline(int sampleRate)
    : m_rate(sampleRate)
{
}

int64_t AudioTimeline::framesAt(int64_t us, int sampleRate)
{
    // Rounded towards minus infinity, also for times before the medium's start.
    const int64_t scaled = us * sampleRate;
    return scaled >= 0 ? scaled / 1000000 : -((-scaled + 999999) / 1000000);
}

int64_t AudioTimeline::usOf(double frames, int sampleRate)
{
    return int64_t(std::llround(frames * 1e6 / sampleRate));
}

void AudioTimeline::restart(int64_t dropBeforeMs)
{
    m_dropBefore = framesAt(dropBeforeMs * 1000, m_rate);
    m_next = -1;
    m_stretchStart = -1;
    m_stretchedOut = 0;
}

int64_t AudioTimeline::place(int64_t ptsUs, int64_t frames)
{
    if (m_next < 0) {
        m_next = ptsUs >= 0 ? framesAt(ptsUs, m_rate) : m_dropBefore;
    } else if (ptsUs >= 0 && std::llabs(ptsUs - usOf(double(m_next), m_rate)) > kJumpUs) {
        m_next = framesAt(ptsUs, m_rate);
    }
    const int64_t skip = std::clamp<int64_t>(m_dropBefore - m_next, 0, frames);
    m_next += skip;
    return skip;
}

int64_t AudioTimeline::advance(int64_t frames)
{
    if (m_next < 0)
        m_next = m_dropBefore;
    const int64_t start = m_next;
    if (m_stretchStart < 0)
        m_stretchStart = start;
    m_next += frames;
    return start;
}

double AudioTimeline::stretched(int64_t frames, double speed)
{
    // From the count since the start, never from a sum of rounded steps.
    const double start = double(m_stretchStart) + double(m_stretchedOut) * speed;
    m_stretchedOut += frames;
    return start;
}
