#pragma once

#include <QObject>
#include <QVector>

#include <future>

// The accounts the running clients of this machine have logged in, kept in "shareAccount.ini"
// in the application data folder that all of them share. Entries of processes that no longer
// run are dropped at every read. Each read-and-rewrite holds a lock file beside the file, so
// clients registering at the same moment all stay registered. A registration is written beside
// the GUI thread, under that lock: every read, here or in another client, waits for it.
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
    // Waits for a registration still being written.
    void finishWriting();

    static ShareMemoryMgr *m_pInstance;
    std::future<void> m_writing;
};
