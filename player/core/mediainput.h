#pragma once

#include <QString>

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

class IoGuard;
class IoHooks;
struct MediaSource;

// The demuxer of one stream: opens a MediaSource through the media library, picks its audio
// and video streams, reads packets and seeks. Every blocking call is bounded by the guard.
class MediaInput
{
public:
    explicit MediaInput(IoGuard &guard);
    ~MediaInput();
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    bool open(const MediaSource &source, QString *error);

    AVStream *audioStream() const;
    AVStream *videoStream() const;
    qint64 durationMs() const; // -1 when the medium does not say
    // Milliseconds and microseconds from the medium's start of a timestamp in a time base;
    // -1 for none.
    qint64 toMs(int64_t timestamp, AVRational timeBase) const;
    qint64 toUs(int64_t timestamp, AVRational timeBase) const;

    // Goes to the key frame at or before ms.
    bool seek(qint64 ms);
    // av_read_frame; AVERROR_EOF at the end.
    int read(AVPacket *packet);

    static QString errorText(int code);

private:
    // Reads a playlist of no more than limit bytes; *location: where it was read after
    // redirects, when asked and the protocol tells.
    bool fetchPlaylist(const QString &url, const char *whitelist, int limit, QByteArray *text,
                       QString *error, QString *location = nullptr);

    IoGuard &m_guard;
    std::unique_ptr<IoHooks> m_hooks;
    AVFormatContext *m_context = nullptr;
    AVIOContext *m_playlistIo = nullptr;
    int m_audio = -1;
    int m_video = -1;
    int64_t m_originUs = 0;
};
