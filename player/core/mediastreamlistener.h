#pragma once

#include <QByteArray>

#include <cstdint>

struct StreamEvent;

// The receiver of one stream's events, on the GUI thread. Nothing from before the stream's
// latest seek, play or pause reaches it, and nothing at all once the stream is destroyed.
class MediaStreamListener
{
public:
    virtual void streamEvent(const StreamEvent &event) = 0;
    // rgba holds width × height × 4 bytes.
    virtual void streamPicture(const QByteArray &rgba, int width, int height, int64_t ptsMs) = 0;

protected:
    ~MediaStreamListener() = default;
};
