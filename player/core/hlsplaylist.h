#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An HLS playlist handed over in memory, made ready for the media library: every URI made
// absolute against where the playlist came from, and the keys of its encrypted segments
// pointed at one marker that the engine answers with the supplied key.
class HlsPlaylist
{
public:
    // The address the media library sees for the key; never opened as a URL.
    static QByteArray keyMarker();

    // playlistUrl: the playlist's own address (may be relative or empty); baseUrl: the service
    // URL, web host or local folder. With replaceKeys, every key URI becomes keyMarker(). The
    // n-th playlist a master lists (playlistUris) becomes playlistNames[n] where given.
    // Returns false with *error when a URI cannot be placed: no base to resolve it against,
    // or a local URI that leaves the base folder.
    static bool rewrite(const QByteArray &text, const QString &playlistUrl, const QString &baseUrl,
                        bool replaceKeys, QByteArray *out, QString *error,
                        const QList<QByteArray> &playlistNames = {});

    // The name under which the media library opens the playlist from memory.
    static QByteArray memoryName();

    // The URIs the media library opens for this playlist, as written in it: its segment lines
    // and the URI attributes of its tags, the keys left out when they are answered in memory.
    static QList<QByteArray> openedUris(const QByteArray &text, bool replaceKeys);

    // The playlists a master playlist lists, as written in it: its variants and renditions.
    // Empty for a media playlist.
    static QList<QByteArray> playlistUris(const QByteArray &text);

    // One URI of the playlist as an absolute URL or path; empty when it cannot be placed. A
    // playlist read from a local folder places every URI inside that folder, a file URL too,
    // or not at all.
    static QString resolveUri(const QString &uri, const QString &playlistUrl,
                              const QString &baseUrl);
    // The folder a playlist read from local files keeps to; empty for one read from the web
    // or one with no place.
    static QString localRoot(const QString &playlistUrl, const QString &baseUrl);
    // Whether an absolute path lies in the root folder (never for an empty root).
    static bool isInsideRoot(const QString &path, const QString &root);
};
