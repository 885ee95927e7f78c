#include "redaction.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace kivcommon::redaction {

bool isSecretName(const QString &name)
{
    static const QStringList words
        = { QStringLiteral("token"),  QStringLiteral("tenant"),   QStringLiteral("sign"),
            QStringLiteral("ticket"), QStringLiteral("key"),      QStringLiteral("cookie"),
            QStringLiteral("secret"), QStringLiteral("password"), QStringLiteral("auth") };
    const QString lower = name.toLower();
    for (const QString &word : words) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

QString url(const QString &text)
{
    QUrl parsed(text);
    if (!parsed.isValid())
        return mask();
    parsed.setUserInfo(QString());
    QUrlQuery query(parsed);
    const auto items = query.queryItems(QUrl::FullyEncoded);
    QUrlQuery cleaned;
    for (const auto &item : items)
        cleaned.addQueryItem(item.first, isSecretName(item.first) ? mask() : item.second);
    if (!items.isEmpty())
        parsed.setQuery(cleaned);
    return parsed.toString(QUrl::FullyEncoded);
}

} // namespace kivcommon::redaction
