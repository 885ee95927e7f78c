#include "mediainput.h"

#include "hlskey.h"
#include "hlsplaylist.h"
#include "ioguard.h"
#include "iohooks.h"
#include "mediasource.h"

namespace {

// A remote medium may only reach the network, a local one only files: a playlist from the
// service can never make the engine read a local file, nor a local copy the network.
constexpr const char *kNetworkProtocols = "http,https,tcp,tls,crypto";
constexpr const char *kLocalProtocols = "file,crypto";
constexpr int kMaxPlaylistBytes = 4 * 1024 * 1024;

QByteArray localName(const QString &url)
{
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
    avformat_close_input(&m_context);
    IoHooks::release(&m_playlistIo);
}

QString MediaInput::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

bool MediaInput::fetchPlaylist(const QString &url, const char *whitelist, QByteArray *text,
                               QString *error)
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
    while (result >= 0) {
        result = avio_read(io, buffer, sizeof buffer);
        if (result > 0)
            text->append(reinterpret_cast<const char *>(buffer), result);
        if (text->size() > kMaxPlaylistBytes)
            result = AVERROR_INVALIDDATA;
    }
    m_guard.disarm();
    avio_closep(&io);
    if (result != AVERROR_EOF) {
        *error = QStringLiteral("The playlist could not be read: %1").arg(errorText(result));
        return false;
    }
    return true;
}

bool MediaInput::open(const MediaSource &source, QString *error)
{
    const char *whitelist = source.isNetwork() ? kNetworkProtocols : kLocalProtocols;
    QByteArray playlist = source.playlist;
    QString playlistUrl = source.url;
    QString baseUrl = source.baseUrl;
    // A supplied key needs the playlist text, so that its key entries can be answered here.
    if (playlist.isEmpty() && !source.key.isEmpty()) {
        if (!fetchPlaylist(source.url, whitelist, &playlist, error))
            return false;
    }

    QByteArray key;
    if (!source.key.isEmpty()) {
        key = HlsKey::fromSupplied(source.key, source.courseId, error);
        if (key.isEmpty())
            return false;
    }
    QByteArray rewritten;
    if (!playlist.isEmpty()
        && !HlsPlaylist::rewrite(playlist, playlistUrl, baseUrl, !key.isEmpty(), &rewritten,
                                 error)) {
        return false;
    }

    m_context = avformat_alloc_context();
    if (!m_context) {
        *error = QStringLiteral("Out of memory.");
        return false;
    }
    m_hooks = std::make_unique<IoHooks>(rewritten, key);
    m_hooks->install(m_context);
    m_context->interrupt_callback = m_guard.callback();

    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", whitelist, 0);
    IoHooks::addSecureOptions(&options);
    const AVInputFormat *format = nullptr;
    QByteArray name = source.isNetwork() ? source.url.toUtf8() : localName(source.url);
    if (!rewritten.isEmpty()) {
        m_playlistIo = m_hooks->openPlaylist();
        m_context->pb = m_playlistIo;
        m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
        name = HlsPlaylist::memoryName();
    }
    if (source.isHls())
        format = av_find_input_format("hls");

    m_guard.arm();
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
    if (m_video >= 0 && (m_context->streams[m_video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_video = -1;
    m_audio = av_find_best_stream(m_context, AVMEDIA_TYPE_AUDIO, -1, m_video, nullptr, 0);
    if (m_audio < 0 && m_video < 0) {
        *error = QStringLiteral("The medium has no audio or video that can be played.");
        return false;
    }
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        if (int(i) != m_audio && int(i) != m_video)
            m_context->streams[i]->discard = AVDISCARD_ALL;
    }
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
    return av_rescale_q(timestamp, timeBase, AV_TIME_BASE_Q) - m_originUs;
}

bool MediaInput::seek(qint64 ms)
{
    const int64_t target = m_originUs + ms * 1000;
    m_guard.arm();
    const int result = avformat_seek_file(m_context, -1, INT64_MIN, target, target, 0);
    m_guard.disarm();
    return result >= 0;
}

int MediaInput::read(AVPacket *packet)
{
    m_guard.arm();
    const int result = av_read_frame(m_context, packet);
    m_guard.disarm();
    return result;
}
