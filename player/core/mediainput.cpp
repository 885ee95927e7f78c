/*
 * Opens a medium from an address or from playlist text and turns the demuxer's timestamps into
 * times from the medium's start. An HLS playlist is read first and its set of playlists built;
 * only then is the library's context created, with the hooks and the guard's interrupt callback in
 * place before it opens anything. The streams and the origin found at the end of open() are what
 * read(), seek() and the time conversions rest on, so open() must have succeeded before them. The
 * library calls that open, read and seek run between arm() and disarm() of the shared guard.
 */
#include "mediainput.h"

#include "hlskey.h"
#include "hlsplaylist.h"
#include "hlsplaylistset.h"
#include "ioguard.h"
#include "iohooks.h"
#include "mediasource.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {

// A remote medium may only reach the network, a local one only files: a playlist from the
// service can never make the engine read a local file, nor a local copy the network.
constexpr const char *kNetworkProtocols = "http,https,tcp,tls,crypto";
constexpr const char *kLocalProtocols = "file,crypto";

QByteArray localName(const QString &url)
{
    // Only the prefix goes and nothing is decoded: file:clips/a.mp4 becomes clips/a.mp4, and a
    // percent sign in a name stays as it is.
    if (url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return url.mid(5).toUtf8();
    return url.toUtf8();
}

} // namespace

MediaInput::MediaInput(IoGuard &guard)
    : m_guard(guard)
{
}

MediaInput::~MediaInput()
{
    // With custom I/O the library leaves pb to its owner, so closing the context does not free the
    // playlist's I/O and it needs its own release. The hooks are a member and outlive both.
    avformat_close_input(&m_context);
    IoHooks::release(&m_playlistIo);
}

QString MediaInput::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Appends to *text and counts its whole size against the limit, so text is passed in empty. After
// a failure it may hold part of a playlist.
bool MediaInput::fetchPlaylist(const QString &url, const char *whitelist, int limit,
                               QByteArray *text, QString *error, QString *location)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", whitelist, 0);
    IoHooks::addSecureOptions(&options);
    AVIOInterruptCB interrupt = m_guard.callback();
    AVIOContext *io = nullptr;
    m_guard.arm();
    int result = avio_open2(&io, url.toUtf8().constData(), AVIO_FLAG_READ, &interrupt, &options);
    av_dict_free(&options);
    unsigned char buffer[4096];
    bool tooLarge = false;
    // A failed open leaves result negative and skips the loop. The size is checked after each
    // chunk, so the text passes the limit by at most 4096 bytes before reading stops.
    while (result >= 0 && !tooLarge) {
        result = avio_read(io, buffer, sizeof buffer);
        if (result > 0)
            text->append(reinterpret_cast<const char *>(buffer), result);
        tooLarge = text->size() > limit;
    }
    m_guard.disarm();
    // After redirects, the URIs of the playlist are relative to where it was read.
    uint8_t *read = nullptr;
    if (location && io && av_opt_get(io, "location", AV_OPT_SEARCH_CHILDREN, &read) >= 0 && read)
        *location = QString::fromUtf8(reinterpret_cast<const char *>(read));
    av_free(read);
    avio_closep(&io);
    if (tooLarge) {
        *error = QStringLiteral("The playlists are larger than %1 bytes.")
                     .arg(HlsPlaylistSet::kMaxBytes);
        return false;
    }
    // The end of the data is the only good way out of the loop; another code, that of a failed
    // open included, means that the text is missing or cut short. The guard is asked first because
    // the library's code for an interrupted call does not say that time ran out.
    if (result != AVERROR_EOF) {
        *error = m_guard.timedOut()
            ? QStringLiteral("The playlist did not arrive in time.")
            : QStringLiteral("The playlist could not be read: %1").arg(errorText(result));
        return false;
    }
    return true;
}

