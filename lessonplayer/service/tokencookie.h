#pragma once

#include <QString>
#include <QStringList>

namespace qcorvane {

// The access token, the club-auth cookie for the lesson's web pages and the user.
struct TokenCookie
{
    QString token;
    QString cookieName;
    // Also the club-auth value the keep-alive renews with.
    QString cookieValue;
    QStringList cookieDomains;
    int userId = 0;
    QString userName;
};

} // namespace qcorvane
