/*
 * Declares the kernel's storage: one database object shared by a per-user store and a global
 * store, and a module that gives access to both. The stores keep plain pointers to the database,
 * so it must be created before them and outlive them.
 */
#pragma once

#include "iuserstore.h"
#include "secretbox.h"

#include <QString>

namespace vnkernel {

// The kernel's SQLite file "kernel.db" in the application data folder, with the key of its
// sealed values in "kernel.key" beside it.
class KernelDatabase
{
    Q_DISABLE_COPY(KernelDatabase)

public:
    // Does not report failure itself; isOpen tells whether both the file and the key can be used.
    explicit KernelDatabase(const QString &folder);
    ~KernelDatabase();

    bool isOpen() const { return m_open; }
    // Lets UserStore run its own queries on the accounts table. Qt ties a connection to the thread
    // that opened it, so the stores must be used there.
    QString connectionName() const { return m_connection; }
    const SecretBox &box() const { return m_box; }

    bool put(const QString &table, const QString &key, const QByteArray &value);
    // The optional found separates a stored empty value from a missing one.
    QByteArray value(const QString &table, const QString &key, bool *found = nullptr);

private:
    QString m_connection;
    SecretBox m_box;
    // Set as the constructor's last step, so an early return leaves the database closed.
    bool m_open = false;
};

// Accounts are sealed whole, strings stay plain, and encrypted values are sealed one by one.
class UserStore : public CUnknownObject<IUserStore>
{
public:
    explicit UserStore(KernelDatabase *database);

    bool saveAccount(const tAccountInfo &info) override;
    bool loadAccount(unsigned userId, tAccountInfo &info) override;
    int getAccountCount() override;
    int getAccounts(tAccountInfo *records, int max) override;
    bool setString(const char *key, const char *value) override;
    QByteArray getString(const char *key) override;
    bool saveEncryptedValue(const char *key, const char *value) override;
    QByteArray loadEncryptedValue(const char *key) override;

private:
    // Unseals one accounts row; account must be that row's key, since it forms the label.
    bool openRecord(const QByteArray &sealed, const QString &account, tAccountInfo &info);

    KernelDatabase *m_database;
};

// Proxy settings, kept separately for each kind; only the password is sealed.
class GlobalStore : public CUnknownObject<IGlobalStore>
{
public:
    explicit GlobalStore(KernelDatabase *database);

    int getProxyType() override;
    void setProxyType(int kind) override;
    QByteArray getProxyAddress(int kind) override;
    void setProxyAddress(int kind, const char *address) override;
    QByteArray getProxyPort(int kind) override;
    void setProxyPort(int kind, const char *port) override;
    QByteArray getProxyUser(int kind) override;
    void setProxyUser(int kind, const char *user) override;
    QByteArray getProxyPassword(int kind) override;
    void setProxyPassword(int kind, const char *password) override;
    QByteArray getProxyDomain() override;

private:
    void set(const QString &key, const QByteArray &value);

    KernelDatabase *m_database;
};

class FileModule : public CUnknownObject<IFileModule>
{
public:
    FileModule(UserStore *users, GlobalStore *global);

    IUserStore *getUserStore() override;
    IGlobalStore *getGlobalStore() override;

private:
    // Both stores must outlive the module, which takes no reference when it is built.
    UserStore *m_users;
    GlobalStore *m_global;
};

} // namespace vnkernel
