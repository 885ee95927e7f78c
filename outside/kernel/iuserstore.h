#pragma once

#include "kernelrecords.h"
#include "vnunknown.h"

#include <QByteArray>

// The saved accounts and values of this machine's user, in SQLite under the application data
// folder. Account records, encrypted values and proxy passwords are AES-256-GCM under a
// random key kept in an owner-only file; plain strings are for what is not secret.
class IUserStore : public IVnUnknown
{
public:
    // Keyed by the account name; a record with a user id can be loaded by it.
    virtual bool saveAccount(const tAccountInfo &info) = 0;
    virtual bool loadAccount(unsigned userId, tAccountInfo &info) = 0;
    virtual int getAccountCount() = 0;
    // Up to max records, the most recently saved first; returns how many were written.
    virtual int getAccounts(tAccountInfo *records, int max) = 0;
    virtual bool setString(const char *key, const char *value) = 0;
    virtual QByteArray getString(const char *key) = 0;
    virtual bool saveEncryptedValue(const char *key, const char *value) = 0;
    virtual QByteArray loadEncryptedValue(const char *key) = 0;
};

// The machine-wide settings: the proxy, per kind (0 none, 2 HTTP, 5 SOCKS5).
class IGlobalStore : public IVnUnknown
{
public:
    virtual int getProxyType() = 0;
    virtual void setProxyType(int kind) = 0;
    virtual QByteArray getProxyAddress(int kind) = 0;
    virtual void setProxyAddress(int kind, const char *address) = 0;
    virtual QByteArray getProxyPort(int kind) = 0;
    virtual void setProxyPort(int kind, const char *port) = 0;
    virtual QByteArray getProxyUser(int kind) = 0;
    virtual void setProxyUser(int kind, const char *user) = 0;
    virtual QByteArray getProxyPassword(int kind) = 0;
    virtual void setProxyPassword(int kind, const char *password) = 0;
    virtual QByteArray getProxyDomain() = 0;
};

class IFileModule : public IVnUnknown
{
public:
    virtual IUserStore *getUserStore() = 0;
    virtual IGlobalStore *getGlobalStore() = 0;
};
