#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A link read as plain text, the way in-app page links and deep links are read: the page is
// what follows the last "/" up to the last "?" (all of it when there is no "?" after that
// "/"), the query what follows the last "?" (the whole link when there is none), and the
// items the query cut at every "&", empty ones kept.
struct LinkParts
{
    QString page;
    QString query;
    QStringList items;

    static LinkParts cut(const QString &link);
};

// One key a page reads from the items. An item carries the key when the key occurs anywhere
// in it, whatever the case; the value is what follows its first "=" (the whole item without
// one). An "else" key is tried only when no earlier key of its chain was in the item.
struct LinkKey
{
    QString key;
    bool orElse;
    std::function<void(const QString &value)> take;
};

void readLinkItems(const QStringList &items, const QVector<LinkKey> &keys);

// Keys that keep what they read: a text, a number, or a flag that "true" (any case) sets and
// nothing clears.
LinkKey textKey(const char *key, QString *target, bool orElse = false);
LinkKey number32Key(const char *key, quint32 *target, bool orElse = false);
LinkKey number64Key(const char *key, quint64 *target);
LinkKey trueKey(const char *key, bool *target, bool orElse = false);

namespace linkvalue {

// Percent-decoded as UTF-8; "+" stays "+".
QString text(const QString &value);
// 0 unless the whole value is a decimal number that fits.
quint32 number32(const QString &value);
quint64 number64(const QString &value);

} // namespace linkvalue
