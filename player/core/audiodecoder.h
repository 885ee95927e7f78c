#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

class MediaInput;
class PacketQueue;
class PcmBuffer;
class TempoChanger;

// The audio decoder thread of one stream: packets in, device-format PCM out, resampled to
// the device rate and, away from speed 1, tempo-changed with the pitch kept.
class AudioDecoder
{
public:
    AudioDecoder(const MediaInput &input, AVStream *stream, PacketQueue &packets,
                 PcmBuffer &pcm, const std::atomic<double> &speed, int sampleRate);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    bool open(QString *error);
    void start();
    // After the packet queue and the PCM buffer were aborted.
    void join();

private:
    void run();
    void restart(int serial, int64_t targetMs);
    void decode(AVPacket *packet);
    void convert(AVFrame *frame);
    bool ensureResampler(const AVFrame *frame);
    void deliver(std::vector<float> &samples);
    void finish();

    const MediaInput &m_input;
    AVStream *m_stream;
    PacketQueue &m_packets;
    PcmBuffer &m_pcm;
    const std::atomic<double> &m_speedSetting;
    const int m_sampleRate;
    AVCodecContext *m_codec = nullptr;
    SwrContext *m_resampler = nullptr;
    AVFrame *m_frame = nullptr;
    std::unique_ptr<TempoChanger> m_tempo;
    std::thread m_thread;
    std::vector<float> m_converted;
    std::vector<float> m_stretched;
    int m_serial = -1;
    int64_t m_dropBeforeMs = 0;
    int64_t m_nextMs = -1;    // media time of the next resampled frame
    int64_t m_outMs = -1;     // media time of the next frame out of the tempo changer
    double m_speed = 1.0;
    int m_inFormat = -1;
    int m_inRate = 0;
    AVChannelLayout m_inLayout{};
};
