/*
 * Reads the web views' settings through VarnukSettings and shapes the raw text and numbers for the
 * callers. Nothing is cached here, so each getter asks VarnukSettings again. Comma-separated
 * values go through list() and timers through milliseconds(), while domainCovers() reads no
 * setting and works on its two arguments alone.
 */
#include "websettings.h"

#include "varnuksettings.h"

namespace {

QStringList list(const QString &key)
{
    QStringList entries;
    for (const QString &entry :
         outside::VarnukSettings::text(key).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // SkipEmptyParts keeps an entry made of blanks, so it is dropped here: "a, ,b," gives "a"
        // and "b".
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    }
    return entries;
}

int milliseconds(const char *key, int fallback)
{
    const qint64 value = outside::VarnukSettings::number(QString::fromLatin1(key), fallback);
    // Checked in 64 bits before the cast to int: 0 and 600000 are kept, -1 and 600001 give the
    // fallback.
    return value >= 0 && value <= 600000 ? int(value) : fallback;
}

} // namespace

QStringList WebSettings::cookieDomains(bool makerStyle)
{
    return list(makerStyle ? QStringLiteral("app/makerCookieDomains")
                           : QStringLiteral("app/cookieDomains"));
}

QString WebSettings::productWebHost()
{
    return outside::VarnukSettings::text(QStringLiteral("hosts/productWeb"));
}

QString WebSettings::deepLinkHost()
{
    return outside::VarnukSettings::text(QStringLiteral("hosts/deepLink"));
}

QStringList WebSettings::bridgeOrigins()
{
    return list(QStringLiteral("web/bridgeOrigins"));
}

bool WebSettings::allowsPlainHttp()
{
    return outside::VarnukSettings::number(QStringLiteral("web/allowPlainHttp"), 0) != 0;
}

int WebSettings::failureGraceMs()
{
    return milliseconds("web/failureGraceMs", 6000);
}

int WebSettings::loadTimeoutMs()
{
    return milliseconds("web/loadTimeoutMs", 18000);
}

int WebSettings::showDelayMs()
{
    return milliseconds("web/showDelayMs", 1260);
}

int WebSettings::recoveryDelayMs()
{
    return milliseconds("web/recoveryDelayMs", 500);
}

int WebSettings::permissionDelayMs()
{
    return milliseconds("web/permissionDelayMs", 180);
}

bool WebSettings::domainCovers(const QString &entry, const QString &host)
{
    const QString name = host.toLower();
    QString domain = entry.toLower();
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    // The added dot keeps the match on whole labels: "a.b" covers "x.a.b" but not "xa.b".
    return !domain.isEmpty() && (name == domain || name.endsWith(QLatin1Char('.') + domain));
}
