/*
 * Chooses a resource file, a copy beside the program before the built-in path, and registers it
 * with Qt.
 */
#include "hostresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

namespace kivhost {

QString resourceFileBeside(const QString &name, const QString &built)
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo::exists(beside) ? beside : built;
}

QString resourcesFile()
{
    return resourceFileBeside(QStringLiteral("kivqplayer.rcc"),
                              QStringLiteral(KIV_HOST_RESOURCES_FILE));
}

bool registerResources()
{
    // The static registers on the first call only; later calls return that first result, even a
    // failure.
    static const bool s_registered = QResource::registerResource(resourcesFile());
    return s_registered;
}

} // namespace kivhost
