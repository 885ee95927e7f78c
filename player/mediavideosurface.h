#pragma once

#include "videoframe.h"

#include <QObject>
#include <QSize>

#include <mutex>

namespace kiv {

// Where a player's video pictures go: frameProduced is emitted on the surface's thread (the
// GUI thread). The resolution asks the player for pictures of at most that size.
class MediaVideoSurface : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(MediaVideoSurface)

public:
    explicit MediaVideoSurface(QObject *parent = nullptr);

    QSize resolution() const;
    // Sizes with a side under 21 pixels are ignored. Surface's thread.
    void setResolution(const QSize &size);

    // Drops a frame that waits to be emitted. Any thread.
    void clear();
    // Hands a frame over. queued (or a call from another thread) emits it later from the
    // surface's thread, only the newest of those that came meanwhile; otherwise at once.
    void notifyFrameProduced(const VideoFrame &frame, bool queued);

signals:
    void frameProduced(const kiv::VideoFrame &frame);
    void resolutionChanged(const QSize &size);

private:
    void emitHeld();

    QSize m_resolution;
    std::mutex m_mutex; // the held frame
    VideoFrame m_held;
    bool m_holding = false;
    bool m_wakePending = false;
};

} // namespace kiv
