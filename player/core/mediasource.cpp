/*
 * Sorts the texts a caller hands over into address, playlist and key, and tells from the result
 * how the medium is to be read. fromTexts() goes by content and reports no error; a combination
 * that cannot be played is refused later by check(). isHls() and isNetwork() judge by the fields
 * alone and open nothing.
 */
#include "mediasource.h"

#include "hlskey.h"
#include "hlsplaylist.h"

#include <algorithm>

namespace {

bool isPlaylistText(const QByteArray &text)
{
    // At most 64 bytes are looked at, however long the text is. Trimming and skipping the byte
    // order mark serve the test only; the playlist itself is kept unchanged.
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

// Addresses name a scheme or a file with a suffix; keys (hexadecimal, Base64) have neither.
bool isKeyText(const QByteArray &text)
{
    return !text.contains("://") && !text.contains('.')
        && !HlsKey::parseSupplied(text, nullptr).isEmpty();
}

} // namespace

MediaSource MediaSource::fromTexts(const QString &first, const QByteArray &second)
{
    MediaSource source;
    // Given clip.mp4 and other.mp4, the first becomes url; as url is then taken, the second
    // becomes key, and check() refuses a key for a medium that is not HLS.
    for (const QByteArray &text : { first.toUtf8(), second }) {
        if (isPlaylistText(text)) {
            if (source.playlist.isEmpty())
                source.playlist = text;
            continue;
        }
        const QString address = QString::fromUtf8(text).trimmed();
        if (address.isEmpty() || address == source.url)
            continue;
        // A key is kept as given: raw key bytes may well begin or end with a space.
        if (source.key.isEmpty() && (isKeyText(text) || !source.url.isEmpty()))
            source.key = text;
        else if (source.url.isEmpty())
            source.url = address;
    }
    return source;
}

bool MediaSource::isHls() const
{
    if (!playlist.isEmpty())
        return true;
    // The query is cut off first: list.m3u8?id=7 counts as HLS, clip.mp4?next=a.m3u8 does not.
    const QString path = url.section(QLatin1Char('?'), 0, 0);
    return path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
}

bool MediaSource::isNetwork() const
{
    if (isWebUrl(url))
        return true;
    if (playlist.isEmpty())
        return false;
    if (isWebUrl(baseUrl))
        return true;
    // One web entry is enough to make a playlist without a web address or web base a network
    // medium.
    const QList<QByteArray> uris = HlsPlaylist::openedUris(playlist, !key.isEmpty());
    return std::any_of(uris.begin(), uris.end(),
                       [](const QByteArray &uri) { return isWebUrl(QString::fromUtf8(uri)); });
}

QString MediaSource::check() const
{
    if (url.isEmpty() && playlist.isEmpty())
        return QStringLiteral("No medium was given.");
    // Counted in UTF-8 bytes and not in characters, since that is the form the library gets.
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
