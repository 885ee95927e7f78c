#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QTimer;

namespace qcorvane {

class RequestTransport;
class UserSettings;
struct Request;
struct Response;

// Keeps the sign-in of a lesson link alive: every interval it renews the club-auth value with
// the pass service, trades it for a refresh token and that for a new access token, which goes
// into the user settings. Nothing is retried; a failure waits for the next tick. GUI thread.
class KeepTokenLive : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 30 * 60 * 1000;

    KeepTokenLive(RequestTransport *transport, UserSettings *settings, QObject *parent = nullptr,
                  int intervalMs = kDefaultIntervalMs);

    // "vn_appkey", "vn_appsign" and an empty "vn_signmethod", from the deployment settings.
    static QMap<QString, QString> passHeaders();

    // The first renewal comes one interval later; a running keep-alive is left as it is.
    void start();
    // Also drops the renewals in flight, so no token of this sign-in arrives afterwards.
    void stop();

private slots:
    void updateToken();

private:
    void onUpdateClubAuth(const Request &request, const Response &response);
    void onGetRefreshToken(const Request &request, const Response &response);
    void onUpdateAccessToken(const Request &request, const Response &response);
    // Remembers the request until its reply comes or stop drops it.
    void track(int seq);
    bool settle(const Request &request);

    RequestTransport *m_transport;
    UserSettings *m_settings;
    QTimer *m_timer = nullptr;
    int m_intervalMs;
    QList<int> m_inFlight;
};

} // namespace qcorvane
