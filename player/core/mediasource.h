#pragma once

#include <QByteArray>
#include <QString>

// What one stream plays: a medium by path or URL, or an HLS playlist handed over in memory,
// with the key and course id of its encrypted segments and the span of it to play.
struct MediaSource
{
    // The longest URL the media library takes (its own limit, less the terminating NUL).
    static constexpr int kMaxUrlBytes = 4095;

    QString url; // path or URL of the medium, or the address of the playlist
    QByteArray playlist; // playlist text in memory; empty when the medium is read from url
    QString baseUrl; // service URL, web host or local folder for the playlist's URIs
    QString courseId; // mixed into the supplied key
    QByteArray key; // supplied key text for AES-128 segments; empty: keys as listed
    qint64 startMs = 0;
    qint64 endMs = -1; // -1: to the end of the medium
    unsigned toleranceMs = 0;

    // Callers hand over two of the address, the playlist and the key, in either order (or the
    // address twice). A text beginning with "#EXTM3U" is the playlist; one that is a supplied
    // key (HlsKey) and has neither a scheme nor a dot is the key; another is the address. A
    // second text that is none of these and differs from the address is taken as the key, so
    // that check() refuses it rather than it being dropped.
    static MediaSource fromTexts(const QString &first, const QByteArray &second);

    bool isHls() const; // playlist in memory, or an address that names an HLS playlist
    // Read over HTTP(S): the address, the base of a playlist in memory or any of the entries
    // it opens is a web URL.
    bool isNetwork() const;
    // Empty when the source can be opened; otherwise why not.
    QString check() const;
};
