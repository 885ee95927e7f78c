/*
 * Sends logins to the kernel's login route and, once a reply carries result 2, polls the events
 * route until the session ends. login and relogin both go through send, whose reply reaches
 * onLoginReply; that fills the user, starts the timer and tells the login observers. The timer
 * runs poll, its reply runs onEvents, and onEvents starts the timer again, so the loop lasts as
 * long as m_loggedIn is set. stopSession breaks it, after a local logout or a "logout" event.
 * Observers are called straight from the reply handling, so they can call back into this object
 * while it is still at work.
 */
#include "loginservice.h"

#include "httpengine.h"
#include "journal.h"
#include "kernelcore.h"
#include "ownuser.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vnkernel {

namespace {

const QString kLibrary = QStringLiteral("kernel");

// Login results of a reply that never came or cannot be read.
const short kResultTimeout = 8;
const short kResultUnreadable = 1;

// Null becomes an empty array. The bytes are copied, so the result does not depend on the caller's
// pointer.
QByteArray text(const char *value)
{
    return value ? QByteArray(value) : QByteArray();
}

} // namespace

LoginService::LoginService(HttpEngine *http, OwnUser *user, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_user(user)
{
    // Each poll is timed from the end of the last one: onEvents starts the timer again once a
    // reply is handled, so slow replies cannot make polls pile up.
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &LoginService::poll);
}

void LoginService::addLoginObserver(IMessageLoginObserver *observer)
{
    m_loginObservers.add(observer);
}

void LoginService::removeLoginObserver(IMessageLoginObserver *observer)
{
    m_loginObservers.remove(observer);
}

void LoginService::addAccountBlockObserver(IAccountBlockObserver *observer)
{
    m_blockObservers.add(observer);
}

void LoginService::removeAccountBlockObserver(IAccountBlockObserver *observer)
{
    m_blockObservers.remove(observer);
}

// Returns -1 for a null request, otherwise 0, which says only that the request went out. The
// outcome comes later through OnLoginResult.
int LoginService::login(const tLoginRequest *request, int mode)
{
    if (!request)
        return -1;
    // A copy of its own, because send keeps the request in m_last, where onLoginReply and a later
    // relogin read it long after this call.
    Request copy;
    copy.account = text(request->account);
    copy.password = text(request->password);
    copy.clubAuth = text(request->clubAuth);
    copy.accessToken = text(request->accessToken);
    copy.refreshToken = text(request->refreshToken);
    copy.companyId = request->companyId;
    copy.broadcastCheck = request->broadcastCheck != 0;
    copy.mode = mode;
    // The password, club authorisation and tokens are left out of the journal entry.
    outside::Journal::record(kLibrary, "IMessageLogin::login",
                             { QString::fromUtf8(copy.account), QString::number(copy.companyId),
                               QString::number(copy.broadcastCheck), QString::number(mode) });
    return send(copy);
}

// Sends the last request again with only broadcastCheck replaced; -1 when login was never called
// with a request. It also works after logout, since stopSession leaves m_last alone.
int LoginService::relogin(bool broadcastCheck)
{
    outside::Journal::record(kLibrary, "IMessageLogin::relogin",
                             { QString::number(broadcastCheck) });
    if (!m_haveLast)
        return -1;
    Request again = m_last;
    again.broadcastCheck = broadcastCheck;
    return send(again);
}

bool LoginService::isLogin()
{
    return m_loggedIn;
}

void LoginService::logout()
{
    outside::Journal::record(kLibrary, "IMessageLogin::logout");
    // A login still under way is dropped first, even when there is no session yet; otherwise its
    // reply could log the user in after this logout.
    if (m_pendingLogin) {
        m_http->cancel(m_pendingLogin);
        m_pendingLogin = 0;
    }
    if (!m_loggedIn)
        return;
    HttpCall call;
    call.method = "POST";
    call.url = kernelRoute(QStringLiteral("/kernel/logout"));
    call.contentType = "application/json";
    // The body must be built before stopSession, which clears m_session.
    call.body = QJsonDocument(QJsonObject { { "session", QString::fromUtf8(m_session) } })
                    .toJson(QJsonDocument::Compact);
    // The reply is ignored: the local session ends at once, whether or not the service answers. A
    // local logout tells no observer.
    m_http->send(call, [](const HttpCompletion &) {});
    stopSession();
}

