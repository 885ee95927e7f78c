/*
 * Plays the sign-in and widget start-up service in memory: four routes on the shared server, each
 * reading what an earlier one stored. A client trades its user details for a token, the token for
 * a cookie, and the cookie for an instance key, which then opens the entry page. One counter
 * numbers all three, so a first run yields token-1, cookie-2 and an instance ending in -3.
 * addWidget() must have registered a widget key before the last two routes accept it.
 */
#include "widgetstore.h"

#include "schoolserver.h"
#include "serviceanswer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace localschool {

namespace {

const char kCookieName[] = "widget_auth";

QJsonObject jsonBody(const RecordedRequest &request)
{
    // A body that is not a JSON object gives an empty object, so the routes see empty strings and
    // zeros and refuse by their ordinary checks.
    return QJsonDocument::fromJson(request.body).object();
}

QString cookieValue(const RecordedRequest &request)
{
    for (const QByteArray &pair : request.header("Cookie").split(';')) {
        const QByteArray trimmed = pair.trimmed();
        // sizeof counts the terminating NUL, which here stands in for the "=": 11 letters give 12,
        // so "widget_auth=cookie-2" leaves "cookie-2".
        if (trimmed.startsWith(QByteArray(kCookieName) + '='))
            return QString::fromUtf8(trimmed.mid(int(sizeof(kCookieName))));
    }
    return QString();
}

} // namespace

WidgetStore::WidgetStore(SchoolServer *server, const QByteArray &prefix)
    : m_server(server)
    , m_prefix(prefix)
{
    // The handlers capture this, so the store must stay alive and in place while the server can
    // still call them.
    server->route(prefix + "v1/auth/obj", [this](const RecordedRequest &request) {
        const QJsonObject body = jsonBody(request);
        const QJsonObject authObject = body.value("authObj").toObject();
        const QString user = authObject.value("userName").toString();
        const QJsonValue uid = authObject.value("uid");
        // A uid of 7 passes; 7.5 becomes 7 and no longer matches, and the string "7" is not a
        // number at all.
        const bool wholeUid = uid.isDouble() && uid.toDouble() == qint64(uid.toDouble());
        if (user.isEmpty() || !wholeUid
            || body.value("expire").toDouble() <= QDateTime::currentMSecsSinceEpoch()) {
            return serviceRefusal(BadAuthObject, "bad auth object");
        }
        const QString token = QStringLiteral("token-%1").arg(++m_issued);
        m_tokens.insert(token, user);
        return serviceSuccess(QJsonObject { { "token", token } });
    });
    server->route(prefix + "v1/auth/cookie", [this](const RecordedRequest &request) {
        const QString token = jsonBody(request).value("token").toString();
        if (!m_tokens.contains(token))
            return serviceRefusal(UnknownToken, "unknown token");
        const QString cookie = QStringLiteral("cookie-%1").arg(++m_issued);
        // take() removes the token, so it buys one cookie and a second exchange is answered with
        // UnknownToken.
        m_cookies.insert(cookie, m_tokens.take(token));
        return serviceSuccess(QJsonObject())
            .withHeader("Set-Cookie",
                        QByteArray(kCookieName) + '=' + cookie.toUtf8() + "; Path=/; HttpOnly");
    });
    server->route(prefix + "v1/instance/widget_key", [this](const RecordedRequest &request) {
        const QString cookie = cookieValue(request);
        // Without the cookie the value is empty, which is never a key here because stored ones
        // start with "cookie-".
        if (!m_cookies.contains(cookie))
            return serviceRefusal(NoCookie, "not signed in");
        const QJsonObject body = jsonBody(request);
        const QString widgetKey = body.value("widgetKey").toString();
        if (!m_entryPages.contains(widgetKey))
            return serviceRefusal(NoWidget, "no such widget");
        const QString instance = QStringLiteral("%1@%2-%3")
                                     .arg(widgetKey, body.value("packageName").toString())
                                     .arg(++m_issued);
        m_instances.insert(instance, widgetKey);
        m_instanceCookies.insert(instance, cookie);
        return serviceSuccess(QJsonObject { { "widgetKey", instance } });
    });
    server->route(prefix + "v1/instance/entry_page", [this](const RecordedRequest &request) {
        const QString key = request.query.queryItemValue("widgetKey", QUrl::FullyDecoded);
        QString widgetKey = key;
        // Only an instance key is tied to a cookie; another key goes straight to the widget
        // lookup.
        if (m_instances.contains(key)) {
            if (m_instanceCookies.value(key) != cookieValue(request))
                return serviceRefusal(NoCookie, "not signed in");
            widgetKey = m_instances.value(key);
        }
        if (!m_entryPages.contains(widgetKey))
            return serviceRefusal(NoWidget, "no such widget");
        return serviceSuccess(QJsonObject { { "entry_page", m_entryPages.value(widgetKey) } });
    });
}

QUrl WidgetStore::baseUrl() const
{
    return m_server->url(QString::fromUtf8(m_prefix));
}

void WidgetStore::addWidget(const QString &widgetKey, const QString &entryPage)
{
    m_entryPages.insert(widgetKey, entryPage);
}

} // namespace localschool
