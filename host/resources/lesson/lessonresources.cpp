#include "lessonresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

namespace kivhost {

QString lessonResourcesFile()
{
    const QString beside
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvane.rcc"));
    return QFileInfo::exists(beside) ? beside : QStringLiteral(KIV_LESSON_RESOURCES_FILE);
}

bool registerLessonResources()
{
    static const bool s_registered = QResource::registerResource(lessonResourcesFile());
    return s_registered;
}

} // namespace kivhost
