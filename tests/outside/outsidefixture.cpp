#include "outsidefixture.h"

#include "varnuksettings.h"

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
    outside::VarnukSettings::reload(QStringLiteral("/nonexistent"));
}

void OutsideFixture::writeSettings(const QMap<QString, QString> &values)
{
    const QString path = m_dir.filePath(outside::VarnukSettings::fileName());
    {
        QSettings file(path, QSettings::IniFormat);
        file.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
    }
    outside::VarnukSettings::reload(path);
}
