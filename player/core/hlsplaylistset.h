#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

// The playlists of one HLS medium as the media library reads them, from memory only: the top
// playlist and, when it is a master playlist, each variant and rendition it lists, read here
// and rewritten like it (HlsPlaylist). Whatever a server or a file holds, the set stays
// bounded: the playlists a master lists must be media playlists (no deeper nesting), a master
// lists at most kMaxPlaylists of them, and all texts together hold at most kMaxBytes. Since
// nothing is fetched again, a live playlist plays what it held when it was opened.
class HlsPlaylistSet
{
public:
    static constexpr int kMaxPlaylists = 32;
    static constexpr int kMaxBytes = 4 * 1024 * 1024;

    // Reads the playlist at an absolute URL or path into *text, no more than limit bytes, and
    // sets *location to where it was read after redirects when that differs; false with *error.
    using Fetch = std::function<bool(const QString &url, int limit, QByteArray *text,
                                     QString *location, QString *error)>;

    // top: the top playlist's text; playlistUrl and baseUrl as for HlsPlaylist::rewrite.
    // False with *error when a playlist cannot be read or placed or breaks a bound.
    bool build(const QByteArray &top, const QString &playlistUrl, const QString &baseUrl,
               bool replaceKeys, const Fetch &fetch, QString *error);

    // The rewritten texts by the names the media library opens: HlsPlaylist::memoryName()
    // for the top playlist.
    const QHash<QByteArray, QByteArray> &files() const { return m_files; }

private:
    QHash<QByteArray, QByteArray> m_files;
};
