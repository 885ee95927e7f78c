/*
 * Turns audio packets into stereo float samples for the PCM buffer. decode() takes frames from the
 * codec, convert() resamples each one and cuts what lies before the target position, and deliver()
 * stamps the samples with their place in the medium and pushes them, through the tempo changer
 * when the speed is not 1. restart() resets this chain for a new position, and finish() empties it
 * stage by stage at the end of the stream.
 */
#include "audiodecoder.h"

#include "mediainput.h"
#include "packetqueue.h"
#include "pcmbuffer.h"
#include "tempochanger.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kChannels = 2;
}

AudioDecoder::AudioDecoder(const MediaInput &input, AVStream *stream, PacketQueue &packets,
                           PcmBuffer &pcm, const std::atomic<double> &speed, int sampleRate)
    : StreamDecoder(stream, packets, 1, "audio")
    , m_input(input)
    , m_pcm(pcm)
    , m_speedSetting(speed)
    , m_sampleRate(sampleRate)
    , m_tempo(std::make_unique<TempoChanger>(kChannels, sampleRate))
    , m_timeline(sampleRate)
{
}

AudioDecoder::~AudioDecoder()
{
    // The thread is joined first because it uses the resampler and layout freed below, and calls
    // overrides that no longer exist once the base destructor runs.
    join();
    swr_free(&m_resampler);
    av_channel_layout_uninit(&m_inLayout);
}

void AudioDecoder::restart(int64_t targetMs)
{
    swr_free(&m_resampler);
    m_inFormat = -1;
    m_tempo->clear();
    // The speed is read only here, so a changed setting takes effect with the next restart.
    m_speed = m_speedSetting.load();
    m_tempo->setTempo(m_speed);
    m_timeline.restart(targetMs);
}

void AudioDecoder::decode(AVPacket *packet)
{
    // A null packet asks the codec for its remaining frames, so the loop below runs for it even
    // when sending fails.
    if (avcodec_send_packet(m_codec, packet) < 0 && packet)
        return; // a broken packet: the next one may decode
    while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
        convert(m_frame);
        av_frame_unref(m_frame);
    }
}

bool AudioDecoder::ensureResampler(const AVFrame *frame)
{
    if (m_resampler && frame->format == m_inFormat && frame->sample_rate == m_inRate
        && av_channel_layout_compare(&frame->ch_layout, &m_inLayout) == 0) {
        return true;
    }
    swr_free(&m_resampler);
    av_channel_layout_uninit(&m_inLayout);
    // The frame's own layout is kept for comparison, while an unspecified one is replaced for the
    // resampler by the default for its channel count.
    av_channel_layout_copy(&m_inLayout, &frame->ch_layout);
    AVChannelLayout in {};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &frame->ch_layout);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    const int result
        = swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_FLT, m_sampleRate, &in,
                              AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (result < 0 || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    m_inFormat = frame->format;
    m_inRate = frame->sample_rate;
    return true;
}

void AudioDecoder::convert(AVFrame *frame)
{
    if (!ensureResampler(frame))
        return;
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    m_converted.resize(size_t(std::max(capacity, 0)) * kChannels);
    auto *out = reinterpret_cast<uint8_t *>(m_converted.data());
    const int frames
        = swr_convert(m_resampler, &out, capacity,
                      const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (frames <= 0)
        return;
    m_converted.resize(size_t(frames) * kChannels);

    // With a target of 1000 ms at 48000 Hz, 1024 frames starting at 990 ms begin at frame 47520,
    // so 480 frames (960 floats) are cut and 544 remain.
    const int64_t skip
        = m_timeline.place(m_input.toUs(frame->best_effort_timestamp, m_stream->time_base), frames);
    if (skip > 0) {
        m_converted.erase(m_converted.begin(), m_converted.begin() + skip * kChannels);
        if (m_converted.empty())
            return;
    }
    deliver(m_converted);
}

void AudioDecoder::deliver(std::vector<float> &samples)
{
    const int frames = int(samples.size() / kChannels);
    const int64_t start = m_timeline.advance(frames);
    if (m_speed == 1.0) {
        m_pcm.push(samples.data(), frames, double(start), 1.0, m_serial);
        return;
    }
    m_stretched.clear();
    if (frames > 0)
        m_tempo->process(samples.data(), frames, &m_stretched);
    else
        m_tempo->drain(&m_stretched);
    const int out = int(m_stretched.size() / kChannels);
    // At speed 2 from frame 48000, a block pushed after 1000 stretched frames starts at 48000 +
    // 1000 * 2 = 50000.
    if (out > 0)
        m_pcm.push(m_stretched.data(), out, m_timeline.stretched(out, m_speed), m_speed, m_serial);
}

void AudioDecoder::finish()
{
    // Order matters: the codec's last frames enter the resampler, its rest enters the tempo
    // changer, and the end is marked only after that.
    decode(nullptr);
    if (m_resampler) {
        m_converted.resize(4096 * kChannels);
        auto *out = reinterpret_cast<uint8_t *>(m_converted.data());
        const int frames = swr_convert(m_resampler, &out, 4096, nullptr, 0);
        m_converted.resize(size_t(std::max(frames, 0)) * kChannels);
        if (!m_converted.empty())
            deliver(m_converted);
    }
    if (m_speed != 1.0 && m_timeline.isPlaced()) {
        m_converted.clear();
        deliver(m_converted); // no frames: drains the tempo changer
    }
    m_pcm.markEnd(m_serial);
    // Drained, the codec takes packets again only after a flush.
    avcodec_flush_buffers(m_codec);
}
