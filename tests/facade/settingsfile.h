#pragma once

#include "deploymentsettings.h"

#include <QFile>
#include <QTemporaryDir>

// A settings file of the test's own that the library's deployment settings are read from once
// written; the usual settings come back when it goes. Players made meanwhile read it.
class SettingsFile
{
public:
    SettingsFile() = default;
    ~SettingsFile() { kivqbase::DeploymentSettings::reload(QStringLiteral("/nonexistent")); }
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    void write(const QByteArray &ini)
    {
        QFile file(m_dir.filePath(QStringLiteral("kivplayer.ini")));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("no settings file");
        file.write(ini);
        file.close();
        kivqbase::DeploymentSettings::reload(file.fileName());
    }

private:
    QTemporaryDir m_dir;
};
