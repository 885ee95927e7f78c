/*
 * Turns an environment number into deployment values by composing setting names and reading them
 * through VarnukSettings on each call; nothing is cached here.
 */
#include "loginsettings.h"

#include "varnuksettings.h"

namespace loginsettings {

namespace {

// Joins both parts into one setting name: "passTest" and "AppKey" read "keys/passTestAppKey".
QByteArray key(const QString &prefix, const char *name)
{
    return outside::VarnukSettings::text(QStringLiteral("keys/%1%2").arg(prefix, name)).toUtf8();
}

} // namespace

PassCredentials passCredentials(int environment)
{
    const QString prefix = environment == 100 ? QStringLiteral("passTest") : QStringLiteral("pass");
    // The order must match the fields of PassCredentials, since the braces fill them by position.
    return { key(prefix, "AppKey"), key(prefix, "AppSign"), key(prefix, "Credential3"),
             key(prefix, "Credential4") };
}

QString apiSld(int environment)
{
    // 100 and 200 have their own origins; another number, 0 included, gets the general one.
    // passCredentials knows no such case for 200.
    if (environment == 100)
        return outside::VarnukSettings::text(QStringLiteral("urls/apiSldTest"));
    if (environment == 200)
        return outside::VarnukSettings::text(QStringLiteral("urls/apiSldStaging"));
    return outside::VarnukSettings::text(QStringLiteral("urls/apiSld"));
}

QByteArray avatarSalt()
{
    return outside::VarnukSettings::text(QStringLiteral("keys/avatarSalt")).toUtf8();
}

} // namespace loginsettings
