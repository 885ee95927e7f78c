/*
 * Trades club-auth credentials for an access and a refresh token by posting them as JSON to a URL
 * the caller supplies. The return value of the request tells only whether it was handed to the
 * HTTP engine; the outcome reaches the observers later through OnAccessTokenRsp. An observer
 * therefore has to be added before the reply arrives.
 */
#include "passservice.h"

#include "httpengine.h"
#include "journal.h"
#include "vntrace.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vnkernel {

namespace {

// The result of an exchange whose reply never came or cannot be read.
const int kExchangeUnreachable = -1;

// Null reads as empty, so a null url is refused like an empty one and a null credential goes out
// as an empty JSON string.
QString text(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

} // namespace

PassService::PassService(HttpEngine *http, QObject *parent)
    : QObject(parent)
    , m_http(http)
{
}

void PassService::addObserver(IMessagePassAPIObserver *observer)
{
    m_observers.add(observer);
}

void PassService::removeObserver(IMessagePassAPIObserver *observer)
{
    m_observers.remove(observer);
}

int PassService::requestAccessToken(const char *url, const char *clubAuth, const char *appKey,
                                    const char *appSign, const char *credential3,
                                    const char *credential4, int mode)
{
    // One mark stands in for each of the five credentials; only the url and the mode are journaled
    // as they are.
    const QString secret = outside::Journal::secret();
    outside::Journal::record(
        QStringLiteral("kernel"), "IMessagePassApi::requestAccessToken",
        { text(url), secret, secret, secret, secret, secret, QString::number(mode) });
    // Checked after the journal entry, so a refused call is recorded too. No observer hears of it:
    // the -1 is the only answer.
    if (text(url).isEmpty())
        return -1;
    HttpCall call;
    call.method = "POST";
    call.url = text(url);
    call.contentType = "application/json";
    call.body = QJsonDocument(QJsonObject { { "clubAuth", text(clubAuth) },
                                            { "appKey", text(appKey) },
                                            { "appSign", text(appSign) },
                                            { "credential3", text(credential3) },
                                            { "credential4", text(credential4) },
                                            { "mode", mode } })
                    .toJson(QJsonDocument::Compact);
    // The callback reaches the observers through this, so the service must still exist when the
    // reply comes in.
    m_http->send(call, [this](const HttpCompletion &completion) {
        // A body that is not a JSON object gives an empty object here, which leaves the result at
        // -1 and the user id at 0.
        const QJsonObject reply = QJsonDocument::fromJson(completion.body).object();
        int result = kExchangeUnreachable;
        // The result must be a JSON number: a reply with "result":"0" as a string still counts as
        // unreachable.
        if (completion.error == IHttpKernel::NoError && reply.value("result").isDouble())
            result = reply.value("result").toInt();
        // Read as a double because toInt gives 0 for ids above 2147483647, while 3000000000 passes
        // through a double exactly.
        const unsigned userId = unsigned(reply.value("userId").toDouble());
        const QByteArray access
            = result == 0 ? reply.value("accessToken").toString().toUtf8() : QByteArray();
        const QByteArray refresh
            = result == 0 ? reply.value("refreshToken").toString().toUtf8() : QByteArray();
        VN_TRACE(2048, 7, 0, "token exchange result %d", result);
        outside::Journal::record(QStringLiteral("kernel"), "OnAccessTokenRsp",
                                 { QString::number(userId), QString::number(result) });
        // The token pointers and the captured references belong to this callback, so an observer
        // must copy any token it wants to keep. On failure the tokens are empty strings, not null.
        m_observers.deliverNow([&](IMessagePassAPIObserver *observer) {
            observer->OnAccessTokenRsp(userId, access.constData(), refresh.constData(), result, 0);
        });
    });
    return 0;
}

} // namespace vnkernel
