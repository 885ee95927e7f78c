/*
 * Classifies each line of a playlist and rewrites the addresses in it. EntryReader says what a
 * line opens, and rewrite, openedUris and playlistUris share it, so they agree on which lines
 * count and in what order. rewrite passes the remaining addresses to resolveUri, which first
 * places the playlist itself (placePlaylist), then resolves on the web or below a local root.
 * Paths are cleaned of ".." before they are compared with that root, because the comparison is one
 * of text alone.
 */
#include "hlsplaylist.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool hasScheme(const QString &text)
{
    // The slashes are required, so "file:/a.ts" does not match here; resolveUri therefore asks
    // isFileUrl as well.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}

bool isWeb(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString localPath(const QString &text)
{
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(text).toLocalFile();
    return text;
}

bool isPlaylistOnTheWeb(const QString &playlist, const QString &baseUrl)
{
    // The base decides only when the playlist has no address; a local playlist stays local even
    // beside a web base.
    return isWeb(playlist) || (playlist.isEmpty() && isWeb(baseUrl));
}

// The folder a local base names: a folder as it is, a playlist file its folder.
QString localFolder(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Cleaning also drops a trailing slash: "/media/" and "/media/a.m3u8" both give "/media".
    const QString clean = QDir::cleanPath(path);
    if (clean.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive))
        return QFileInfo(clean).absolutePath();
    return clean;
}

bool isInside(const QString &path, const QString &folder)
{
    // The slash after the folder keeps "/media2/a.ts" out of "/media". A folder that already ends
    // with one, the file system's root "/", must not get a second.
    return path == folder
        || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QByteArray replaceUriAttribute(const QByteArray &line, const QByteArray &value)
{
    const int at = line.indexOf("URI=\"");
    if (at < 0)
        return line;
    // Skips the five characters of URI=" so that begin is the first one of the value. The tail
    // taken from end starts with the closing quote, which therefore stays in the line.
    const int begin = at + 5;
    const int end = line.indexOf('"', begin);
    if (end < 0)
        return line;
    return line.left(begin) + value + line.mid(end);
}

QByteArray uriAttribute(const QByteArray &line)
{
    const int at = line.indexOf("URI=\"");
    if (at < 0)
        return QByteArray();
    const int begin = at + 5;
    const int end = line.indexOf('"', begin);
    return end < 0 ? QByteArray() : line.mid(begin, end - begin);
}

QByteArray upTo(const QByteArray &text, char stop)
{
    const int at = text.indexOf(stop);
    return at < 0 ? text : text.left(at);
}

// For error texts: an entry may carry a token in its query, so only the names are kept.
QByteArray withoutQueryValues(const QByteArray &uri)
{
    const QByteArray entry = upTo(uri, '#');
    const int query = entry.indexOf('?');
    if (query < 0)
        return entry;
    QList<QByteArray> names;
    for (const QByteArray &item : entry.mid(query + 1).split('&'))
        names.append(upTo(item, '='));
    // For example "seg.ts?token=abc&n=1#x" becomes "seg.ts?token&n".
    return entry.left(query + 1) + names.join('&');
}

// What one trimmed playlist line asks the media library to open. A master playlist's
// variants (the line after a stream tag) and renditions are playlists themselves.
struct Entry
{
    enum Kind { None, Line, Attribute, SuppliedKey, Playlist } kind = None;
    QByteArray uri;
};

// The entries of a playlist's lines, in order, one for each line.
class EntryReader
{
public:
    explicit EntryReader(bool replaceKeys)
        : m_replaceKeys(replaceKeys)
    {
    }

    // Needs every line in order, since a stream tag is remembered until the next line that holds
    // an address. Blank lines and other tags in between leave the flag set: a stream tag, an empty
    // line and "low.m3u8" still give a Playlist.
    Entry next(const QByteArray &line)
    {
        const bool isTag = line.startsWith('#');
        if (isTag && line.startsWith("#EXT-X-STREAM-INF:"))
            m_variantFollows = true;
        Entry entry;
        entry.uri = isTag ? uriAttribute(line) : line;
        // Covers blank lines and tags without a URI, such as a rendition carried inside its
        // variant; they stay None and are copied as they are.
        if (entry.uri.isEmpty())
            return entry;
        if (!isTag) {
            entry.kind = m_variantFollows ? Entry::Playlist : Entry::Line;
            m_variantFollows = false;
        } else if (line.startsWith("#EXT-X-MEDIA:")) {
            // Tested before the key and the general case, as a rendition's URI names a playlist
            // although it stands in a tag. A key tag with METHOD=NONE, or any key when keys are
            // not replaced, counts as an ordinary attribute.
            entry.kind = Entry::Playlist;
        } else if (m_replaceKeys && line.startsWith("#EXT-X-KEY:")
                   && !line.contains("METHOD=NONE")) {
            entry.kind = Entry::SuppliedKey;
        } else {
            entry.kind = Entry::Attribute;
        }
        return entry;
    }

private:
    bool m_replaceKeys;
    bool m_variantFollows = false;
};

bool isFileUrl(const QString &text)
{
    return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// Where the playlist itself lives: a URL, a local path, or empty when it has no address.
QString placePlaylist(const QString &playlistUrl, const QString &baseUrl)
{
    // With the base "/media", "sub/a.m3u8" and "/sub/a.m3u8" both become "/media/sub/a.m3u8",
    // while "/media/sub/a.m3u8" is already inside and stays as it is. Without a base the cleaned
    // path is taken alone.
    if (playlistUrl.isEmpty() || isWeb(playlistUrl))
        return playlistUrl;
    if (hasScheme(playlistUrl))
        return localPath(playlistUrl);
    if (isWeb(baseUrl))
        return QUrl(baseUrl).resolved(QUrl(playlistUrl)).toString();
    const QString root = localFolder(localPath(baseUrl));
    const QString clean = QDir::cleanPath(playlistUrl);
    if (root.isEmpty() || (QDir::isAbsolutePath(clean) && isInside(clean, root)))
        return clean;
    return QDir::cleanPath(root + QLatin1Char('/') + playlistUrl);
}

} // namespace

QByteArray HlsPlaylist::keyMarker()
{
    // The top-level domain "invalid" is reserved and never resolves. IoHooks::open compares
    // against this same value, so both sides must take it from here.
    return QByteArrayLiteral("http://supplied-key.invalid/hls.key");
}

QByteArray HlsPlaylist::memoryName()
{
    return QByteArrayLiteral("memory-playlist.m3u8");
}

QString HlsPlaylist::localRoot(const QString &playlistUrl, const QString &baseUrl)
{
    const QString playlist = placePlaylist(playlistUrl, baseUrl);
    if (isPlaylistOnTheWeb(playlist, baseUrl))
        return QString();
    // resolveUri works out its root by the same expression; the two must change together, or paths
    // placed there would be judged against another folder.
    return localFolder(localPath(baseUrl.isEmpty() ? playlist : baseUrl));
}

bool HlsPlaylist::isInsideRoot(const QString &path, const QString &root)
{
    // Only the path is cleaned here, so root must come in clean, as localRoot returns it. A
    // relative path is refused because it names no certain place.
    return !root.isEmpty() && QDir::isAbsolutePath(path) && isInside(QDir::cleanPath(path), root);
}

QString HlsPlaylist::resolveUri(const QString &uri, const QString &playlistUrl,
                                const QString &baseUrl)
{
    const QString playlist = placePlaylist(playlistUrl, baseUrl);
    if (isPlaylistOnTheWeb(playlist, baseUrl)) {
        if (hasScheme(uri))
            return uri;
        // An empty playlist address leaves the base as the reference; otherwise relative entries
        // hang beside the playlist, not beside the base.
        const QUrl reference(playlist.isEmpty() ? baseUrl : playlist);
        return reference.resolved(QUrl(uri)).toString();
    }
    const QString root = localFolder(localPath(baseUrl.isEmpty() ? playlist : baseUrl));
    // A local copy reads files of its folder only, whatever scheme a URI names; a playlist
    // with no place at all only the web.
    if (hasScheme(uri) || isFileUrl(uri)) {
        if (root.isEmpty())
            return isWeb(uri) ? uri : QString();
        // A file URL is held to the root like a plain path, and any other scheme, web addresses
        // included, gives an empty result here.
        const QString path = QDir::cleanPath(localPath(uri));
        return isFileUrl(uri) && isInsideRoot(path, root) ? path : QString();
    }
    if (root.isEmpty())
        return QString();
    // Rooted URIs hang below the base folder, relative ones beside the playlist.
    const QString folder = uri.startsWith(QLatin1Char('/')) || playlist.isEmpty()
        ? root
        : QFileInfo(playlist).absolutePath();
    // With the root "/media" and the playlist "/media/sub/a.m3u8", "/1.ts" gives "/media/1.ts" and
    // "../1.ts" gives the same, but "../../1.ts" gives "/1.ts", which lies outside and is refused.
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + uri);
    return isInside(path, root) ? path : QString();
}

bool HlsPlaylist::rewrite(const QByteArray &text, const QString &playlistUrl,
                          const QString &baseUrl, bool replaceKeys, QByteArray *out, QString *error,
                          const QList<QByteArray> &playlistNames)
{
    QList<QByteArray> result;
    const QList<QByteArray> lines = text.split('\n');
    EntryReader reader(replaceKeys);
    int playlists = 0;
    for (const QByteArray &raw : lines) {
        // Trimming also removes the carriage return of CRLF files, which would otherwise become
        // part of the address.
        const QByteArray line = raw.trimmed();
        const Entry entry = reader.next(line);
        if (entry.kind == Entry::None) {
            result.append(line);
            continue;
        }
        if (entry.kind == Entry::SuppliedKey) {
            result.append(replaceUriAttribute(line, keyMarker()));
            continue;
        }
        // Names are used up in the order of the playlists found, the order playlistUris returns,
        // so name n meets playlist n. Once they run out, or when none are given, a listed playlist
        // is resolved like any other entry.
        if (entry.kind == Entry::Playlist && playlists < playlistNames.size()) {
            const QByteArray &name = playlistNames.at(playlists++);
            result.append(line.startsWith('#') ? replaceUriAttribute(line, name) : name);
            continue;
        }
        const QString resolved = resolveUri(QString::fromUtf8(entry.uri), playlistUrl, baseUrl);
        if (resolved.isEmpty()) {
            if (error) {
                *error = QStringLiteral("The playlist entry \"%1\" has no place to be read from.")
                             .arg(QString::fromUtf8(withoutQueryValues(entry.uri)));
            }
            // The first entry that cannot be placed ends the rewrite, and *out keeps its former
            // value, as it is written only on success.
            return false;
        }
        result.append(line.startsWith('#') ? replaceUriAttribute(line, resolved.toUtf8())
                                           : resolved.toUtf8());
    }
    *out = result.join('\n');
    return true;
}

QList<QByteArray> HlsPlaylist::openedUris(const QByteArray &text, bool replaceKeys)
{
    QList<QByteArray> uris;
    const QList<QByteArray> lines = text.split('\n');
    EntryReader reader(replaceKeys);
    for (const QByteArray &raw : lines) {
        const Entry entry = reader.next(raw.trimmed());
        // Supplied keys are skipped because they are answered from memory. Duplicates are kept,
        // one for each line.
        if (entry.kind != Entry::None && entry.kind != Entry::SuppliedKey)
            uris.append(entry.uri);
    }
    return uris;
}

QList<QByteArray> HlsPlaylist::playlistUris(const QByteArray &text)
{
    QList<QByteArray> uris;
    const QList<QByteArray> lines = text.split('\n');
    // Key replacement has no influence on which entries are playlists, so false serves here
    // whatever rewrite is given.
    EntryReader reader(false);
    for (const QByteArray &raw : lines) {
        const Entry entry = reader.next(raw.trimmed());
        if (entry.kind == Entry::Playlist)
            uris.append(entry.uri);
    }
    return uris;
}
