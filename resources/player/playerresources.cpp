/*
 * Finds the player's binary resource file and registers it with Qt's resource system.
 */
#include "playerresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

namespace resourcetrees {

QString fileBeside(const QString &name, const QString &built)
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo::exists(beside) ? beside : built;
}

QString playerFile()
{
    return fileBeside(QStringLiteral("kivqplayer.rcc"), QStringLiteral(KIV_RESOURCES_FILE));
}

bool registerPlayer()
{
    // The static keeps the first call's result, so a file that is missing then stays unregistered
    // on later calls.
    static const bool s_registered = QResource::registerResource(playerFile());
    return s_registered;
}

} // namespace resourcetrees
