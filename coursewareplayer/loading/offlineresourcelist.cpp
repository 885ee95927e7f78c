/*
 * Turns list text into entries that tell where a file is fetched from, what it is called and which
 * folder it belongs in. The name is taken from the URL as listed, before it is joined to the base,
 * and must pass isSafeFileName; an unusable size, by contrast, does not cost the entry.
 */
#include "offlineresourcelist.h"

#include "logstream.h"
#include "utility.h"

#include <QDir>
#include <QStringList>

namespace kivqplayer {

bool OfflineResourceList::isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)))
        return false;
    // The cleaned name must still be one entry of the folder.
    return QDir::cleanPath(QStringLiteral("/folder/") + name) == QStringLiteral("/folder/") + name;
}

QString OfflineResourceList::safeFileNameOf(const QString &url)
{
    const QString name = kivqbase::utility::fileNameFromUrl(url);
    return isSafeFileName(name) ? name : QString();
}

QList<OfflineResourceList::Entry> OfflineResourceList::parse(const QByteArray &text,
                                                             const QString &baseUrl)
{
    QList<Entry> entries;
    for (const QByteArray &rawLine : text.split('\n')) {
        QByteArray line = rawLine;
        if (line.endsWith('\r'))
            line.chop(1);
        // Empty parts go before the count: ",/a/x.ts,120" still gives a URL and a size, while
        // "/a/x.ts," has one part and is skipped.
        const QStringList parts
            = QString::fromUtf8(line).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        Entry entry;
        entry.url = kivqbase::utility::spliceFullUrl(baseUrl, parts.at(0));
        entry.fileName = safeFileNameOf(parts.at(0));
        if (entry.fileName.isEmpty()) {
            kivqbase::logStream(0) << "kivplayer: a resource list line names no safe file:"
                                   << kivqbase::utility::fileNameFromUrl(parts.at(0)).left(64);
            continue;
        }
        bool ok = false;
        // "-5" is raised to 0 here, and "12kb" fails the conversion and also ends as 0.
        entry.size = qMax<qint64>(0, parts.at(1).trimmed().toLongLong(&ok));
        if (!ok)
            entry.size = 0;
        // The two endings differ in case handling: "A.KEY" matches, "A.TS" does not and counts as
        // a "res" file.
        entry.inCoursewareFolder
            = entry.fileName.endsWith(QLatin1String(".key"), Qt::CaseInsensitive)
            || entry.fileName.endsWith(QLatin1String(".ts"));
        entries.append(entry);
    }
    return entries;
}

} // namespace kivqplayer
