/*
 * Declares the token exchange service, which sends through a shared HTTP engine and reports to its
 * observers.
 */
#pragma once

#include "imessagepassapi.h"
#include "observerlist.h"

#include <QObject>

namespace vnkernel {

class HttpEngine;

// QObject has to stay the first base class, as moc requires.
class PassService : public QObject, public CUnknownObject<IMessagePassApi>
{
    Q_OBJECT
    Q_DISABLE_COPY(PassService)

public:
    PassService(HttpEngine *http, QObject *parent);

    void addObserver(IMessagePassAPIObserver *observer) override;
    void removeObserver(IMessagePassAPIObserver *observer) override;
    int requestAccessToken(const char *url, const char *clubAuth, const char *appKey,
                           const char *appSign, const char *credential3, const char *credential4,
                           int mode) override;

private:
    // Borrowed; it must stay valid while requests are being made.
    HttpEngine *m_http;
    ObserverList<IMessagePassAPIObserver> m_observers;
};

} // namespace vnkernel
