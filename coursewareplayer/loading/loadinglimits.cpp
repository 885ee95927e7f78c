/*
 * Looks up each wait under its settings key, with 20 seconds as the fallback.
 */
#include "loadinglimits.h"

#include "deploymentsettings.h"

#include <QtGlobal>

#include <climits>

namespace kivqplayer::loadinglimits {

namespace {

int limit(const char *key, qint64 fallback)
{
    const qint64 value = kivqbase::DeploymentSettings::number(QString::fromLatin1(key), fallback);
    // Bounded before the cast, so 3000000000 becomes INT_MAX instead of wrapping, and 0 or less
    // becomes 1.
    return int(qBound<qint64>(1, value, INT_MAX));
}

} // namespace

int stallTimeoutMs()
{
    return limit("resources/stallTimeoutMs", 20000);
}

int linkTimeoutMs()
{
    return limit("media/linkTimeoutMs", 20000);
}

int firstMediumTimeoutMs()
{
    return limit("media/firstMediumTimeoutMs", 20000);
}

} // namespace kivqplayer::loadinglimits
