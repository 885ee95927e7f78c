/*
 * Opens the codec for one stream of the medium and runs it on a thread of its own, which pops
 * items from the packet queue and passes them to the derived class. open has to succeed before
 * start, and the queue must be aborted before join, or the thread keeps waiting in pop.
 */
#include "streamdecoder.h"

#include "mediainput.h"
#include "packetqueue.h"

StreamDecoder::StreamDecoder(AVStream *stream, PacketQueue &packets, int threadCount,
                             const char *what)
    : m_stream(stream)
    , m_packets(packets)
    , m_threadCount(threadCount)
    , m_what(what)
{
}

StreamDecoder::~StreamDecoder()
{
    join();
    // Both calls accept null, so a decoder that was never opened or failed halfway is cleaned up
    // here too.
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

bool StreamDecoder::open(QString *error)
{
    const AVCodec *codec = avcodec_find_decoder(m_stream->codecpar->codec_id);
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    // A missing decoder and a failed allocation are reported with the same error.
    int result = codec && m_codec && m_frame ? 0 : AVERROR_DECODER_NOT_FOUND;
    if (result >= 0)
        result = avcodec_parameters_to_context(m_codec, m_stream->codecpar);
    if (result >= 0) {
        // These fields have to be set before avcodec_open2, which reads them.
        m_codec->pkt_timebase = m_stream->time_base;
        m_codec->thread_count = m_threadCount;
        result = avcodec_open2(m_codec, codec, nullptr);
    }
    if (result < 0) {
        *error = QStringLiteral("The %1 cannot be decoded: %2")
                     .arg(QLatin1String(m_what), MediaInput::errorText(result));
        return false;
    }
    return true;
}

void StreamDecoder::start()
{
    m_thread = std::thread([this] { run(); });
}

void StreamDecoder::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void StreamDecoder::run()
{
    PacketQueue::Item item;
    // m_serial starts at -1 and the queue's serial at 0, so packets are dropped until a first
    // flush has arrived.
    while (m_packets.pop(&item)) {
        switch (item.kind) {
        case PacketQueue::Item::Flush:
            avcodec_flush_buffers(m_codec);
            m_serial = item.serial;
            restart(item.targetMs);
            break;
        case PacketQueue::Item::End:
            if (item.serial == m_serial)
                finish();
            break;
        case PacketQueue::Item::Packet:
            if (item.serial == m_serial)
                decode(item.packet);
            // pop handed the packet over, so it is freed whether it was decoded or skipped.
            av_packet_free(&item.packet);
            break;
        }
    }
}
