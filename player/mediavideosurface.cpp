/*
 * Emits video frames on the surface's own thread. A frame that cannot or should not go out at once
 * waits in a single slot guarded by m_mutex until a queued emitHeld takes it, and a newer frame
 * replaces it there.
 */
#include "mediavideosurface.h"

#include <QThread>

namespace kiv {

namespace {
constexpr int kMinSide = 21;
}

MediaVideoSurface::MediaVideoSurface(QObject *parent)
    : QObject(parent)
{
    VideoFrame::registerMetaType();
}

QSize MediaVideoSurface::resolution() const
{
    return m_resolution;
}

void MediaVideoSurface::setResolution(const QSize &size)
{
    // A size of 20 × 400 is ignored and the former one stays.
    if (size.width() < kMinSide || size.height() < kMinSide || size == m_resolution)
        return;
    m_resolution = size;
    emit resolutionChanged(size);
}

void MediaVideoSurface::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = VideoFrame();
    m_holding = false;
}

void MediaVideoSurface::notifyFrameProduced(const VideoFrame &frame, bool queued)
{
    if (!queued && QThread::currentThread() == thread()) {
        clear(); // an older frame still waiting would otherwise follow this one
        emit frameProduced(frame);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = frame;
    m_holding = true;
    // One wake is enough: of three frames put before it runs, only the third is emitted.
    if (m_wakePending)
        return;
    m_wakePending = true;
    QMetaObject::invokeMethod(this, &MediaVideoSurface::emitHeld, Qt::QueuedConnection);
}

void MediaVideoSurface::emitHeld()
{
    VideoFrame frame;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wakePending = false;
        // clear() may have emptied the slot after the wake was queued.
        if (!m_holding)
            return;
        frame = std::move(m_held);
        m_held = VideoFrame();
        m_holding = false;
    }
    // Emitted without the lock, as a handler may call back into clear().
    emit frameProduced(frame);
}

} // namespace kiv
