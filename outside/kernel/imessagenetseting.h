#pragma once

#include "vnunknown.h"

class IMessageNetsetingObserver : public IVnUnknown
{
public:
    // 0 when the proxy reached the server, -1 otherwise.
    virtual void OnTest(int result) = 0;
};

// Tests a proxy (kind 2 HTTP, through CONNECT; 5 SOCKS5) against a server.
class IMessageNetseting : public IVnUnknown
{
public:
    virtual void addObserver(IMessageNetsetingObserver *observer) = 0;
    virtual void removeObserver(IMessageNetsetingObserver *observer) = 0;
    // -1 when the test cannot start; otherwise 0 and the result in OnTest.
    virtual int testProxy(int kind, const char *server, unsigned short serverPort,
                          const char *proxyAddress, unsigned short proxyPort, const char *user,
                          const char *password)
        = 0;
};
