#pragma once

#include "vnunknown.h"

class IMessagePassAPIObserver : public IVnUnknown
{
public:
    virtual void OnAccessTokenRsp(unsigned userId, const char *accessToken,
                                  const char *refreshToken, int result, unsigned reserved)
        = 0;
    virtual void OnKsClubAuthRsp(const char *text, int result) = 0;
};

// The pass service's token exchange: the club-auth value and the application credentials go
// in the body of a POST to the given URL, never in the URL.
class IMessagePassApi : public IVnUnknown
{
public:
    virtual void addObserver(IMessagePassAPIObserver *observer) = 0;
    virtual void removeObserver(IMessagePassAPIObserver *observer) = 0;
    // 0 when started; the answer comes in OnAccessTokenRsp.
    virtual int requestAccessToken(const char *url, const char *clubAuth, const char *appKey,
                                   const char *appSign, const char *credential3,
                                   const char *credential4, int mode)
        = 0;
};
