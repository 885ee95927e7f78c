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

    // Callers hand over the address and the playlist in either order (or the address twice);
    // a text beginning with "#EXTM3U" is the playlist.
    static MediaSource fromTexts(const QString &first, const QByteArray &second);

    bool isHls() const; // playlist in memory, or an address that names an HLS playlist
    bool isNetwork() const; // read over HTTP(S)
    // Empty when the source can be opened; otherwise why not.
    QString check() const;
};
