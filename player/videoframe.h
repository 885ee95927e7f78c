#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QSize>

namespace kiv {

// One decoded video picture as the players hand it to the GUI. The default frame is the empty
// one: format 0, no bytes, size -1 × -1; sent when a picture is to disappear.
struct VideoFrame
{
    enum Format { None = 0, Rgba = 1 }; // any code but Rgba is BGRA byte order

    VideoFrame() = default;
    VideoFrame(int format, const QByteArray &bytes, const QSize &size)
        : format(format)
        , bytes(bytes)
        , size(size)
    {
    }

    bool isEmpty() const { return bytes.isEmpty(); }

    // Registers the type for queued signals as "kiv::VideoFrame" and as "VideoFrame"; harmless
    // when repeated.
    static int registerMetaType();

    int format = None;
    QByteArray bytes; // size.width() × size.height() × 4 bytes, or none
    QSize size;
};

} // namespace kiv

Q_DECLARE_METATYPE(kiv::VideoFrame)
