#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

namespace localschool {

class SchoolServer;

// The widget store and its authorisation service, on one school server under one prefix, as
// the client's widget start-up speaks them. Every reply is JSON with "status" 0 on success,
// else a service code and "message":
//  POST v1/auth/obj {"authObj": {"userName", "userDomain", "uid"}, "expire": ms}
//       → data {"token"}: a user name and a whole uid are needed, and an expiry ahead.
//  POST v1/auth/cookie {"token"} → the HttpOnly cookie "widget_auth" and data {}.
//  POST v1/instance/widget_key {"widgetKey", "packageName", "packageVersion", "third"} with
//       the cookie → data {"widgetKey"}: the key of that widget's instance for the package.
//  GET  v1/instance/entry_page?widgetKey=K → data {"entry_page"}: a widget's own key needs
//       nothing more, an instance key needs the cookie it was made with.
class WidgetStore
{
public:
    enum Code { BadAuthObject = 40101, UnknownToken = 40102, NoCookie = 40103, NoWidget = 40404 };

    WidgetStore(SchoolServer *server, const QByteArray &prefix);

    // The base for both the store and the authorisation service; ends in "/".
    QUrl baseUrl() const;
    void addWidget(const QString &widgetKey, const QString &entryPage);

private:
    SchoolServer *m_server;
    QByteArray m_prefix;
    QHash<QString, QString> m_entryPages; // widget key → entry page
    QHash<QString, QString> m_tokens; // token → user name
    QHash<QString, QString> m_cookies; // cookie value → user name
    QHash<QString, QString> m_instances; // instance key → widget key
    QHash<QString, QString> m_instanceCookies; // instance key → cookie value
    int m_issued = 0;
};

} // namespace localschool
