#pragma once

#include <QString>

namespace kivqbase {

// One HLS playlist of a courseware as the content service sends it.
struct M3u8Info
{
    QString url;
    QString resourceId;
    QString content; // the playlist text
    QString key; // the playlist's key text
};

} // namespace kivqbase
