/*
 * Cuts a link into items as plain text and offers each item to a list of keys, whose take
 * functions write into the caller's variables. LinkParts::cut makes the items, the key helpers
 * bind a name to a target, and readLinkItems brings the two together. The targets are held as bare
 * pointers and must live until readLinkItems has returned.
 */
#include "linkparts.h"

#include <QUrl>

LinkParts LinkParts::cut(const QString &link)
{
    LinkParts parts;
    const int slash = link.lastIndexOf(QLatin1Char('/'));
    const int question = link.lastIndexOf(QLatin1Char('?'));
    // "a/join?id=5&x=1" gives page "join" and items "id=5" and "x=1". In "a?b/c" the "?" comes
    // before the last "/", so the page is "c" and the query "b/c".
    if (question > slash)
        parts.page = link.mid(slash + 1, question - slash - 1);
    else
        parts.page = link.mid(slash + 1);
    parts.query = question >= 0 ? link.mid(question + 1) : link;
    parts.items = parts.query.split(QLatin1Char('&'));
    return parts;
}

void readLinkItems(const QStringList &items, const QVector<LinkKey> &keys)
{
    for (const QString &item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        const QString value = equals >= 0 ? item.mid(equals + 1) : item;
        bool chainTaken = false;
        for (const LinkKey &key : keys) {
            // A key without orElse starts a new chain. With "userid" followed by an else "id", the
            // item "userid=5" goes to "userid" alone, although it contains "id" as well; so the
            // longer key must come first.
            if (!key.orElse)
                chainTaken = false;
            else if (chainTaken)
                continue;
            if (item.contains(key.key, Qt::CaseInsensitive)) {
                // A later item with the same key overwrites the value; for a number key an
                // unreadable later item sets it to 0.
                key.take(value);
                chainTaken = true;
            }
        }
    }
}

LinkKey textKey(const char *key, QString *target, bool orElse)
{
    return { QString::fromLatin1(key), orElse,
             [target](const QString &value) { *target = linkvalue::text(value); } };
}

LinkKey number32Key(const char *key, quint32 *target, bool orElse)
{
    return { QString::fromLatin1(key), orElse,
             [target](const QString &value) { *target = linkvalue::number32(value); } };
}

LinkKey number64Key(const char *key, quint64 *target)
{
    return { QString::fromLatin1(key), false,
             [target](const QString &value) { *target = linkvalue::number64(value); } };
}

LinkKey trueKey(const char *key, bool *target, bool orElse)
{
    return { QString::fromLatin1(key), orElse, [target](const QString &value) {
                if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    *target = true;
            } };
}

namespace linkvalue {

QString text(const QString &value)
{
    return QUrl::fromPercentEncoding(value.toUtf8());
}

quint32 number32(const QString &value)
{
    bool ok = false;
    const quint32 number = value.toUInt(&ok, 10);
    return ok ? number : 0;
}

quint64 number64(const QString &value)
{
    bool ok = false;
    const quint64 number = value.toULongLong(&ok, 10);
    return ok ? number : 0;
}

} // namespace linkvalue
