/*
 * Changes the tempo of interleaved float audio with SoundTouch, appending what comes out to the
 * caller's vector. SoundTouch holds samples back, so one process call may yield nothing; drain
 * brings out the rest at the end, and clear discards it.
 */
#include "tempochanger.h"

#include <SoundTouch.h>

TempoChanger::TempoChanger(int channels, int sampleRate)
    : m_touch(std::make_unique<soundtouch::SoundTouch>())
    , m_channels(channels)
{
    m_touch->setChannels(unsigned(channels));
    m_touch->setSampleRate(unsigned(sampleRate));
}

TempoChanger::~TempoChanger() = default;

void TempoChanger::setTempo(double tempo)
{
    m_touch->setTempo(tempo);
}

void TempoChanger::process(const float *samples, int frames, std::vector<float> *out)
{
    m_touch->putSamples(samples, unsigned(frames));
    receive(out);
}

void TempoChanger::drain(std::vector<float> *out)
{
    m_touch->flush();
    receive(out);
}

void TempoChanger::clear()
{
    m_touch->clear();
}

void TempoChanger::receive(std::vector<float> *out)
{
    float block[4096];
    // Rounded down to whole frames: 6 channels give 682 frames, or 4092 of the 4096 floats.
    const unsigned blockFrames = unsigned(sizeof block / sizeof block[0]) / unsigned(m_channels);
    // Reads until SoundTouch has no finished frames left, since one block may not hold them all.
    while (unsigned got = m_touch->receiveSamples(block, blockFrames))
        out->insert(out->end(), block, block + size_t(got) * m_channels);
}
