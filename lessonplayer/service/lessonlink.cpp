/*
 * Reads the parts of a lesson link and merges a token reply into a stored cookie. The readers of a
 * link parse its query afresh on each call and keep no state. readTokenReply changes the caller's
 * TokenCookie in place: a field the reply lacks keeps its old value, so one cookie can take
 * several replies in turn.
 */
#include "lessonlink.h"

#include "logstream.h"
#include "redaction.h"

#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>

namespace qcorvane {

namespace {

// "12" gives 12; a missing key, "12a" or a number too large for int gives 0. A link without a
// class id therefore yields 0, not the -1 that AuthInfo starts with.
int readNumber(const QUrlQuery &query, const char *key)
{
    bool ok = false;
    const int value = query.queryItemValue(QLatin1String(key)).toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

bool lessonlink::isLessonLink(const QUrl &link)
{
    // The host alone decides; scheme, path and query are not looked at.
    return link.host() == QLatin1String("activate");
}

AuthInfo lessonlink::readAuthInfo(const QUrl &link)
{
    const QUrlQuery query(link);
    AuthInfo info;
    info.classId = readNumber(query, "classId");
    info.lessonId = readNumber(query, "lessonId");
    info.ticket = query.queryItemValue(QStringLiteral("ticket"));
    info.sign = query.queryItemValue(QStringLiteral("sign"));
    info.tokenType = readNumber(query, "tokenType");
    return info;
}

int lessonlink::readPlaySecond(const QUrl &link)
{
    return readNumber(QUrlQuery(link), "lessonPlaySecond");
}

void lessonlink::logLink(const QString &link)
{
    // The query can carry the ticket and the sign, so the link goes through redaction before it is
    // logged.
    logStream(0).noquote() << "corvane: url parameters: " + kivcommon::redaction::url(link);
}

void lessonlink::readTokenReply(const QJsonObject &data, TokenCookie &cookie)
{
    if (data.value(QLatin1String("token")).isString())
        cookie.token = data.value(QLatin1String("token")).toString();
    const QJsonValue cookieValue = data.value(QLatin1String("cookie"));
    if (cookieValue.isObject()) {
        const QJsonObject object = cookieValue.toObject();
        if (object.value(QLatin1String("cookie_name")).isString())
            cookie.cookieName = object.value(QLatin1String("cookie_name")).toString();
        if (object.value(QLatin1String("cookie_value")).isString())
            cookie.cookieValue = object.value(QLatin1String("cookie_value")).toString();
        // Kept across links without repeats, so the list stays as long as the hosts are many;
        // a set beside it keeps a reply of many domains linear.
        QSet<QString> known(cookie.cookieDomains.cbegin(), cookie.cookieDomains.cend());
        const QJsonValue domains = object.value(QLatin1String("cookie_domains"));
        // With "a" known, a reply of "a", "b", "b" adds "b" once, at the end. A value that is no
        // array reads as an empty one and adds nothing.
        for (const QJsonValue &domain : domains.toArray()) {
            if (!domain.isString())
                continue;
            const QString text = domain.toString();
            if (!known.contains(text)) {
                known.insert(text);
                cookie.cookieDomains << text;
            }
        }
    }
    const QJsonValue user = data.value(QLatin1String("user"));
    if (user.isObject()) {
        const QJsonObject object = user.toObject();
        // Unlike the token, the user fields are taken whenever their key is present: a userId that
        // is no number becomes 0.
        if (object.contains(QLatin1String("userId")))
            cookie.userId = object.value(QLatin1String("userId")).toInt();
        if (object.contains(QLatin1String("userName")))
            cookie.userName = object.value(QLatin1String("userName")).toString();
    }
}

} // namespace qcorvane
