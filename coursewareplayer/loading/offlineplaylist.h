#pragma once

#include <QString>

namespace kivqplayer {

// The rewrite of an HLS playlist for playing from a courseware's folder: every segment and
// key URI that shares the first segment's folder loses that folder, so "/a/b/s1.ts" becomes
// "/s1.ts". A playlist without "#EXTINF", or whose first segment names no folder, stays as
// it is.
QString rewriteOfflinePlaylist(const QString &playlist);

} // namespace kivqplayer
