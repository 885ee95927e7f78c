/*
 * Renews the sign-in tokens on a timer through asynchronous requests. A tick sends two at once;
 * the reply to the refresh-token request starts the access-token request, whose reply ends in the
 * user settings. The list of sequence numbers ties them together: a reply counts only while its
 * number is listed, and stop empties the list. Status 0 is success.
 */
#include "keeptokenlive.h"

#include "corvanesettings.h"
#include "logstream.h"
#include "requesttransport.h"
#include "usersettings.h"

#include <QJsonObject>
#include <QTimer>

namespace qcorvane {

namespace {

void log(const char *text)
{
    logStream(0).noquote() << "corvane: >>>>>>> " + QLatin1String(text);
}

} // namespace

QMap<QString, QString> KeepTokenLive::passHeaders()
{
    return { { QStringLiteral("vn_appkey"), DeploymentSettings::passAppKey() },
             { QStringLiteral("vn_appsign"), DeploymentSettings::passSign() },
             { QStringLiteral("vn_signmethod"), QString() } };
}

KeepTokenLive::KeepTokenLive(RequestTransport *transport, UserSettings *settings, QObject *parent,
                             int intervalMs)
    : QObject(parent)
    , m_transport(transport)
    , m_settings(settings)
    , m_intervalMs(intervalMs)
{
}

void KeepTokenLive::start()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_intervalMs);
    connect(m_timer, &QTimer::timeout, this, &KeepTokenLive::updateToken);
    m_timer->start();
}

void KeepTokenLive::stop()
{
    // The next user must not receive a token this sign-in asked for.
    for (int seq : qAsConst(m_inFlight))
        m_transport->cancelRequest(seq);
    // Should a cancelled request still answer, settle no longer finds its number and the handler
    // returns at once.
    m_inFlight.clear();
    delete m_timer;
    // start takes a timer that is not null as running; without this reset it would do nothing
    // after a stop.
    m_timer = nullptr;
}

void KeepTokenLive::track(int seq)
{
    m_inFlight << seq;
}

// Comes first in each reply handler, as it also takes the number off the list; false marks a reply
// that stop has dropped.
bool KeepTokenLive::settle(const Request &request)
{
    return m_inFlight.removeOne(request.seq);
}

void KeepTokenLive::updateToken()
{
    const QMap<QString, QString> headers = passHeaders();
    log("start get refresh token and update club auth");
    const QString clubAuth = m_settings->tokenCookie.cookieValue;
    // The number is listed only once the call has returned, so the reply must come later: a
    // handler run inside the call would fail settle.
    track(m_transport->updateClubAuth(
        clubAuth, ResponseHandler(this, &KeepTokenLive::onUpdateClubAuth), headers));
    // Does not wait for the club-auth reply: both requests carry the value read above.
    track(m_transport->getRefreshToken(
        clubAuth, ResponseHandler(this, &KeepTokenLive::onGetRefreshToken), headers));
}

void KeepTokenLive::onUpdateClubAuth(const Request &request, const Response &response)
{
    if (!settle(request))
        return;
    log(response.status != 0 ? "update club auth err" : "update club auth ok");
}

void KeepTokenLive::onGetRefreshToken(const Request &request, const Response &response)
{
    if (!settle(request))
        return;
    // Data that is no object, or a value that is no string, reads as empty and ends the chain
    // until the next tick.
    const QString refreshToken
        = response.data.toObject().value(QLatin1String("refresh_token")).toString();
    if (response.status != 0 || refreshToken.isEmpty())
        return;
    log("start update access token");
    // Passes on the headers held by the answered request instead of reading the deployment
    // settings again.
    track(m_transport->updateAccessToken(
        refreshToken, ResponseHandler(this, &KeepTokenLive::onUpdateAccessToken), request.headers));
}

void KeepTokenLive::onUpdateAccessToken(const Request &request, const Response &response)
{
    if (!settle(request))
        return;
    const QJsonValue token = response.data.toObject().value(QLatin1String("access_token"));
    if (response.status != 0 || !token.isString())
        return;
    m_settings->setToken(token.toString());
    log("update access token ok");
}

} // namespace qcorvane
