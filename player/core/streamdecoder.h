#pragma once

#include <QString>

#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class PacketQueue;

// What the audio and the video decoder share: the codec of one stream of the medium, the
// thread that runs it and the packets it takes, serial by serial.
class StreamDecoder
{
public:
    StreamDecoder(const StreamDecoder &) = delete;
    StreamDecoder &operator=(const StreamDecoder &) = delete;

    bool open(QString *error);
    void start();
    // After what feeds the thread was aborted.
    void join();

protected:
    // threadCount 0 lets the library choose; what ("audio", "video") names it in errors.
    StreamDecoder(AVStream *stream, PacketQueue &packets, int threadCount, const char *what);
    // Derived classes join() in their destructor, before their own parts go.
    virtual ~StreamDecoder();

    // A new serial begins (m_serial is already set); what was decoded before is dropped.
    virtual void restart(int64_t targetMs) = 0;
    virtual void decode(AVPacket *packet) = 0;
    // The medium ended in this serial.
    virtual void finish() = 0;

    AVStream *const m_stream;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    int m_serial = -1;

private:
    void run();

    PacketQueue &m_packets;
    const int m_threadCount;
    const char *const m_what;
    std::thread m_thread;
};
