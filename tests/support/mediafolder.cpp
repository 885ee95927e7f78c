/*
 * Turns a folder on disk into a request handler. A request path loses its prefix, is
 * percent-decoded, checked for null characters and ".." segments and joined to the root; the file
 * is then read whole and answered in full or cut to one byte range. The handler owns copies of the
 * root and the prefix and opens the file anew for each request, so files may be added or replaced
 * while the server runs.
 */
#include "mediafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace localschool {

namespace {

QByteArray contentType(const QString &path)
{
    if (path.endsWith(QLatin1String(".m3u8")))
        return "application/vnd.apple.mpegurl";
    // The ending ".ts" also belongs to Qt Linguist translations, so a lookup by name alone could
    // give a text type.
    if (path.endsWith(QLatin1String(".ts")))
        return "video/mp2t";
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
}

// "bytes=first-" or "bytes=first-last"; false when there is no usable range.
bool parseRange(const QByteArray &header, qint64 size, qint64 *first, qint64 *last)
{
    // Suffix ranges such as "bytes=-500" and lists of several ranges do not match, so the caller
    // answers them with the whole file.
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const auto match = range.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return false;
    *first = match.captured(1).toLongLong();
    *last = match.captured(2).isEmpty() ? size - 1 : qMin(size - 1, match.captured(2).toLongLong());
    // For 1000 bytes, "bytes=900-" and "bytes=900-5000" both give 900 to 999, while "bytes=1000-"
    // gives 1000 to 999 and fails. An empty file has last = -1, so it has no usable range.
    return *first <= *last;
}

} // namespace

SchoolServer::Handler MediaFolder::handler(const QString &folder, const QByteArray &prefix)
{
    const QString root = QDir(folder).absolutePath();
    return [root, prefix](const RecordedRequest &request) {
        if (!request.path.startsWith(prefix))
            return ScriptedReply::text("not found", 404);
        const QString relative = QUrl::fromPercentEncoding(request.path.mid(prefix.size()));
        // The check comes after the decoding, so "%2e%2e" is caught like "..".
        if (relative.contains(QLatin1Char('\0'))
            || relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            return ScriptedReply::text("bad path", 400);
        }
        const QString path = QDir::cleanPath(root + QLatin1Char('/') + relative);
        QFile file(path);
        // A request for the bare prefix cleans to the root itself, which lacks the slash and gives
        // 404.
        if (!path.startsWith(root + QLatin1Char('/')) || !QFileInfo(path).isFile()
            || !file.open(QIODevice::ReadOnly)) {
            return ScriptedReply::text("not found", 404);
        }
        const QByteArray data = file.readAll();
        ScriptedReply reply;
        reply.withHeader("Content-Type", contentType(path)).withHeader("Accept-Ranges", "bytes");
        qint64 first = 0;
        qint64 last = 0;
        const QByteArray range = request.header("Range");
        if (!range.isEmpty() && parseRange(range, data.size(), &first, &last)) {
            reply.status = 206;
            // Both ends are inclusive: "bytes=0-99" is 100 bytes.
            reply.body = data.mid(int(first), int(last - first + 1));
            reply.withHeader("Content-Range",
                             "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                 + '/' + QByteArray::number(data.size()));
        } else {
            reply.body = data;
        }
        return reply;
    };
}

} // namespace localschool
