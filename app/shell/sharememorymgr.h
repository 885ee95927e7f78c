#pragma once

#include <QObject>
#include <QVector>

// The accounts the running clients of this machine have logged in, kept in "shareAccount.ini"
// in the application data folder that all of them share. Entries of processes that no longer
// run are dropped at every read. Each read-and-rewrite holds a lock file beside the file, so
// clients registering at the same moment all stay registered.
class ShareMemoryMgr : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ShareMemoryMgr)

public:
    struct IMClientInfo
    {
        quint64 pid = 0;
        quint32 uid = 0;
        char account[256] = {};

        bool counts() const { return pid != 0 && uid != 0; }
    };

    explicit ShareMemoryMgr(QObject *parent = nullptr);
    ~ShareMemoryMgr() override;

    // The main window's registry, or null while there is none.
    static ShareMemoryMgr *getInstance();
    static QString filePath();

    void registerSelfInfo();
    void deRegisterSelfInfo();
    int getLoginCount();
    // True when another live process has registered exactly this account name.
    bool existClientAccount(const QString &account);

    bool loadFromMemory(QVector<IMClientInfo> &clients);
    bool writeToMemory(QVector<IMClientInfo> &clients);

private:
    static ShareMemoryMgr *m_pInstance;
};
