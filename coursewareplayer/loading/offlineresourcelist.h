#pragma once

#include <QList>
#include <QString>

namespace kivqplayer {

// The offline resource list of a courseware: UTF-8 text, one "URL,size" entry a line (LF or
// CR LF; empty parts dropped; lines of fewer than two parts ignored). Relative URLs are joined
// to the file service base; the file name is the URL's last path part, query included.
// Names ending ".key" (any case) or ".ts" belong in the courseware's own folder, the rest in
// "res". A name that is empty, ".", "..", or holds a backslash or NUL is refused: its line is
// dropped with a log line, never followed outside its folder.
class OfflineResourceList
{
public:
    struct Entry
    {
        QString url; // absolute
        QString fileName;
        qint64 size = 0; // bytes; 0 when not a number
        bool inCoursewareFolder = false;
    };

    static QList<Entry> parse(const QByteArray &text, const QString &baseUrl);

    // Whether a file name made from outside input may name a file in a folder of ours.
    static bool isSafeFileName(const QString &name);
    // The last path part of a URL, or an empty text when it is not a safe name.
    static QString safeFileNameOf(const QString &url);
};

} // namespace kivqplayer
