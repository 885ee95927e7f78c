#pragma once

#include "kernelrecords.h"
#include "vnunknown.h"

#include <QByteArray>

// The kernel's record of its own user; it exists before the first login (user id 0). Texts
// are UTF-8.
class IUserInfo : public IVnUnknown
{
public:
    virtual unsigned getUserId() = 0;
    virtual void setUserId(unsigned userId) = 0;
    virtual unsigned getWebUserId() = 0;
    virtual QByteArray getAccount() = 0;
    virtual QByteArray getNickName() = 0;
    virtual void setAccountInfo(const tAccountInfo &info) = 0;
    virtual QByteArray getAccessToken() = 0;
    virtual void setAccessToken(const char *token) = 0;
    virtual QByteArray getRefreshToken() = 0;
    virtual void setRefreshToken(const char *token) = 0;
    virtual QByteArray getClubAuth() = 0;
    virtual void setClubAuth(const char *value) = 0;
    virtual QByteArray getClubAuthName() = 0;
    virtual void setClubAuthName(const char *name) = 0;
};
