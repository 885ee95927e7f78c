/*
 * Reduces URLs to the parts that may be shown, whether one stands alone or inside a line of text.
 * text() looks for "://", widens each find to the left over scheme characters and to the right up
 * to a delimiter, and hands the piece to url(). That drops the fragment, then takes scheme,
 * authority, path and query off the front, each under its own rule. No state is kept between
 * calls.
 */
#include "redaction.h"

#include <QStringList>
#include <QUrl>

namespace kivcommon::redaction {

namespace {

// Enough for any nesting a server or a caller would build; deeper text stays cut anyway.
constexpr int kMaxDecodings = 4;
constexpr int kMaxNameLength = 64;

bool isSchemeChar(QChar c, bool first)
{
    const ushort u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (first)
        return letter;
    return letter || (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

// Percent-decoded until nothing changes, so that "%253F" shows as the "?" it stands for.
QString fullyDecoded(const QString &text)
{
    QString decoded = text;
    for (int i = 0; i < kMaxDecodings && decoded.contains(QLatin1Char('%')); ++i) {
        const QString next = QUrl::fromPercentEncoding(decoded.toUtf8());
        if (next == decoded)
            break;
        decoded = next;
    }
    return decoded;
}

// The search runs on the decoded form, but a segment without a delimiter goes back in its original
// encoding. A cut one is encoded again: "a%253Fb" decodes to "a%3Fb", then to "a?b", and comes out
// as "a" and the elision.
QString pathSegment(const QString &segment)
{
    const QString decoded = fullyDecoded(segment);
    for (int i = 0; i < decoded.size(); ++i) {
        if (QStringLiteral(";?=&#@:").contains(decoded.at(i)))
            return QString::fromLatin1(QUrl::toPercentEncoding(decoded.left(i))) + elision();
    }
    return segment;
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
            || (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '.' || u == '[' || u == ']';
        if (!plain)
            return false;
    }
    return true;
}

// Semicolons separate parameters too, and empty parts vanish. "a=1;b=2&c" gives three items: "a="
// and "b=", each with the elision, and the elision alone for "c", since a part without "=" may be
// a bare value.
QString queryNames(const QString &query)
{
    QStringList items;
    QString separated = query;
    separated.replace(QLatin1Char(';'), QLatin1Char('&'));
    const QStringList parts = separated.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const int equals = part.indexOf(QLatin1Char('='));
        const QString name = equals > 0 ? fullyDecoded(part.left(equals)) : QString();
        items.append(isPlainName(name) ? name + QLatin1Char('=') + elision() : elision());
    }
    return items.join(QLatin1Char('&'));
}

// The host and, when it is a number, the port: whatever else an authority holds may be a
// secret that a sloppy URL put there.
QString hostAndPort(QString authority)
{
    // The last "@" counts, so that a password holding an unescaped one is removed whole.
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        authority.remove(0, at + 1);
    int hostEnd = authority.indexOf(QLatin1Char(':'));
    if (authority.startsWith(QLatin1Char('['))) {
        // An IPv6 host has colons inside its brackets, so the search for the port's colon begins
        // at the closing one.
        const int bracket = authority.indexOf(QLatin1Char(']'));
        hostEnd = bracket < 0 ? -1 : authority.indexOf(QLatin1Char(':'), bracket);
    }
    if (hostEnd < 0)
        return authority;
    const QString port = authority.mid(hostEnd + 1);
    bool number = !port.isEmpty() && port.size() <= 5;
    for (const QChar c : port)
        number = number && c.unicode() >= '0' && c.unicode() <= '9';
    return number ? authority : authority.left(hostEnd);
}

} // namespace

QString url(const QString &text)
{
    QString rest = text.trimmed();
    // The fragment goes first, so that a "/" or "?" inside it is not taken for path or query.
    const int fragment = rest.indexOf(QLatin1Char('#'));
    if (fragment >= 0)
        rest.truncate(fragment);

    QString out;
    // A colon ends a scheme only when nothing but scheme characters stands before it. In "a/b:c"
    // the slash rules that out, and the segment "b:c" is later cut to "b" and the elision.
    int colon = rest.indexOf(QLatin1Char(':'));
    for (int i = 0; i < colon; ++i) {
        if (!isSchemeChar(rest.at(i), i == 0)) {
            colon = -1;
            break;
        }
    }
    if (colon > 0) {
        out = rest.left(colon + 1);
        rest.remove(0, colon + 1);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        int end = 2;
        while (end < rest.size() && !QStringLiteral("/?").contains(rest.at(end)))
            ++end;
        out += QLatin1String("//") + hostAndPort(rest.mid(2, end - 2));
        rest.remove(0, end);
    }

    const int question = rest.indexOf(QLatin1Char('?'));
    const QString path = question >= 0 ? rest.left(question) : rest;
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = pathSegment(segment);
    out += segments.join(QLatin1Char('/'));
    if (question >= 0) {
        const QString names = queryNames(rest.mid(question + 1));
        if (!names.isEmpty())
            out += QLatin1Char('?') + names;
    }
    return out;
}

namespace {

// Where the next "://" starts at or after from, or -1: a scan for the colon alone is faster than
// one for the three characters, and most lines have none.
int markerAt(const QString &text, int from)
{
    for (int colon = text.indexOf(QLatin1Char(':'), from); colon >= 0;
         colon = text.indexOf(QLatin1Char(':'), colon + 1)) {
        if (text.midRef(colon + 1, 2) == QLatin1String("//"))
            return colon;
    }
    return -1;
}

} // namespace

QString text(const QString &text)
{
    const QLatin1String marker("://");
    int found = markerAt(text, 0);
    if (found < 0)
        return text;
    QString out;
    int copied = 0;
    while (found >= 0) {
        int start = found;
        while (start > copied && isSchemeChar(text.at(start - 1), false))
            --start;
        while (start < found && !isSchemeChar(text.at(start), true))
            ++start;
        // Without a scheme the "//" still opens an authority and a path.
        if (start == found)
            ++start;
        int end = found + marker.size();
        while (end < text.size()) {
            const QChar c = text.at(end);
            if (c.isSpace() || c.unicode() < 0x20 || QStringLiteral("\"'<>`").contains(c))
                break;
            ++end;
        }
        out += text.mid(copied, start - copied) + url(text.mid(start, end - start));
        copied = end;
        // A "://" nested in this URL lies before end, so it is not found again as a URL of its
        // own.
        found = markerAt(text, end);
    }
    return out + text.mid(copied);
}

} // namespace kivcommon::redaction
