/*
 * Gives a test its own home folder and settings file, and lets it ask about the lesson window
 * plugin. The constructor moves the home before anything is written, writeSettings stores the file
 * there and reloads it, and the destructor drops the settings before the temporary folder is
 * removed.
 */
#include "outsidefixture.h"

#include "varnuksettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

OutsideFixture::OutsideFixture()
{
    QStandardPaths::setTestModeEnabled(true);
    // Test-mode folders live under the home folder: each test gets its own.
    qputenv("HOME", m_dir.path().toUtf8());
}

OutsideFixture::~OutsideFixture()
{
    // The path does not exist, so the settings of this test do not reach the next one.
    outside::VarnukSettings::reload(QStringLiteral("/nonexistent"));
}

void OutsideFixture::writeSettings(const QMap<QString, QString> &values)
{
    const QString path = m_dir.filePath(outside::VarnukSettings::fileName());
    {
        // QSettings writes its file at the latest when destroyed; the inner scope ends it before
        // reload reads the path.
        QSettings file(path, QSettings::IniFormat);
        file.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
    }
    outside::VarnukSettings::reload(path);
}

bool OutsideFixture::isOwnerOnly(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // A file that does not exist has no permissions at all and so gives false.
    return (permissions & QFileDevice::ReadOwner) && !(permissions & others);
}

bool lessonHostMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("fentra_lessonhost");
}

QStringList lessonHostSteps()
{
    return qApp->property("lessonHostSteps").toStringList();
}
