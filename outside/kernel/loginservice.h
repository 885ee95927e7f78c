#pragma once

#include "imessagelogin.h"
#include "observerlist.h"
#include "utildata.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

namespace vnkernel {

class HttpEngine;
class OwnUser;

// IMessageLogin over the kernel's login route ("/kernel/login": a JSON request, a JSON reply
// with "result" and, for 2, the user) and, while logged in, its events route
// ("/kernel/events", polled every "kernel/pollMs"), whose "live" and "liveEnd" events tell the
// live class the user is in.
class LoginService : public QObject, public CUnknownObject<IMessageLogin>
{
    Q_OBJECT
    Q_DISABLE_COPY(LoginService)

public:
    LoginService(HttpEngine *http, OwnUser *user, QObject *parent);

    void addLoginObserver(IMessageLoginObserver *observer) override;
    void removeLoginObserver(IMessageLoginObserver *observer) override;
    void addAccountBlockObserver(IAccountBlockObserver *observer) override;
    void removeAccountBlockObserver(IAccountBlockObserver *observer) override;
    int login(const tLoginRequest *request, int mode) override;
    int relogin(bool broadcastCheck) override;
    bool isLogin() override;
    void logout() override;

    // The live class of the session's events; null when there is none.
    const Util::TgroupChannel *liveChannel() const { return m_hasLive ? &m_live : nullptr; }

private:
    struct Request
    {
        QByteArray account, password, clubAuth, accessToken, refreshToken;
        uint32_t companyId = 0;
        bool broadcastCheck = true;
        int mode = 0;
    };

    int send(const Request &request);
    void onLoginReply(int error, const QByteArray &body);
    void poll();
    void onEvents(int error, const QByteArray &body);
    void handleEvent(const QJsonObject &event);
    void stopSession();

    HttpEngine *m_http;
    OwnUser *m_user;
    ObserverList<IMessageLoginObserver> m_loginObservers;
    ObserverList<IAccountBlockObserver> m_blockObservers;
    Request m_last;
    bool m_haveLast = false;
    bool m_loggedIn = false;
    bool m_polling = false;
    QByteArray m_session;
    unsigned m_pendingLogin = 0;
    QTimer m_pollTimer;
    Util::TgroupChannel m_live;
    bool m_hasLive = false;
};

} // namespace vnkernel
