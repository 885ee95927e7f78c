#include "videodecoder.h"

#include "latestframe.h"
#include "mediaclock.h"
#include "mediainput.h"
#include "packetqueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {
// A frame this far behind the clock is not worth converting any more.
constexpr int64_t kLateMs = 80;
// Frames are shown this close before their time.
constexpr int64_t kEarlyMs = 5;
// While the clock stands, how often it is looked at; running, the thread sleeps until the
// frame is due, at most this long (the audio may run a little faster than the wall clock).
constexpr int64_t kStoppedPollMs = 10;
constexpr int64_t kMaxWaitMs = 100;
// Enough for the picture on screen, the one waiting for the GUI and the one being made.
constexpr size_t kPooledBuffers = 4;

// One thread decodes pictures up to 720p many times faster than they play; more threads only
// add the work of handing frames between them (a tenth more processor time at 720p).
// Larger pictures let the library choose.
int decoderThreads(const AVStream *stream)
{
    const int64_t pixels = int64_t(stream->codecpar->width) * stream->codecpar->height;
    return pixels > 0 && pixels <= 1280 * 720 ? 1 : 0;
}
} // namespace

VideoDecoder::VideoDecoder(const MediaInput &input, AVStream *stream, PacketQueue &packets,
                           MediaClock &clock, LatestFrame &frames, const std::atomic<int> &serial,
                           Published published)
    : StreamDecoder(stream, packets, decoderThreads(stream), "video")
    , m_input(input)
    , m_clock(clock)
    , m_frames(frames)
    , m_currentSerial(serial)
    , m_published(std::move(published))
{
}

VideoDecoder::~VideoDecoder()
{
    join();
    sws_freeContext(m_scaler);
}

void VideoDecoder::abort()
{
    m_aborted.store(true);
    wake();
}

void VideoDecoder::wake()
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    m_wake.notify_all();
}

void VideoDecoder::setTargetSize(int width, int height)
{
    m_targetWidth.store(width);
    m_targetHeight.store(height);
}

void VideoDecoder::setEndMs(int64_t endMs)
{
    m_endMs.store(endMs);
}

bool VideoDecoder::isDrained() const
{
    return m_drained.load();
}

void VideoDecoder::finish()
{
    decode(nullptr);
    avcodec_flush_buffers(m_codec);
    m_drained.store(true);
}

void VideoDecoder::restart(int64_t targetMs)
{
    m_dropBeforeMs = targetMs;
    m_shownInSerial = false;
    m_drained.store(false);
}

void VideoDecoder::decode(AVPacket *packet)
{
    if (avcodec_send_packet(m_codec, packet) < 0 && packet)
        return;
    while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
        present(m_frame);
        av_frame_unref(m_frame);
    }
}

void VideoDecoder::present(AVFrame *frame)
{
    const int serial = m_serial;
    if (serial != m_currentSerial.load())
        return;
    const int64_t pts = m_input.toMs(frame->best_effort_timestamp, m_stream->time_base);
    const int64_t endMs = m_endMs.load();
    if (endMs >= 0 && pts >= endMs)
        return;
    // Frames before a seek target are decoded for the ones after it, never shown.
    const int64_t frameMs = m_stream->avg_frame_rate.num > 0
        ? int64_t(1000 * av_q2d(av_inv_q(m_stream->avg_frame_rate)))
        : 40;
    if (pts >= 0 && pts + frameMs <= m_dropBeforeMs)
        return;
    if (!waitFor(pts, serial))
        return;
    publish(frame, pts, serial);
}

// True when the frame is due now, false when it is late or stale.
bool VideoDecoder::waitFor(int64_t ptsMs, int serial)
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    while (!m_aborted.load() && serial == m_currentSerial.load()) {
        if (!m_clock.isRunning()) {
            if (!m_shownInSerial)
                return true; // the first picture of a seek shows while paused
            m_wake.wait_for(lock, std::chrono::milliseconds(kStoppedPollMs));
            continue;
        }
        const int64_t now = m_clock.now();
        if (ptsMs < 0 || ptsMs <= now + kEarlyMs)
            return !m_shownInSerial || now - ptsMs <= kLateMs;
        const double speed = std::max(m_clock.speed(), 0.1);
        const auto waitMs = std::min<int64_t>(int64_t(double(ptsMs - now) / speed), kMaxWaitMs);
        m_wake.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(waitMs, 1)));
    }
    return false;
}

// A picture of 720p is megabytes: taking fresh memory for every one costs more than the
// conversion. A buffer is used again once its only holder is this pool, that is once the GUI
// thread has let go of the picture (the acquire pairs with the release of its last copy).
QByteArray VideoDecoder::pictureBuffer(int size)
{
    for (const QByteArray &buffer : m_buffers) {
        if (buffer.size() == size
            && const_cast<QByteArray &>(buffer).data_ptr()->ref.atomic.loadAcquire() == 1)
            return buffer;
    }
    QByteArray fresh(size, Qt::Uninitialized);
    if (m_buffers.size() < kPooledBuffers) {
        m_buffers.push_back(fresh);
    } else {
        // The old buffer is let go here rather than inside Qt's own assignment, so that the
        // release pairing with the GUI thread's last copy is one the thread sanitizer sees.
        const QByteArray retired = std::exchange(m_buffers[m_nextBuffer++ % kPooledBuffers], fresh);
    }
    return fresh;
}

void VideoDecoder::publish(const AVFrame *frame, int64_t ptsMs, int serial)
{
    int width = frame->width;
    int height = frame->height;
    const int boundWidth = m_targetWidth.load();
    const int boundHeight = m_targetHeight.load();
    if (boundWidth > 0 && boundHeight > 0 && (width > boundWidth || height > boundHeight)) {
        // The wider side, relative to its bound, meets it; the other keeps the shape.
        if (int64_t(width) * boundHeight >= int64_t(height) * boundWidth) {
            height = std::max(1, int(int64_t(height) * boundWidth / width));
            width = boundWidth;
        } else {
            width = std::max(1, int(int64_t(width) * boundHeight / height));
            height = boundHeight;
        }
    }
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height,
                                    AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return;
    LatestFrame::Picture picture;
    picture.bytes = pictureBuffer(width * height * 4);
    // Nobody else holds these bytes (see pictureBuffer), so they are written in place.
    uint8_t *planes[4]
        = { reinterpret_cast<uint8_t *>(const_cast<char *>(picture.bytes.constData())), nullptr,
            nullptr, nullptr };
    const int strides[4] = { width * 4, 0, 0, 0 };
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    picture.width = width;
    picture.height = height;
    picture.ptsMs = ptsMs;
    picture.serial = serial;
    m_shownInSerial = true;
    if (m_frames.put(std::move(picture)))
        m_published();
}