int LoginService::send(const Request &request)
{
    // One login at a time: a new one replaces the one still waiting.
    if (m_pendingLogin)
        m_http->cancel(m_pendingLogin);
    // Stored before the reply arrives, because onLoginReply falls back on this account and access
    // token.
    m_last = request;
    m_haveLast = true;
    // Texts that were null go out as empty strings. companyId is widened to qint64 because
    // QJsonValue has no constructor for unsigned numbers.
    const QJsonObject body { { "account", QString::fromUtf8(request.account) },
                             { "password", QString::fromUtf8(request.password) },
                             { "clubAuth", QString::fromUtf8(request.clubAuth) },
                             { "accessToken", QString::fromUtf8(request.accessToken) },
                             { "refreshToken", QString::fromUtf8(request.refreshToken) },
                             { "companyId", qint64(request.companyId) },
                             { "broadcastCheck", request.broadcastCheck },
                             { "mode", request.mode } };
    HttpCall call;
    call.method = "POST";
    call.url = kernelRoute(QStringLiteral("/kernel/login"));
    call.contentType = "application/json";
    call.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    m_pendingLogin = m_http->send(call, [this](const HttpCompletion &completion) {
        // A completion with another handle belongs to a login that was replaced or logged out. The
        // test relies on completions coming after send has returned, since m_pendingLogin is set
        // from its return value.
        if (completion.handle != m_pendingLogin)
            return;
        m_pendingLogin = 0;
        onLoginReply(completion.error, completion.body);
    });
    return 0;
}

void LoginService::onLoginReply(int error, const QByteArray &body)
{
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    // A reply with an HTTP error status is still read, as its body may hold a result: an error
    // status with {"result":16} gives 16. Any other transport error gives 8, and a body that is
    // not JSON, or has no numeric "result", stays at 1.
    short result = kResultUnreadable;
    if (error != IHttpKernel::NoError && error != IHttpKernel::HttpStatusError)
        result = kResultTimeout;
    else if (reply.value("result").isDouble())
        result = short(reply.value("result").toInt());
    const bool updateFailed = reply.value("updateFailed").toBool();
    // The meaning of value follows the result: the user id for 2, the version for 3, otherwise 0.
    // firstText is filled for 3 only, while updateFailed, value2 and reason are read for every
    // result.
    unsigned value = 0;
    QByteArray firstText;
    // Read as a double because toInt gives 0 for a number beyond the int range, such as
    // 3000000000, which an unsigned still holds.
    unsigned value2 = unsigned(reply.value("blockEnd").toDouble());
    const QByteArray reason = reply.value("reason").toString().toUtf8();
    // The user and the session are complete before the observers are told, so an observer may read
    // them at once. Results other than 2 leave an existing session and its polling as they were.
    if (result == 2) {
        value = unsigned(reply.value("userId").toDouble());
        m_user->setUserId(value);
        m_user->setWebUserId(unsigned(reply.value("webUserId").toDouble()));
        m_user->setAccount(
            reply.value("account").toString(QString::fromUtf8(m_last.account)).toUtf8());
        m_user->setNickName(reply.value("nickName").toString().toUtf8());
        // A missing or empty access token keeps the one that was sent. The refresh token differs:
        // without the key the user's stored one stays, but a key with an empty text clears it.
        const QString access = reply.value("accessToken").toString();
        m_user->setAccessToken(access.isEmpty() ? m_last.accessToken.constData()
                                                : access.toUtf8().constData());
        if (reply.contains("refreshToken"))
            m_user->setRefreshToken(reply.value("refreshToken").toString().toUtf8().constData());
        m_session = reply.value("session").toString().toUtf8();
        m_loggedIn = true;
        m_pollTimer.start(int(outside::VarnukSettings::number("kernel/pollMs", 5000)));
    } else if (result == 3) {
        value = unsigned(reply.value("version").toDouble());
        firstText = reply.value("text").toString().toUtf8();
    }
    VN_TRACE(2048, 7, 0, "kernel login result %d", int(result));
    outside::Journal::record(kLibrary, "OnLoginResult",
                             { QString::number(result), QString::number(updateFailed),
                               QString::number(value), QString::number(value2) });
    // The texts point into local arrays, valid only during the call, so an observer must copy what
    // it keeps. The references captured here are also why deliverNow is used and not the queued
    // notify.
    m_loginObservers.deliverNow([&](IMessageLoginObserver *observer) {
        observer->OnLoginResult(result, updateFailed, value, firstText.constData(), value2,
                                reason.constData());
    });
}

