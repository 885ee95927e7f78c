/*
 * Builds the set of in-memory playlists by rewriting the top one, fetching those it lists, and
 * rewriting each of them. A master is rewritten twice: first to check that its entries can be
 * placed before anything is fetched, then with the names of its members, known only after the
 * loop. Names and fetched texts follow the order of playlistUris, which ties each variant to its
 * own text.
 */
#include "hlsplaylistset.h"

#include "hlsplaylist.h"

namespace {

QByteArray memberName(int index)
{
    return "memory-playlist-" + QByteArray::number(index + 1) + ".m3u8";
}

} // namespace

bool HlsPlaylistSet::build(const QByteArray &top, const QString &playlistUrl,
                           const QString &baseUrl, bool replaceKeys, const Fetch &fetch,
                           QString *error)
{
    m_files.clear();
    if (top.size() > kMaxBytes) {
        *error = QStringLiteral("The playlist is larger than %1 bytes.").arg(kMaxBytes);
        return false;
    }
    const QList<QByteArray> listed = HlsPlaylist::playlistUris(top);
    if (listed.size() > kMaxPlaylists) {
        *error = QStringLiteral("The playlist lists more than %1 playlists.").arg(kMaxPlaylists);
        return false;
    }
    // Every URI placed first, the listed playlists among them.
    QByteArray rewritten;
    if (!HlsPlaylist::rewrite(top, playlistUrl, baseUrl, replaceKeys, &rewritten, error))
        return false;
    int bytes = top.size();
    QList<QByteArray> names;
    for (const QByteArray &uri : listed) {
        QString url = HlsPlaylist::resolveUri(QString::fromUtf8(uri), playlistUrl, baseUrl);
        QByteArray text;
        QString location;
        // The limit is what the budget has left: after a top text of 1000 bytes, the first fetch
        // may bring 4194304 - 1000 = 4193304.
        if (!fetch(url, kMaxBytes - bytes, &text, &location, error))
            return false;
        // Relative entries of the member must resolve against where it was really read, so a
        // redirect replaces the address.
        if (!location.isEmpty())
            url = location;
        bytes += text.size();
        if (!HlsPlaylist::playlistUris(text).isEmpty()) {
            *error = QStringLiteral("A variant of the master playlist is a master playlist "
                                    "itself.");
            return false;
        }
        QByteArray member;
        if (!HlsPlaylist::rewrite(text, url, baseUrl, replaceKeys, &member, error))
            return false;
        names.append(memberName(names.size()));
        m_files.insert(names.last(), member);
    }
    if (!names.isEmpty()
        && !HlsPlaylist::rewrite(top, playlistUrl, baseUrl, replaceKeys, &rewritten, error, names))
        return false;
    m_files.insert(HlsPlaylist::memoryName(), rewritten);
    return true;
}
