#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>

namespace Util {

// Device and web-view data of this machine.
namespace SystemInfo {

// 32 hex digits, stable for this machine.
QString getDeviceID();
QString getOSVersion();
// The client-information script the web views inject.
QString getWebClientInfo(bool ownProfile);
// The own user's club-auth cookie on each of the settings' cookie domains
// ("app/cookieDomains", comma-separated; "app/makerCookieDomains" for the maker style).
QList<QNetworkCookie> getCookies(bool makerStyle);
bool isInitWebengineProfile();
void setWebengineProfile(bool done);

} // namespace SystemInfo

// The application language ("app/language": "zh" or "en", else the system's) and the
// eye-guard mask ("app/globalMask").
namespace Misc {

bool hasGlobalMask();
int getAppLanguage();

} // namespace Misc

} // namespace Util

class ComputerInfo
{
public:
    static QString getLocalMachineMac();
    static QString getOSType();
    static QString getOSVersion();
    static QString getModelIdentifier();
    static QString getPrimaryScreenScale();
    static QString getLocalMachineName();
    static QString getLocalLanguage();
    // The local offset from UTC in seconds at that moment (seconds since the epoch).
    static int getLocalUTCOffect(qint64 secondsSinceEpoch);
};
