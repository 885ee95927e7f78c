/*
 * Answers lookups from one shared settings object that is made on first use, so a reload() changes
 * what later calls read everywhere.
 */
#include "deploymentsettings.h"

#include "inisettings.h"

namespace kivqbase {

namespace {

struct File : kivcommon::IniSettings
{
    File()
        : IniSettings(DeploymentSettings::environmentVariable(), QStringLiteral("kivplayer.ini"))
    {
    }
};

// Creation is thread-safe and waits for the first access, not program start.
Q_GLOBAL_STATIC(File, s_file)

} // namespace

QString DeploymentSettings::text(const QString &key, const QString &fallback)
{
    return s_file->text(key, fallback);
}

qint64 DeploymentSettings::number(const QString &key, qint64 fallback)
{
    return s_file->number(key, fallback);
}

QString DeploymentSettings::sourcePath()
{
    return s_file->sourcePath();
}

void DeploymentSettings::reload(const QString &path)
{
    s_file->reload(path);
}

} // namespace kivqbase
