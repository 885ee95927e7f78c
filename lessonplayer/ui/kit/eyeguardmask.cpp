/*
 * Reads the environment anew on each call and takes any background alpha above 0 as a wish for a
 * mask.
 */
#include "eyeguardmask.h"

#include "utility.h"

#include <QByteArray>

namespace qcorvane {

QString eyeGuardMaskStyle()
{
    return QString::fromLocal8Bit(qgetenv("GLOABLE_MASK_STYLE").constData());
}

bool eyeGuardMaskWanted(const QString &style)
{
    return utility::getBackgroundColor(style).alpha() > 0;
}

} // namespace qcorvane
