/*
 * Runs one proxy test at a time and tells the observers 0 for a connection made or -1 for a
 * failure. testProxy starts a socket whose connection, error and timeout all lead to report. The
 * first of them wins, because report clears m_test and ignores a socket that is not the current
 * one.
 */
#include "netsetting.h"

#include "journal.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace vnkernel {

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

} // namespace

NetSetting::NetSetting(QObject *parent)
    : QObject(parent)
{
}

int NetSetting::qtProxyType(int kind)
{
    switch (kind) {
    case 2:
        return QNetworkProxy::HttpProxy;
    case 5:
        return QNetworkProxy::Socks5Proxy;
    default:
        return QNetworkProxy::NoProxy;
    }
}

void NetSetting::addObserver(IMessageNetsetingObserver *observer)
{
    m_observers.add(observer);
}

void NetSetting::removeObserver(IMessageNetsetingObserver *observer)
{
    m_observers.remove(observer);
}

// Returns -1 when the test cannot start, and then no OnTest follows. 0 means it has started; its
// OnTest comes later, unless a newer test replaces it.
int NetSetting::testProxy(int kind, const char *server, unsigned short serverPort,
                          const char *proxyAddress, unsigned short proxyPort, const char *user,
                          const char *password)
{
    outside::Journal::record(QStringLiteral("kernel"), "IMessageNetseting::testProxy",
                             { QString::number(kind), text(server), QString::number(serverPort),
                               text(proxyAddress), QString::number(proxyPort), text(user),
                               outside::Journal::secret() });
    // The server may come as a URL or as a bare host name.
    const QUrl asUrl(text(server));
    const QString host = asUrl.host().isEmpty() ? text(server) : asUrl.host();
    const int type = qtProxyType(kind);
    if (type == QNetworkProxy::NoProxy || host.isEmpty() || text(proxyAddress).isEmpty()
        || proxyPort == 0)
        return -1;
    // The replaced socket may still signal before it is deleted; report drops that, since m_test
    // then points to the new one.
    if (m_test)
        m_test->deleteLater();
    auto *socket = new QTcpSocket(this);
    m_test = socket;
    socket->setProxy(QNetworkProxy(QNetworkProxy::ProxyType(type), text(proxyAddress), proxyPort,
                                   text(user), text(password)));
    connect(socket, &QTcpSocket::connected, this, [this, socket] { report(socket, 0); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { report(socket, -1); });
    // The socket is the timer's context, so the timeout goes away with it.
    QTimer::singleShot(int(outside::VarnukSettings::number("limits/idleMs", 20000)), socket,
                       [this, socket] { report(socket, -1); });
    socket->connectToHost(host, serverPort);
    return 0;
}

void NetSetting::report(QTcpSocket *socket, int result)
{
    if (socket != m_test)
        return;
    // Cleared and disconnected before abort, so nothing the socket emits while closing can report
    // a second result. deleteLater is needed because this may run inside one of the socket's own
    // signals.
    m_test.clear();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    VN_TRACE(2048, 7, 0, "proxy test result %d", result);
    outside::Journal::record(QStringLiteral("kernel"), "OnTest", { QString::number(result) });
    m_observers.notify(this,
                       [result](IMessageNetsetingObserver *observer) { observer->OnTest(result); });
}

} // namespace vnkernel