void LoginService::poll()
{
    // With a poll still out, nothing is sent and the timer is not restarted here; the reply of
    // that poll does it in onEvents.
    if (!m_loggedIn || m_polling)
        return;
    m_polling = true;
    HttpCall call;
    call.url = kernelRoute(QStringLiteral("/kernel/events"));
    call.headerLines << "Varnuk-Session: " + m_session;
    m_http->send(call, [this](const HttpCompletion &completion) {
        // Cleared even when the session has ended meanwhile, or the next session could never poll.
        m_polling = false;
        onEvents(completion.error, completion.body);
    });
}

void LoginService::onEvents(int error, const QByteArray &body)
{
    // The reply of a poll sent before the logout is dropped, and the loop stops here.
    if (!m_loggedIn)
        return;
    // A failed poll is reported to nobody and does not end the session; the next one is tried
    // after the usual pause.
    if (error == IHttpKernel::NoError) {
        for (const QJsonValue &event :
             QJsonDocument::fromJson(body).object().value("events").toArray()) {
            handleEvent(event.toObject());
            // A "logout" event, or an observer that calls logout, can end the session in the
            // middle of the list. The remaining events are then skipped and the timer stays
            // stopped.
            if (!m_loggedIn)
                return;
        }
    }
    m_pollTimer.start(int(outside::VarnukSettings::number("kernel/pollMs", 5000)));
}

// Handles one event by its "type"; an unknown type is ignored. Missing numbers read as 0 and
// missing texts as empty.
void LoginService::handleEvent(const QJsonObject &event)
{
    const QString type = event.value("type").toString();
    if (type == QLatin1String("logout")) {
        const auto reason = static_cast<unsigned char>(event.value("reason").toInt());
        // The session ends before the observers hear of it, so isLogin already returns false
        // inside OnLogoutRemote.
        stopSession();
        outside::Journal::record(kLibrary, "OnLogoutRemote", { QString::number(reason) });
        m_loginObservers.deliverNow(
            [reason](IMessageLoginObserver *observer) { observer->OnLogoutRemote(reason); });
    } else if (type == QLatin1String("block")) {
        const unsigned endTime = unsigned(event.value("endTime").toDouble());
        const QByteArray reason = event.value("reason").toString().toUtf8();
        outside::Journal::record(kLibrary, "OnAccountBlockNtf",
                                 { QString::number(endTime), QString::fromUtf8(reason) });
        m_blockObservers.deliverNow([&](IAccountBlockObserver *observer) {
            observer->OnAccountBlockNtf(endTime, reason.constData());
        });
    } else if (type == QLatin1String("error")) {
        const QByteArray text = event.value("text").toString().toUtf8();
        outside::Journal::record(kLibrary, "OnGeneralErrorMsgNtf", { QString::fromUtf8(text) });
        m_blockObservers.deliverNow([&](IAccountBlockObserver *observer) {
            observer->OnGeneralErrorMsgNtf(text.constData());
        });
    } else if (type == QLatin1String("live")) {
        // Overwritten in place: a pointer taken earlier from liveChannel shows the new class after
        // the next "live" event.
        m_live.groupId = unsigned(event.value("groupId").toDouble());
        m_live.speakerId = unsigned(event.value("speakerId").toDouble());
        m_hasLive = true;
        outside::Journal::record(
            kLibrary, "live",
            { QString::number(m_live.groupId), QString::number(m_live.speakerId) });
    } else if (type == QLatin1String("liveEnd")) {
        // Only the flag is cleared, which is enough for liveChannel to return null; the old ids
        // stay in m_live.
        m_hasLive = false;
        outside::Journal::record(kLibrary, "liveEnd");
    } else if (type == QLatin1String("version")) {
        const unsigned version = unsigned(event.value("version").toDouble());
        const auto flag = static_cast<unsigned char>(event.value("flag").toInt());
        outside::Journal::record(kLibrary, "OnCheckVersion",
                                 { QString::number(version), QString::number(flag) });
        m_loginObservers.deliverNow([version, flag](IMessageLoginObserver *observer) {
            observer->OnCheckVersion(version, flag);
        });
    }
}

// Leaves m_last, the user's data and m_polling untouched: a poll still out clears m_polling itself
// when its reply comes.
void LoginService::stopSession()
{
    m_loggedIn = false;
    m_hasLive = false;
    m_pollTimer.stop();
    m_session.clear();
}

} // namespace vnkernel
