#pragma once

#include "schoolserver.h"

#include <QString>

namespace localschool {

// Serves the files of one folder, the way a media host does: byte ranges for seeking, the
// type of HLS playlists and segments. Paths that climb out of the folder are refused.
class MediaFolder
{
public:
    // prefix: the path under which the folder appears, e.g. "/media/".
    static SchoolServer::Handler handler(const QString &folder, const QByteArray &prefix);
};

} // namespace localschool
