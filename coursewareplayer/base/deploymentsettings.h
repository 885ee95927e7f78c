#pragma once

#include <QString>
#include <QVariant>

namespace kivqbase {

// The player library's deployment settings: service hosts, application keys, store secrets
// and limits that differ per installation and never appear as literals in the code.
//
// One INI file is read once, on first use: the file named by the environment variable
// KIVPLAYER_SETTINGS, else "kivplayer.ini" beside the executable, else none. A key the file
// lacks reads as the default its caller gives, which points nowhere for hosts and keeps the
// documented value for keys that stored data depends on. GUI thread or any thread after the
// first read; values are never logged.
class DeploymentSettings
{
public:
    static QString text(const QString &key, const QString &fallback = QString());
    static qint64 number(const QString &key, qint64 fallback);

    // The file read, or an empty text when none was found.
    static QString sourcePath();

    // Reads the settings again from the given file (or the usual places when empty), so tests
    // and hosts can switch files after start-up.
    static void reload(const QString &path = QString());

    static QString environmentVariable() { return QStringLiteral("KIVPLAYER_SETTINGS"); }
};

} // namespace kivqbase
