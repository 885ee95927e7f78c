/*
 * Maps a request method to fixed text; Head leaves the switch, so a value outside the enum reads
 * as "Head" too.
 */
#include "lessonrequest.h"

namespace qcorvane {

QString Request::methodName(Method method)
{
    switch (method) {
    case Post:
        return QStringLiteral("Post");
    case Get:
        return QStringLiteral("Get");
    case Put:
        return QStringLiteral("Put");
    case Delete:
        return QStringLiteral("Delete");
    case Head:
        break;
    }
    return QStringLiteral("Head");
}

} // namespace qcorvane
