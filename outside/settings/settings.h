#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

// The application's settings: its type, the web environment, the club-auth cookie name, URL
// replacements and the remote configuration section. load() reads "app/…" of VarnukClass.ini; GUI
// thread.
class Settings
{
    Q_DISABLE_COPY(Settings)

public:
    // The application types checkApptype tells apart.
    enum AppType { SchoolEdition = 16, StandardEdition = 32 };

    static Settings *instance();
    static void delInstance();

    void setAppType(int type);
    int appType() const { return m_appType; }
    // Reads the deployment file; its "app/type" wins over the type set before.
    void load();
    void setFirstInstall(bool firstInstall);
    bool isFirstInstall() const { return m_firstInstall; }
    bool openQWebEngineRemoteDebugging() const;
    void setQRVConfigSection(const QJsonObject &section);
    QJsonObject qrvConfigSection() const { return m_qrvSection; }

    static bool checkApptype(int type);
    // 100 test, 200 staging, anything else production ("app/h5ApiEnv").
    static int H5ApiEnv();
    static QString clubAuthName();
    // Later reads of the URL table give newUrl where they gave oldUrl.
    static void replaceUrl(const QString &oldUrl, const QString &newUrl);
    static QString replaced(const QString &url);

private:
    Settings();

    int m_appType = 0;
    bool m_firstInstall = true;
    bool m_remoteDebugging = false;
    int m_h5ApiEnv = 0;
    QString m_clubAuthName;
    QHash<QString, QString> m_replacements;
    QJsonObject m_qrvSection;
};
