#pragma once

#include "deploymentsettings.h"

#include <QFile>
#include <QTemporaryDir>

// The deployment settings the base services' tests run with, read from a file as an
// installation's are: service time-outs short enough for tests that wait for one, and what a
// test adds. The usual settings come back when the object goes.
class TestSettings
{
public:
    explicit TestSettings(const QByteArray &more = QByteArray())
    {
        const QString path = m_dir.filePath(QStringLiteral("kivplayer.ini"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("[timeouts]\nserviceMs=800\n" + more);
        file.close();
        kivqbase::DeploymentSettings::reload(path);
    }
    ~TestSettings() { kivqbase::DeploymentSettings::reload(); }
    TestSettings(const TestSettings &) = delete;
    TestSettings &operator=(const TestSettings &) = delete;

private:
    QTemporaryDir m_dir;
};
