#pragma once

#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

// Changes the tempo of interleaved float audio and keeps its pitch.
class TempoChanger
{
public:
    TempoChanger(int channels, int sampleRate);
    ~TempoChanger();
    TempoChanger(const TempoChanger &) = delete;
    TempoChanger &operator=(const TempoChanger &) = delete;

    void setTempo(double tempo);
    // Feeds frames in and appends what is ready to out.
    void process(const float *samples, int frames, std::vector<float> *out);
    // The end of the input: what is still held comes out.
    void drain(std::vector<float> *out);
    void clear();

private:
    void receive(std::vector<float> *out);

    std::unique_ptr<soundtouch::SoundTouch> m_touch;
    const int m_channels;
};
