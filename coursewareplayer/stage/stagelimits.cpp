/*
 * Reads a limit from the deployment settings at each call and holds it between 1 and a ceiling: a
 * setting of 0 or -5 gives 1, and the INT_MAX ceiling keeps the int casts from overflowing.
 */
#include "stagelimits.h"

#include "deploymentsettings.h"

#include <climits>

namespace kivqplayer::stagelimits {

namespace {

qint64 limit(const char *key, qint64 fallback, qint64 highest)
{
    const qint64 value = kivqbase::DeploymentSettings::number(QString::fromLatin1(key), fallback);
    return qBound<qint64>(1, value, highest);
}

} // namespace

qint64 picturePixels()
{
    return limit("limits/picturePixels", qint64(8192) * 8192, LLONG_MAX);
}

int textChars()
{
    return int(limit("limits/textChars", 1 << 16, INT_MAX));
}

int triggerActions()
{
    return int(limit("limits/triggerActions", 10000, INT_MAX));
}

} // namespace kivqplayer::stagelimits
