/*
 * Answers settings lookups from one process-wide IniSettings object, built at first use from the
 * environment variable and file name that VarnukSettings supplies. The static methods only forward
 * to it, so all callers share the object that reload() acts on.
 */
#include "varnuksettings.h"

#include "inisettings.h"

namespace outside {

namespace {

struct File : kivcommon::IniSettings
{
    File()
        : IniSettings(VarnukSettings::environmentVariable(), VarnukSettings::fileName())
    {
    }
};

Q_GLOBAL_STATIC(File, s_file)

} // namespace

QString VarnukSettings::text(const QString &key, const QString &fallback)
{
    return s_file->text(key, fallback);
}

qint64 VarnukSettings::number(const QString &key, qint64 fallback)
{
    return s_file->number(key, fallback);
}

QStringList VarnukSettings::childKeys(const QString &group)
{
    return s_file->childKeys(group);
}

QString VarnukSettings::sourcePath()
{
    return s_file->sourcePath();
}

void VarnukSettings::reload(const QString &path)
{
    s_file->reload(path);
}

} // namespace outside
