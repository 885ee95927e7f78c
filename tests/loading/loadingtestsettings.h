#pragma once

#include "deploymentsettings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// Points the library's deployment settings at a file of the test's own: short time-outs and
// store and dictionary secrets that differ from the defaults, so a leak of them is seen.
class LoadingTestSettings
{
public:
    static constexpr const char *kKeyText = "test-row-key-text-21c";
    static constexpr const char *kPassword = "test-password!";
    static constexpr const char *kAppKey = "0123456789abcdef0123456789abcdef";
    static constexpr const char *kAppSecret = "fedcba9876543210fedcba9876543210";

    explicit LoadingTestSettings(const QByteArray &extra = QByteArray())
        : m_extra(extra)
    {
        write();
    }
    ~LoadingTestSettings() { kivqbase::DeploymentSettings::reload(QStringLiteral("/nonexistent")); }

    QString path() const { return m_dir.filePath("kivplayer.ini"); }
    // For the content requests sent from now on; 400 ms (scaled) unless set.
    void setRequestTimeoutMs(int ms)
    {
        m_requestTimeoutMs = ms;
        write();
    }

private:
    void write()
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("[content]\nrequestTimeoutMs=" + QByteArray::number(m_requestTimeoutMs)
                   + "\ntaskTimeoutMs=" + QByteArray::number(2500 * KIV_TEST_TIME_SCALE)
                   + "\n[store]\nkeyText=" + kKeyText + "\npassword=" + kPassword
                   + "\nbusyTimeoutMs=5000\n[dictionary]\nappKey=" + kAppKey
                   + "\nappSecret=" + kAppSecret + "\n" + m_extra);
        file.close();
        kivqbase::DeploymentSettings::reload(file.fileName());
    }

    QTemporaryDir m_dir;
    QByteArray m_extra;
    int m_requestTimeoutMs = 400 * KIV_TEST_TIME_SCALE;
};
