#include "mediasource.h"

#include "hlskey.h"

namespace {

bool isPlaylistText(const QByteArray &text)
{
    QByteArray head = text.left(64).trimmed();
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3);
    return head.startsWith("#EXTM3U");
}

bool isWebUrl(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

MediaSource MediaSource::fromTexts(const QString &first, const QByteArray &second)
{
    MediaSource source;
    const QByteArray firstBytes = first.toUtf8();
    if (isPlaylistText(firstBytes)) {
        source.playlist = firstBytes;
        source.url = QString::fromUtf8(second).trimmed();
    } else {
        source.url = first.trimmed();
        if (isPlaylistText(second))
            source.playlist = second;
        else if (source.url.isEmpty())
            source.url = QString::fromUtf8(second).trimmed();
    }
    return source;
}

bool MediaSource::isHls() const
{
    if (!playlist.isEmpty())
        return true;
    const QString path = url.section(QLatin1Char('?'), 0, 0);
    return path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
}

bool MediaSource::isNetwork() const
{
    return isWebUrl(url) || (!playlist.isEmpty() && isWebUrl(baseUrl));
}

QString MediaSource::check() const
{
    if (url.isEmpty() && playlist.isEmpty())
        return QStringLiteral("No medium was given.");
    if (url.toUtf8().size() > kMaxUrlBytes || baseUrl.toUtf8().size() > kMaxUrlBytes) {
        return QStringLiteral("The media address is longer than %1 bytes, the longest the "
                              "media library takes.")
            .arg(kMaxUrlBytes);
    }
    if (!key.isEmpty()) {
        if (!isHls())
            return QStringLiteral("A key was given for a medium that is no HLS playlist.");
        QString error;
        if (HlsKey::parseSupplied(key, &error).isEmpty())
            return error;
    }
    return QString();
}
