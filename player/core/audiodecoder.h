#pragma once

#include "audiotimeline.h"
#include "streamdecoder.h"

#include <atomic>
#include <memory>
#include <vector>

extern "C" {
#include <libswresample/swresample.h>
}

class MediaInput;
class PacketQueue;
class PcmBuffer;
class TempoChanger;

// The audio decoder thread of one stream: packets in, device-format PCM out, resampled to
// the device rate and, away from speed 1, tempo-changed with the pitch kept.
class AudioDecoder final : public StreamDecoder
{
public:
    AudioDecoder(const MediaInput &input, AVStream *stream, PacketQueue &packets, PcmBuffer &pcm,
                 const std::atomic<double> &speed, int sampleRate);
    ~AudioDecoder() override;

private:
    void restart(int64_t targetMs) override;
    void decode(AVPacket *packet) override;
    void convert(AVFrame *frame);
    bool ensureResampler(const AVFrame *frame);
    void deliver(std::vector<float> &samples);
    void finish() override;

    const MediaInput &m_input;
    PcmBuffer &m_pcm;
    const std::atomic<double> &m_speedSetting;
    const int m_sampleRate;
    SwrContext *m_resampler = nullptr;
    std::unique_ptr<TempoChanger> m_tempo;
    std::vector<float> m_converted;
    std::vector<float> m_stretched;
    AudioTimeline m_timeline;
    double m_speed = 1.0;
    int m_inFormat = -1;
    int m_inRate = 0;
    AVChannelLayout m_inLayout {};
};
