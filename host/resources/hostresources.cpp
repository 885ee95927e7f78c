#include "hostresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

namespace kivhost {

QString resourcesFile()
{
    const QString beside
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kivqplayer.rcc"));
    return QFileInfo::exists(beside) ? beside : QStringLiteral(KIV_HOST_RESOURCES_FILE);
}

bool registerResources()
{
    static const bool s_registered = QResource::registerResource(resourcesFile());
    return s_registered;
}

} // namespace kivhost
