#pragma once

#include "inisettings.h"

namespace kivcommon {

// The calls of a library's deployment settings class over its one settings file, read on
// first use: the class derives from DeploymentFile<itself> and names the file with
// environmentVariable() and fileName(). Any thread; values are never logged.
template<typename Settings> class DeploymentFile
{
public:
    static QString text(const QString &key, const QString &fallback = QString())
    {
        return file().text(key, fallback);
    }
    static qint64 number(const QString &key, qint64 fallback)
    {
        return file().number(key, fallback);
    }
    // The keys of one group ("urls" gives "urls/a", "urls/b", ... as "a", "b").
    static QStringList childKeys(const QString &group) { return file().childKeys(group); }
    // The file read, or an empty text when none was found.
    static QString sourcePath() { return file().sourcePath(); }
    // Reads the settings again from the given file (or the usual places when empty), so tests
    // and hosts can switch files after start-up.
    static void reload(const QString &path = QString()) { file().reload(path); }

private:
    static IniSettings &file()
    {
        static IniSettings s_file(Settings::environmentVariable(), Settings::fileName());
        return s_file;
    }
};

} // namespace kivcommon
