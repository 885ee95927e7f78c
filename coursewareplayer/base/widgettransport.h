#pragma once

#include "request.h"
#include "response.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>

namespace kivqbase {

class RequestTransport;

// The authenticated start-up of a verifiable widget, four requests, each with the service
// time-out (RequestTransport::serviceTimeoutMs):
//  1. POST "v1/auth/obj" on the widget authorisation base with {"authObj": {"userName",
//     "userDomain", "uid"}, "expire": ms}; the reply's data holds the auth "token";
//  2. POST "v1/auth/cookie" on the widget store base with {"token"}; the reply sets the auth
//     cookie, which the next two requests carry;
//  3. POST "v1/instance/widget_key" on the store with {"widgetKey", "packageName",
//     "packageVersion", "third"}; the data holds the instance's "widgetKey";
//  4. the entry-page request of that instance key; the data holds "entry_page".
// It ends with entryPageResponse(url) or, when any step fails or there is no transport,
// loadError(). The transport must outlive the run. GUI thread.
class WidgetTransport : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(WidgetTransport)

public:
    WidgetTransport(RequestTransport *transport, const QString &userName, const QString &userDomain,
                    const QString &widgetKey, int uid, qint64 expireMs, QObject *parent = nullptr);

    void setInfomation(const QString &packageName, const QString &packageVersion,
                       const QString &third);
    // Starts the flow from the first step; a run still going is dropped.
    void getEntryPage();

signals:
    void entryPageResponse(const QString &entry_page);
    void loadError();

private slots:
    void onAuthObject(const kivqbase::Request &request, const kivqbase::Response &response);
    void onAuthCookie(const kivqbase::Request &request, const kivqbase::Response &response);
    void onWidgetKey(const kivqbase::Request &request, const kivqbase::Response &response);
    void onEntryPage(const kivqbase::Request &request, const kivqbase::Response &response);

private:
    void send(Request request, const char *slot);
    bool isCurrent(const Request &request) const { return request.seq == m_seq; }
    void fail(const char *step, const Response &response);

    QPointer<RequestTransport> m_transport;
    QString m_userName;
    QString m_userDomain;
    QString m_widgetKey;
    int m_uid;
    qint64 m_expireMs;
    QString m_packageName;
    QString m_packageVersion;
    QString m_third;
    QList<QNetworkCookie> m_cookies;
    int m_seq = 0;
};

} // namespace kivqbase
