/*
 * Registers the lesson library's resources once, found by the same rule as the host's own; the
 * first result is kept, even a failure.
 */
#include "lessonresources.h"

#include "hostresources.h"

#include <QResource>

namespace kivhost {

QString lessonResourcesFile()
{
    return resourceFileBeside(QStringLiteral("corvane.rcc"),
                              QStringLiteral(KIV_LESSON_RESOURCES_FILE));
}

bool registerLessonResources()
{
    static const bool s_registered = QResource::registerResource(lessonResourcesFile());
    return s_registered;
}

} // namespace kivhost
