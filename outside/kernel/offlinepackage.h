/*
 * Keeps a signed copy of the login page on disk for use without the network. Call init before the
 * rest; checkUpdate then refreshes the copy and answers through the observers, while getPagePath
 * answers at once.
 */
#pragma once

#include "ih5offlinepkg.h"
#include "observerlist.h"

#include <QObject>

namespace vnkernel {

class HttpEngine;

class OfflinePackage : public QObject, public CUnknownObject<IH5OfflinePkg>
{
    Q_OBJECT
    Q_DISABLE_COPY(OfflinePackage)

public:
    OfflinePackage(HttpEngine *http, QObject *parent);

    void addObserver(IH5OfflinePkgObserver *observer) override;
    void removeObserver(IH5OfflinePkgObserver *observer) override;
    void init(int reserved, const char *folder, const char *url, const char *deviceId,
              const char *appVersion, const char *osVersion) override;
    void checkUpdate(int mode) override;
    QByteArray getPagePath() override;

    // Ed25519 over the page with the settings' public key.
    static bool signatureChecks(const QByteArray &page, const QByteArray &signature);

private:
    // Each way out of it ends in exactly one report.
    void onPackage(int error, const QByteArray &body);
    void report(bool ok, bool changed);
    QString pageFile() const;
    QString signatureFile() const;

    HttpEngine *m_http;
    ObserverList<IH5OfflinePkgObserver> m_observers;
    QString m_folder;
    QString m_url;
    // Handle of the fetch under way, 0 when there is none.
    unsigned m_pending = 0;
};

} // namespace vnkernel
