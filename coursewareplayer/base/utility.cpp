/*
 * Turns the plain values that courseware uses, such as URLs, JSON numbers, time texts and numeric
 * codes, into normalised texts and Qt values. The functions keep no state between calls, so they
 * can be used in any order. Input they cannot use gives a fallback, for example an empty text, a
 * Linear curve or no pen, rather than an error.
 */
#include "utility.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace kivqbase::utility {

namespace {

bool isHttpUrl(const QString &url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool isOneOf(const QString &extension, std::initializer_list<const char *> suffixes)
{
    for (const char *suffix : suffixes) {
        // The extension is compared whole and without its dot: "MP3" matches "mp3", but ".mp3"
        // does not.
        if (extension.compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString formatUrl(const QString &url)
{
    const int first = url.indexOf(QLatin1String("//"), 7);
    if (first < 0)
        return url;
    QString tail = url.mid(first);
    // One pass only shortens a long run, "////" to "//", so it repeats until no pair is left;
    // "//a///b" ends as "/a/b".
    while (tail.contains(QLatin1String("//")))
        tail.replace(QLatin1String("//"), QLatin1String("/"));
    return url.left(first) + tail;
}

QString fileNameFromUrl(const QString &url)
{
    // Without a slash lastIndexOf() gives -1, so the copy starts at 0. A URL that ends in a slash
    // gives an empty name.
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString spliceFullUrl(const QString &base, const QString &url)
{
    if (isHttpUrl(url))
        return url;
    const bool needsSlash = !base.isEmpty() && !url.isEmpty() && !base.endsWith(QLatin1Char('/'))
        && !url.startsWith(QLatin1Char('/'));
    return base + (needsSlash ? QStringLiteral("/") : QString()) + url;
}

QString getJsonLongNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return QString();
    // The parser keeps integers as 64-bit values; only the double form would round them.
    const QVariant exact = value.toVariant();
    if (exact.type() == QVariant::LongLong)
        return QString::number(exact.toLongLong());
    const double number = value.toDouble();
    // The 1e18 limit keeps the value well inside the range of qint64, so the cast cannot overflow.
    if (std::floor(number) == number && std::fabs(number) < 1e18)
        return QString::number(qint64(number));
    // Seventeen significant digits are enough to read the same double back.
    return QString::number(number, 'g', 17);
}

bool isAudioSuffix(const QString &extension)
{
    return isOneOf(extension, { "mp3", "wma", "wav", "mid", "m4a" });
}

bool isVideoSuffix(const QString &extension)
{
    return isOneOf(extension, { "avi", "flv", "mkv", "mov", "mp4", "mpg", "rmvb", "wmv" });
}

QString getStyleSheet(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return QString();
    QStringList parts;
    // Name order also sets the order of the rules, and in Qt style sheets the later of two equally
    // specific rules wins. A file that cannot be opened is left out.
    const QStringList names = dir.entryList({ QStringLiteral("*.qss") }, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (name.contains(QLatin1String("_win")))
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            parts.append(QString::fromUtf8(file.readAll()));
    }
    return parts.join(QLatin1Char('\n'));
}

QEasingCurve generateEasingCurve(int code, bool reverse)
{
    switch (code) {
    case 1:
        return reverse ? QEasingCurve::InOutQuad : QEasingCurve::InQuad;
    case 2:
        return reverse ? QEasingCurve::OutInQuad : QEasingCurve::OutQuad;
    case 3:
        return QEasingCurve::InOutQuad;
    default:
        return QEasingCurve::Linear;
    }
}

Qt::PenStyle toQtPenStyle(int type)
{
    switch (type) {
    case 0:
        return Qt::SolidLine;
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    default:
        return Qt::NoPen;
    }
}

int stringToMilliseconds(const QString &text)
{
    if (text.isEmpty())
        return -1;
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return 0;
    // "1:02.500" gives (1 × 60 + 2) × 1000 + 500 = 62500. A part that is not a number counts as 0,
    // and since empty parts are skipped, ":30" has only one part and has already returned 0.
    const int minutes = parts.at(0).toInt();
    const QStringList second = parts.at(1).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const int seconds = second.isEmpty() ? 0 : second.at(0).toInt();
    const int millis = second.size() > 1 ? second.at(1).toInt() : 0;
    return (minutes * 60 + seconds) * 1000 + millis;
}

} // namespace kivqbase::utility
