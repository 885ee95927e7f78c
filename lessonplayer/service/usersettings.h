#pragma once

#include "authinfo.h"
#include "corvane_sdk_export.h"
#include "tokencookie.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace qcorvane {

// What the library knows of the signed-in user and the lesson link being played. Fields are
// read directly; userId, userName and eyeGuardOpened are written directly, the rest through
// the setters. GUI thread.
class CORVANE_SDK_EXPORT UserSettings : public QObject
{
    Q_OBJECT

public:
    explicit UserSettings(QObject *parent = nullptr);

    void setAuthInfo(const AuthInfo &authInfo);
    // Also puts the club-auth cookie into the web engine's default profile, as a session
    // cookie, once on each of its domains that is a lesson web page's host or a parent of it;
    // other domains are skipped.
    void setTokenCookie(const TokenCookie &tokenCookie);
    void setToken(const QString &token);
    // The token cookie's domains that are a lesson web page's host or a parent of it, each
    // once; the others are skipped with a log line.
    QStringList webPageCookieDomains() const;
    // Emits only when the state changes.
    void notifyNetworkState(bool online);

    // The courseware player's settings text, "settings.txt" of the data root; empty when it
    // cannot be read.
    static QString loadKIVPlayerSettings();
    // Replaces the file whole; when that fails the old text stays and a log line says so.
    static void saveKIVPlayerSettings(const QString &text);

    AuthInfo authInfo;
    TokenCookie tokenCookie;
    bool eyeGuardOpened = false;
    bool online = true;

signals:
    void authenticationChanged();
    void tokenChanged();
    void networkStateChanged(bool online);

private:
    void installCookie() const;
};

// Whether a cookie for domain reaches the host: the host itself or a parent of it that is not
// a top-level name (an address has no parents).
bool cookieDomainCovers(const QString &domain, const QString &host);

} // namespace qcorvane
