#pragma once

#include "kernelrecords.h"
#include "vnunknown.h"

class IMessageLoginObserver : public IVnUnknown
{
public:
    // result 2: value is the user id, flag an update that failed; 3: value the version, text
    // the download text; 9: value2 the block end (seconds since the epoch), text2 the reason.
    virtual void OnLoginResult(short result, bool flag, unsigned value, const char *text,
                               unsigned value2, const char *text2)
        = 0;
    virtual void OnCheckVersion(unsigned version, unsigned char flag) = 0;
    // 1: logged in elsewhere; 4: logged out by the service.
    virtual void OnLogoutRemote(unsigned char reason) = 0;
    virtual void OnUpdateSelfInfo(unsigned userId, const char *account, const char *nickName,
                                  unsigned short flags)
        = 0;
    virtual void OnUpadteTime(unsigned time) = 0;
};

class IAccountBlockObserver : public IVnUnknown
{
public:
    virtual void OnAccountBlockNtf(unsigned endTime, const char *reason) = 0;
    virtual void OnGeneralErrorMsgNtf(const char *text) = 0;
};

// The kernel's login. login posts the request to the kernel's login route; on result 2 it
// fills the own user and, while logged in, polls the events route (remote logout, block,
// error, version). Callbacks are queued on the GUI thread.
class IMessageLogin : public IVnUnknown
{
public:
    virtual void addLoginObserver(IMessageLoginObserver *observer) = 0;
    virtual void removeLoginObserver(IMessageLoginObserver *observer) = 0;
    virtual void addAccountBlockObserver(IAccountBlockObserver *observer) = 0;
    virtual void removeAccountBlockObserver(IAccountBlockObserver *observer) = 0;
    // 0 when sent.
    virtual int login(const tLoginRequest *request, int mode) = 0;
    // The last request again, with this broadcast check.
    virtual int relogin(bool broadcastCheck) = 0;
    virtual bool isLogin() = 0;
    virtual void logout() = 0;
};
