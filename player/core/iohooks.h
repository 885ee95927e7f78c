#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

// The stream's own opener for everything the media library reads: it answers the playlists
// in memory and the supplied key without touching the network, and hands every other open
// to the library with certificate checks on; a medium kept to a local folder opens no file
// outside it.
class IoHooks
{
public:
    // files: the rewritten playlists by the names they are served under (HlsPlaylistSet;
    // may be empty); key: the AES key served under HlsPlaylist::keyMarker() (may be empty).
    // With confined, every other open must name a file in localRoot (none for an empty root).
    IoHooks(QHash<QByteArray, QByteArray> files, QByteArray key, bool confined = false,
            QString localRoot = QString());
    IoHooks(const IoHooks &) = delete;
    IoHooks &operator=(const IoHooks &) = delete;

    void install(AVFormatContext *context);
    // A reader over the playlist for the main input; the caller frees it with release().
    AVIOContext *openPlaylist() const;
    static void release(AVIOContext **io);

    // The options every open gets.
    static void addSecureOptions(AVDictionary **options);

private:
    static int open(AVFormatContext *context, AVIOContext **io, const char *url, int flags,
                    AVDictionary **options);
    static int close(AVFormatContext *context, AVIOContext *io);

    // Whether the media library may open this URL: always without confinement.
    bool mayOpen(const char *url) const;

    QHash<QByteArray, QByteArray> m_files;
    QByteArray m_key;
    bool m_confined;
    QString m_localRoot;
    int (*m_defaultOpen)(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
        = nullptr;
    int (*m_defaultClose)(AVFormatContext *, AVIOContext *) = nullptr;
};
