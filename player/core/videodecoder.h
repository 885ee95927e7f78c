#pragma once

#include "streamdecoder.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

class LatestFrame;
class MediaClock;
class MediaInput;
class PacketQueue;

// The video thread of one stream: decodes, waits for each frame's time on the stream's
// clock, drops frames that are late, and converts the rest to RGBA at the asked size.
class VideoDecoder final : public StreamDecoder
{
public:
    using Published = std::function<void()>; // a picture was put into the frame slot

    VideoDecoder(const MediaInput &input, AVStream *stream, PacketQueue &packets, MediaClock &clock,
                 LatestFrame &frames, const std::atomic<int> &serial, Published published);
    ~VideoDecoder() override;

    void abort();
    // Something the waiting thread looks at changed (seek, pause, play, speed).
    void wake();

    // Pictures of at most this size, in the medium's shape; 0 × 0: the medium's own size.
    void setTargetSize(int width, int height);
    void setEndMs(int64_t endMs);
    // Every frame up to the end of the medium (or the end position) was shown or dropped.
    bool isDrained() const;

private:
    void restart(int64_t targetMs) override;
    void decode(AVPacket *packet) override;
    void finish() override;
    void present(AVFrame *frame);
    bool waitFor(int64_t ptsMs, int serial);
    void publish(const AVFrame *frame, int64_t ptsMs, int serial);
    QByteArray pictureBuffer(int size);

    const MediaInput &m_input;
    MediaClock &m_clock;
    LatestFrame &m_frames;
    const std::atomic<int> &m_currentSerial;
    Published m_published;
    SwsContext *m_scaler = nullptr;
    std::vector<QByteArray> m_buffers; // pictures' bytes, used again once the GUI let go
    size_t m_nextBuffer = 0;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_aborted { false };
    std::atomic<bool> m_drained { false };
    std::atomic<int> m_targetWidth { 0 };
    std::atomic<int> m_targetHeight { 0 };
    std::atomic<int64_t> m_endMs { -1 };
    int64_t m_dropBeforeMs = 0;
    bool m_shownInSerial = false;
};
