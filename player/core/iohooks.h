#pragma once

#include <QByteArray>

extern "C" {
#include <libavformat/avformat.h>
}

// The stream's own opener for everything the media library reads: it answers the playlist
// in memory and the supplied key without touching the network, and hands every other open
// to the library with certificate checks on.
class IoHooks
{
public:
    // playlist: the rewritten text served under HlsPlaylist::memoryName() (may be empty);
    // key: the AES key served under HlsPlaylist::keyMarker() (may be empty).
    IoHooks(QByteArray playlist, QByteArray key);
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

    QByteArray m_playlist;
    QByteArray m_key;
    int (*m_defaultOpen)(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
        = nullptr;
    int (*m_defaultClose)(AVFormatContext *, AVIOContext *) = nullptr;
};
