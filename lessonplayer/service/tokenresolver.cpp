/*
 * Gets two tokens from a lesson link with two chained requests. resolve() checks the link and
 * sends its auth info; onAccessToken() reads the reply into the run and asks for the refresh token
 * with the cookie value from it; onRefreshToken() emits the result. The callbacks share ownership
 * of the Run, which keeps it alive from one reply to the next.
 */
#include "tokenresolver.h"

#include "globalsettings.h"
#include "keeptokenlive.h"
#include "lessonlink.h"
#include "logstream.h"
#include "redaction.h"
#include "requesttransport.h"

#include <QJsonObject>
#include <QUrl>

namespace qcorvane {

struct TokenResolver::Private
{
    RequestTransport *transport = nullptr;
    QString link;
};

namespace {

// One resolution's own values, so overlapping ones never mix their tokens.
struct Run
{
    AuthInfo authInfo;
    TokenCookie tokenCookie;
};
using RunPointer = std::shared_ptr<Run>;

void onRefreshToken(TokenResolver *resolver, const RunPointer &run, const Response &response)
{
    const QJsonValue token = response.data.toObject().value(QLatin1String("refresh_token"));
    // A reply with status 0 but no string under the key counts as failed too; the access token is
    // still reported.
    const bool ok = response.status == 0 && token.isString();
    emit resolver->resolved(run->tokenCookie.token, ok ? token.toString() : QString());
}

void onAccessToken(TokenResolver *resolver, RequestTransport *transport, const RunPointer &run,
                   const Response &response)
{
    // Without a reply object there is no cookie value to ask with, so the resolution ends here
    // with its one signal.
    if (response.status != 0 || !response.data.isObject()) {
        logStream(0).noquote() << "corvane: Failed to get token and club auth" << response.status
                               << kivcommon::redaction::text(response.message);
        emit resolver->resolved(QString(), QString());
        return;
    }
    lessonlink::readTokenReply(response.data.toObject(), run->tokenCookie);
    transport->getRefreshToken(run->tokenCookie.cookieValue,
                               { resolver,
                                 [resolver, run](const Request &, const Response &refresh) {
                                     onRefreshToken(resolver, run, refresh);
                                 } },
                               KeepTokenLive::passHeaders());
}

} // namespace

TokenResolver::TokenResolver(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->transport = new RequestTransport(this);
    d->transport->urls = GlobalSettings::instance()->serviceEnvironment.urls;
}

// Defined here because the unique_ptr can delete Private only where that type is complete.
TokenResolver::~TokenResolver() = default;

bool TokenResolver::resolve(const QString &url)
{
    lessonlink::logLink(url);
    const QUrl link(url);
    // Checked before anything is sent, so a refused link starts no request and gives no signal.
    if (!lessonlink::isLessonLink(link))
        return false;
    d->link = url;
    // A new Run for each call; the lambda's copy of the pointer outlives this function.
    const auto run = std::make_shared<Run>();
    run->authInfo = lessonlink::readAuthInfo(link);
    RequestTransport *transport = d->transport;
    transport->getAccessTokenAndClubAuth(
        run->authInfo, { this, [this, transport, run](const Request &, const Response &response) {
                            onAccessToken(this, transport, run, response);
                        } });
    return true;
}

} // namespace qcorvane
