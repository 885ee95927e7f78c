/*
 * Writes and reads the relaunch link. Reading goes through rawValue, which hands out the still
 * encoded text, so that each value is decoded exactly once by the step that fits it: plain
 * percent-decoding for most, the two-step inverse for the school JSON.
 */
#include "relaunchlink.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Percent-encoding yields pure ASCII, so fromLatin1 loses nothing: "a+b&c" becomes "a%2Bb%26c".
QString encoded(const QByteArray &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(value)));
}

// The value as it stands in the link: Qt's decoded forms pick for themselves which
// sequences they turn back into characters.
std::optional<QByteArray> rawValue(const QString &link, const QString &key)
{
    const QUrlQuery query(QUrl(link, QUrl::TolerantMode).query(QUrl::FullyEncoded));
    // Keeps an absent key (no value) apart from a present but empty one (empty array).
    if (!query.hasQueryItem(key))
        return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyEncoded).toLatin1();
}

} // namespace

QString RelaunchLink::build(const Fields &fields)
{
    // One arg call must fill all four markers at once. With chained calls, an encoded "&" ("%26")
    // in a token would be taken for the marker %2.
    return QStringLiteral("vnclass://changeComp?refreshToken=%1&accessToken=%2&account=%3"
                          "&strJson=%4")
               .arg(encoded(fields.refreshToken), encoded(fields.accessToken),
                    encoded(fields.account), encodeSchoolJson(fields.schoolJson))
        + QStringLiteral("&club_auth=") + encoded(fields.clubAuth);
}

std::optional<QByteArray> RelaunchLink::value(const QString &link, const QString &key)
{
    const std::optional<QByteArray> raw = rawValue(link, key);
    if (!raw)
        return std::nullopt;
    return QByteArray::fromPercentEncoding(*raw);
}

QByteArray RelaunchLink::schoolJson(const QString &link)
{
    const std::optional<QByteArray> raw = rawValue(link, QStringLiteral("strJson"));
    return raw ? decodeSchoolJson(*raw) : QByteArray();
}

QString RelaunchLink::encodeSchoolJson(const QByteArray &json)
{
    // Example: "é" is the UTF-8 bytes C3 A9, read as two Latin-1 characters and written as
    // "%C3%83%C2%A9".
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(json)));
}

QByteArray RelaunchLink::decodeSchoolJson(const QByteArray &encoded)
{
    const QString latin1 = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
    for (const QChar c : latin1) {
        // This encoding yields no character above 0xff, so one marks a foreign value; the whole is
        // refused because toLatin1 could not represent it.
        if (c.unicode() > 0xff)
            return QByteArray();
    }
    return latin1.toLatin1();
}
