/*
 * Runs a chain of requests in which each reply supplies what a later one needs: a token, cookies,
 * an instance key and at last the page's URL. getEntryPage() starts it; send() posts a step and
 * names the slot for its reply, and that slot either sends the next step or ends the run. m_seq
 * holds the number of the awaited request, or 0 when none is awaited, so replies of a dropped run
 * are ignored. setInfomation() must be called before the cookie reply arrives, because the package
 * fields are read then.
 */
#include "widgettransport.h"

#include "logstream.h"
#include "requesttransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace kivqbase {

namespace {

Request jsonPost(const QString &url, const QJsonObject &body)
{
    Request request;
    request.method = Request::Post;
    request.url = url;
    request.contentType = QStringLiteral("application/json");
    request.body = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    return request;
}

QString dataText(const Response &response, const QString &key)
{
    // Data that is not an object, a missing key and a value that is not a text all give an empty
    // string, which the steps treat as a failure.
    return response.data.toObject().value(key).toString();
}

} // namespace

WidgetTransport::WidgetTransport(RequestTransport *transport, const QString &userName,
                                 const QString &userDomain, const QString &widgetKey, int uid,
                                 qint64 expireMs, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_userName(userName)
    , m_userDomain(userDomain)
    , m_widgetKey(widgetKey)
    , m_uid(uid)
    , m_expireMs(expireMs)
{
}

void WidgetTransport::setInfomation(const QString &packageName, const QString &packageVersion,
                                    const QString &third)
{
    m_packageName = packageName;
    m_packageVersion = packageVersion;
    m_third = third;
}

void WidgetTransport::getEntryPage()
{
    // A run still waiting is cancelled, and once m_seq has changed, a reply with the old number no
    // longer passes isCurrent().
    if (m_transport && m_seq != 0)
        m_transport->cancelRequest(m_seq);
    m_seq = 0;
    // Cookies left from an earlier run would let onAuthCookie() pass a response that has no
    // network reply to read them from.
    m_cookies.clear();
    if (!m_transport) {
        logStream(3) << "kivplayer: widget start-up without a transport";
        // Like every other ending, after the caller's own code has run.
        QMetaObject::invokeMethod(this, &WidgetTransport::loadError, Qt::QueuedConnection);
        return;
    }
    const QJsonObject authObject { { QStringLiteral("userName"), m_userName },
                                   { QStringLiteral("userDomain"), m_userDomain },
                                   { QStringLiteral("uid"), m_uid } };
    send(jsonPost(m_transport->settings().widgetAuthUrl + QStringLiteral("v1/auth/obj"),
                  { { QStringLiteral("authObj"), authObject },
                    { QStringLiteral("expire"), double(m_expireMs) } }),
         "onAuthObject");
}

void WidgetTransport::send(Request request, const char *slot)
{
    request.seq = RequestTransport::getNextSeq();
    // The number is stored before the request goes out, so even a reply delivered from within
    // sendRequest() would be current. The slot is given as text, so the compiler does not notice
    // when a slot is renamed.
    m_seq = request.seq;
    m_transport->sendRequest(request, RequestTransport::serviceTimeoutMs(), this, slot, 1);
}

void WidgetTransport::fail(const char *step, const Response &response)
{
    // Cleared before the signal: a receiver may call getEntryPage() at once, and clearing
    // afterwards would make the new run ignore its own reply.
    m_seq = 0;
    logStream(3) << "kivplayer: widget start-up failed at" << step << response.status
                 << response.message;
    emit loadError();
}

void WidgetTransport::onAuthObject(const Request &request, const Response &response)
{
    if (!isCurrent(request))
        return;
    const QString token = dataText(response, QStringLiteral("token"));
    // The transport is tested again in this later call because the guarded pointer becomes null if
    // it was deleted meanwhile.
    if (response.status != ResultCode::Success || token.isEmpty() || !m_transport)
        return fail("auth object", response);
    send(jsonPost(m_transport->settings().widgetStoreUrl + QStringLiteral("v1/auth/cookie"),
                  { { QStringLiteral("token"), token } }),
         "onAuthCookie");
}

void WidgetTransport::onAuthCookie(const Request &request, const Response &response)
{
    if (!isCurrent(request))
        return;
    if (response.reply) {
        // A reply without a Set-Cookie header gives an empty list, which fails the step even when
        // the status is a success.
        m_cookies = response.reply->header(QNetworkRequest::SetCookieHeader)
                        .value<QList<QNetworkCookie>>();
    }
    if (response.status != ResultCode::Success || m_cookies.isEmpty() || !m_transport)
        return fail("auth cookie", response);
    // The key sent here is the one given to the constructor; the reply brings a different one, for
    // the instance, which the last request uses.
    Request widgetKey = jsonPost(m_transport->settings().widgetStoreUrl
                                     + QStringLiteral("v1/instance/widget_key"),
                                 { { QStringLiteral("widgetKey"), m_widgetKey },
                                   { QStringLiteral("packageName"), m_packageName },
                                   { QStringLiteral("packageVersion"), m_packageVersion },
                                   { QStringLiteral("third"), m_third } });
    widgetKey.attachCookies = true;
    widgetKey.cookies = m_cookies;
    send(widgetKey, "onWidgetKey");
}

void WidgetTransport::onWidgetKey(const Request &request, const Response &response)
{
    if (!isCurrent(request))
        return;
    const QString instanceKey = dataText(response, QStringLiteral("widgetKey"));
    if (response.status != ResultCode::Success || instanceKey.isEmpty() || !m_transport)
        return fail("widget key", response);
    // The transport builds this request; only the cookies are added here, and send() sets its
    // number.
    Request entryPage = m_transport->widgetEntryPageRequest(instanceKey);
    entryPage.attachCookies = true;
    entryPage.cookies = m_cookies;
    send(entryPage, "onEntryPage");
}

void WidgetTransport::onEntryPage(const Request &request, const Response &response)
{
    if (!isCurrent(request))
        return;
    const QString url = dataText(response, QStringLiteral("entry_page"));
    if (response.status != ResultCode::Success || url.isEmpty())
        return fail("entry page", response);
    // The run is over before the signal goes out, so a receiver may start another one from its
    // handler.
    m_seq = 0;
    emit entryPageResponse(url);
}

} // namespace kivqbase
