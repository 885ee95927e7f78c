#pragma once

#include <QByteArray>

#include <cstdint>
#include <mutex>

// The newest picture of one stream, from its video thread to the GUI thread. Putting a
// picture never waits for the GUI: an older one that was not taken yet is replaced.
class LatestFrame
{
public:
    struct Picture
    {
        QByteArray bytes; // width × height × 4 bytes, RGBA
        int width = -1;
        int height = -1;
        int64_t ptsMs = -1;
        int serial = -1;
    };

    // True when the slot was empty, so the GUI thread is not yet told about a picture.
    bool put(Picture picture);
    // False when nothing new is there.
    bool take(Picture *picture);

private:
    std::mutex m_mutex;
    Picture m_picture;
    bool m_fresh = false;
};
