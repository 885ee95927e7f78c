/*
 * Finds the first segment's folder and strips that text wherever it occurs in the playlist.
 */
#include "offlineplaylist.h"

namespace kivqplayer {

QString rewriteOfflinePlaylist(const QString &playlist)
{
    const int info = playlist.indexOf(QLatin1String("#EXTINF"), 0, Qt::CaseInsensitive);
    if (info < 0)
        return playlist;
    const int start = playlist.indexOf(QLatin1Char('/'), info);
    if (start < 0)
        return playlist;
    int end = playlist.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = playlist.indexOf(QLatin1String(".ts"), start, Qt::CaseInsensitive);
    if (end < 0)
        return playlist;
    // For "/a/b/s1.ts" the first slash is at 0 and the last at 4, so "/a/b" goes; with a single
    // slash both coincide and nothing is removed.
    const int last = playlist.lastIndexOf(QLatin1Char('/'), end - 1);
    if (last <= start)
        return playlist;
    QString rewritten = playlist;
    return rewritten.remove(playlist.mid(start, last - start));
}

} // namespace kivqplayer
