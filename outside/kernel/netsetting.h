#pragma once

#include "imessagenetseting.h"
#include "observerlist.h"

#include <QObject>
#include <QPointer>

class QTcpSocket;

namespace vnkernel {

// Tests a proxy by opening a connection to the server through it (CONNECT for HTTP).
class NetSetting : public QObject, public CUnknownObject<IMessageNetseting>
{
    Q_OBJECT
    Q_DISABLE_COPY(NetSetting)

public:
    explicit NetSetting(QObject *parent);

    void addObserver(IMessageNetsetingObserver *observer) override;
    void removeObserver(IMessageNetsetingObserver *observer) override;
    int testProxy(int kind, const char *server, unsigned short serverPort, const char *proxyAddress,
                  unsigned short proxyPort, const char *user, const char *password) override;

    // The Qt proxy of a stored kind (0 or unknown: none).
    static int qtProxyType(int kind);

private:
    void report(QTcpSocket *socket, int result);

    ObserverList<IMessageNetsetingObserver> m_observers;
    QPointer<QTcpSocket> m_test;
};

} // namespace vnkernel
