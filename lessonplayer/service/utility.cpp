/*
 * Text helpers without shared state: they tidy a URL, join a folder's style sheets, read a colour
 * out of a style text and format a size. Input that cannot be used gives a plain fallback, such as
 * the unchanged URL, an empty sheet or transparent black.
 */
#include "utility.h"

#include <QDir>
#include <QFile>

namespace qcorvane {

QString utility::formatUrl(const QString &url)
{
    const int first = url.indexOf(QLatin1String("//"));
    if (first < 0)
        return url;
    QString rest = url.mid(first + 2);
    rest.replace(QLatin1String("//"), QLatin1String("/"));
    return url.left(first + 2) + rest;
}

QString utility::getStyleSheet(const QString &directory)
{
    const QDir dir(directory);
    if (!dir.exists())
        return QString();
    QString sheet;
    // Name order fixes which rules come later in the joined sheet, and in a style sheet the later
    // of two equally specific rules wins.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (file.suffix() != QLatin1String("qss")
            || file.fileName().contains(QLatin1String("_win")))
            continue;
        // A style sheet is a few kilobytes; a file far beyond that is left out, not read whole.
        constexpr qint64 kSheetBytes = 1 << 20;
        QFile source(file.filePath());
        if (source.size() > kSheetBytes || !source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = source.read(source.size());
        const int end = bytes.indexOf('\0');
        // A file's text ends at its first zero byte; what follows it is left out.
        sheet += QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    }
    return sheet;
}

QColor utility::getBackgroundColor(const QString &styleSheet)
{
    int red = 0, green = 0, blue = 0, alpha = 0;
    const QString entry = QStringLiteral("background-color:");
    const int start = styleSheet.indexOf(entry);
    // An entry without a closing semicolon counts as none and leaves all four numbers at 0.
    const int end = start < 0 ? -1 : styleSheet.indexOf(QLatin1Char(';'), start + entry.size());
    if (end >= 0) {
        const QString value = styleSheet.mid(start + entry.size(), end - start - entry.size());
        const int open = value.indexOf(QLatin1Char('('));
        const int close = value.indexOf(QLatin1Char(')'));
        // A value without brackets, such as a colour name, gives no parts and so transparent
        // black.
        const QStringList parts = open >= 0 && close > open
            ? value.mid(open + 1, close - open - 1).split(QLatin1Char(','), Qt::SkipEmptyParts)
            : QStringList();
        if (parts.size() >= 3) {
            red = parts.at(0).trimmed().toInt();
            green = parts.at(1).trimmed().toInt();
            blue = parts.at(2).trimmed().toInt();
            // Alpha is a fraction, rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Three
            // parts mean an opaque colour.
            alpha = parts.size() > 3 ? int(parts.at(3).trimmed().toDouble() * 255 + 0.5) : 255;
        }
    }
    // Out-of-range numbers in a style text would make an invalid colour.
    return QColor(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255),
                  qBound(0, alpha, 255));
}

QString utility::sizeText(qint64 bytes, qint64 unitBytes, const QString &unit)
{
    // A unit of 0 would divide by zero.
    const double quotient = unitBytes == 0 ? 0.0 : double(bytes) / double(unitBytes);
    // 1536 bytes with a unit of 1024 and "KB" give "1.5KB"; a unit of 0 gives "0.0KB".
    return QString::number(quotient, 'f', 1) + unit;
}

} // namespace qcorvane
