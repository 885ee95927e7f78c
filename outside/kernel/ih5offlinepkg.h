#pragma once

#include "vnunknown.h"

#include <QByteArray>

class IH5OfflinePkgObserver : public IVnUnknown
{
public:
    virtual void OnOfflinePkgUpdate(bool ok, bool changed) = 0;
};

// The login page package: a JSON object {"version", "html", "signature"} whose signature is
// Ed25519 over the page's UTF-8 bytes. A package is kept and its page given only when the
// signature checks against the settings' public key ("keys/packagePublicKey", base64).
class IH5OfflinePkg : public IVnUnknown
{
public:
    virtual void addObserver(IH5OfflinePkgObserver *observer) = 0;
    virtual void removeObserver(IH5OfflinePkgObserver *observer) = 0;
    virtual void init(int reserved, const char *folder, const char *url, const char *deviceId,
                      const char *appVersion, const char *osVersion)
        = 0;
    virtual void checkUpdate(int mode) = 0;
    // The kept page's local path, or empty when there is none that checks.
    virtual QByteArray getPagePath() = 0;
};