bool MediaInput::open(const MediaSource &source, QString *error)
{
    const bool network = source.isNetwork();
    // One choice holds for the first playlist, for those it lists and for what the library opens
    // itself.
    const char *whitelist = network ? kNetworkProtocols : kLocalProtocols;
    QByteArray playlist = source.playlist;
    QString playlistUrl = source.url;
    const QString baseUrl = source.baseUrl;
    // Every playlist is read here and handed over from memory: the library itself would read
    // playlists that list playlists without end, and a local one's entries from anywhere.
    if (playlist.isEmpty() && source.isHls()) {
        QString location;
        if (!fetchPlaylist(source.url, whitelist, HlsPlaylistSet::kMaxBytes, &playlist, error,
                           network ? &location : nullptr)) {
            return false;
        }
        if (!location.isEmpty())
            playlistUrl = location;
    }

    QByteArray key;
    if (!source.key.isEmpty()) {
        // A key that cannot be used ends open() here, so an empty key further down means that none
        // was supplied.
        key = HlsKey::fromSupplied(source.key, source.courseId, error);
        if (key.isEmpty())
            return false;
    }
    HlsPlaylistSet playlists;
    if (!playlist.isEmpty()) {
        const auto fetch
            = [this, whitelist, network](const QString &url, int limit, QByteArray *text,
                                         QString *location, QString *fetchError) {
                  return fetchPlaylist(url, whitelist, limit, text, fetchError,
                                       network ? location : nullptr);
              };
        if (!playlists.build(playlist, playlistUrl, baseUrl, !key.isEmpty(), fetch, error))
            return false;
    }

    m_context = avformat_alloc_context();
    if (!m_context) {
        *error = QStringLiteral("Out of memory.");
        return false;
    }
    // A local playlist's entries were placed in its folder; whatever the library would open
    // besides them must be there too.
    m_hooks = std::make_unique<IoHooks>(playlists.files(), key, !playlist.isEmpty() && !network,
                                        HlsPlaylist::localRoot(playlistUrl, baseUrl));
    m_hooks->install(m_context);
    // This must be set before avformat_open_input, which already blocks on the network.
    m_context->interrupt_callback = m_guard.callback();

    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", whitelist, 0);
    IoHooks::addSecureOptions(&options);
    const AVInputFormat *format = nullptr;
    QByteArray name = source.isNetwork() ? source.url.toUtf8() : localName(source.url);
    if (!playlist.isEmpty()) {
        m_playlistIo = m_hooks->openPlaylist();
        // With pb set and the custom I/O flag, the library reads the playlist from memory instead
        // of opening its address.
        m_context->pb = m_playlistIo;
        m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
        name = HlsPlaylist::memoryName();
    }
    // Naming the demuxer spares the probing of the data; if it were not found, the null format
    // would make the library probe after all.
    if (source.isHls())
        format = av_find_input_format("hls");

    m_guard.arm();
    // On failure this frees the context and sets m_context to null. When only
    // avformat_find_stream_info fails, the context remains and the destructor closes it.
    int result = avformat_open_input(&m_context, name.constData(), format, &options);
    av_dict_free(&options);
    if (result >= 0)
        result = avformat_find_stream_info(m_context, nullptr);
    m_guard.disarm();
    if (result < 0) {
        *error = m_guard.timedOut()
            ? QStringLiteral("The medium did not answer in time.")
            : QStringLiteral("The medium could not be opened: %1").arg(errorText(result));
        return false;
    }

    m_video = av_find_best_stream(m_context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Cover art is listed as a video stream with a single picture; such a medium is played as
    // audio only.
    if (m_video >= 0 && (m_context->streams[m_video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_video = -1;
    // The video is given as the related stream, so that audio of the same program is preferred; a
    // negative index states no preference.
    m_audio = av_find_best_stream(m_context, AVMEDIA_TYPE_AUDIO, -1, m_video, nullptr, 0);
    if (m_audio < 0 && m_video < 0) {
        *error = QStringLiteral("The medium has no audio or video that can be played.");
        return false;
    }
    // The demuxer may drop the packets of these streams early, which can also spare loading HLS
    // renditions that are not played.
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        if (int(i) != m_audio && int(i) != m_video)
            m_context->streams[i]->discard = AVDISCARD_ALL;
    }
    // A medium need not start at zero. start_time is in microseconds; toUs() subtracts it and
    // seek() adds it again.
    m_originUs = m_context->start_time == AV_NOPTS_VALUE ? 0 : m_context->start_time;
    return true;
}

AVStream *MediaInput::audioStream() const
{
    return m_audio < 0 ? nullptr : m_context->streams[m_audio];
}

AVStream *MediaInput::videoStream() const
{
    return m_video < 0 ? nullptr : m_context->streams[m_video];
}

qint64 MediaInput::durationMs() const
{
    if (!m_context || m_context->duration == AV_NOPTS_VALUE || m_context->duration <= 0)
        return -1;
    return m_context->duration / 1000;
}

qint64 MediaInput::toMs(int64_t timestamp, AVRational timeBase) const
{
    if (timestamp == AV_NOPTS_VALUE)
        return -1;
    return toUs(timestamp, timeBase) / 1000;
}

qint64 MediaInput::toUs(int64_t timestamp, AVRational timeBase) const
{
    if (timestamp == AV_NOPTS_VALUE)
        return -1;
    // With an origin of 1400000, timestamp 576000 at 1/90000 becomes 6400000 and the result is
    // 5000000. A timestamp before the origin gives a negative result, so only values from 0 up are
    // usable positions.
    return av_rescale_q(timestamp, timeBase, AV_TIME_BASE_Q) - m_originUs;
}

bool MediaInput::seek(qint64 ms)
{
    // The reverse of toUs(): 5000 ms with an origin of 1400000 gives 6400000. The target is also
    // the highest timestamp allowed, so the demuxer does not land behind the wanted picture.
    const int64_t target = m_originUs + ms * 1000;
    m_guard.arm();
    const int result = avformat_seek_file(m_context, -1, INT64_MIN, target, target, 0);
    m_guard.disarm();
    return result >= 0;
}

// The guard is armed anew for each packet, so its limit bounds a single read and not the playback
// as a whole.
int MediaInput::read(AVPacket *packet)
{
    m_guard.arm();
    const int result = av_read_frame(m_context, packet);
    m_guard.disarm();
    return result;
}
