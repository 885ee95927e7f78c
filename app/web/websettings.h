#pragma once

#include <QString>
#include <QStringList>

// The deployment settings of the web views, from VarnukClass.ini: the cookie domains
// ("app/cookieDomains", "app/makerCookieDomains", comma-separated; an entry with a leading dot
// covers the domain and its sub-domains), the product's web host ("hosts/productWeb"), the
// deep-link host ("hosts/deepLink"), the extra origins a page may call the bridge from
// ("web/bridgeOrigins", comma-separated "scheme://host[:port]"), whether seeded cookies may go
// over plain HTTP ("web/allowPlainHttp", the demo on loopback), and the timers in ms.
class WebSettings
{
public:
    static QStringList cookieDomains(bool makerStyle);
    static QString productWebHost();
    static QString deepLinkHost();
    static QStringList bridgeOrigins();
    static bool allowsPlainHttp();

    // A failed load waits this long for another load before it is reported.
    static int failureGraceMs();
    // A load with the loading page shown fails when no report arrives in time.
    static int loadTimeoutMs();
    // An H5 or static page is shown this long after its load started.
    static int showDelayMs();
    // A lost render process is replaced this long after the loss.
    static int recoveryDelayMs();
    // A permission request is answered this long after it was asked.
    static int permissionDelayMs();

    // Whether a cookie-domain entry covers the host: ".a.b" covers "a.b" and every host
    // ending in ".a.b"; so does "a.b", as a cookie set on that domain does.
    static bool domainCovers(const QString &entry, const QString &host);

    static QString appVersion() { return QStringLiteral("2.0.19.4"); }
};
