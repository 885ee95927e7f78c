/*
 * Builds the paths of the program's data folders, all under one "varnukclass" folder in the user's
 * generic data location. Each public method passes its subfolder name to one helper, which creates
 * the folder on request.
 */
#include "utilpath.h"

#include <QDir>
#include <QStandardPaths>

namespace vn {

namespace {

// Empty means that there is no base location or the folder could not be created. Without create,
// the path is returned even if nothing exists there.
QString folder(const QString &name, bool create)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    const QString path = QDir(base).filePath(
        name.isEmpty() ? QStringLiteral("varnukclass") : QStringLiteral("varnukclass/") + name);
    // mkpath also makes missing parents and succeeds when the folder already exists.
    if (create && !QDir().mkpath(path))
        return QString();
    return path;
}

} // namespace

QString UtilPath::appDataPath(bool create)
{
    return folder(QString(), create);
}

QString UtilPath::cookiePath(bool create)
{
    return folder(QStringLiteral("webstorage"), create);
}

QString UtilPath::cachePath(bool create)
{
    return folder(QStringLiteral("cache"), create);
}

QString UtilPath::h5Downloadpath(bool create)
{
    return folder(QStringLiteral("h5login"), create);
}

QString UtilPath::userCompanyLogoPath(bool create)
{
    return folder(QStringLiteral("companylogo"), create);
}

QString UtilPath::imageDownloadPath(bool create)
{
    return folder(QStringLiteral("images"), create);
}

QString UtilPath::logPath(bool create)
{
    return folder(QStringLiteral("logs"), create);
}

} // namespace vn
