/*
 * Picks the lesson library's resource file and registers it once; a failed first try is kept, not
 * repeated.
 */
#include "lessonresources.h"

#include "playerresources.h"

#include <QResource>

namespace resourcetrees {

QString lessonFile()
{
    return fileBeside(QStringLiteral("corvane.rcc"), QStringLiteral(KIV_RESOURCES_FILE));
}

bool registerLesson()
{
    static const bool s_registered = QResource::registerResource(lessonFile());
    return s_registered;
}

} // namespace resourcetrees
