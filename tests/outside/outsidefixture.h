#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The deployment file and data folders of one test: test-mode paths under a temporary home,
// and a VarnukClass.ini that points the libraries at the local school service.
class OutsideFixture
{
public:
    OutsideFixture();
    ~OutsideFixture();

    // Writes the settings (keys as in the file, "group/key") and reloads them.
    void writeSettings(const QMap<QString, QString> &values);
    QString folder() const { return m_dir.path(); }

    // Nobody but the owner may read or write it.
    static bool isOwnerOnly(const QString &path);

private:
    QTemporaryDir m_dir;
};

// Whether the lesson window plugin is mapped into this process.
bool lessonHostMapped();
// What the test plugin was asked, in order.
QStringList lessonHostSteps();
