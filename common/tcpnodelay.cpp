/*
 * Finds the process's own sockets by listing /proc/self/fd and sets TCP_NODELAY on the TCP
 * connections whose remote end has the wanted port and one of the wanted addresses. The variant
 * for a reply waits for its first upload progress, gets the host's addresses and calls the other
 * one. Connections are matched by peer and not by reply, so others to the same peer get the option
 * as well.
 */
#include "tcpnodelay.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace kivcommon {

namespace {

// An address as IPv6 bytes, IPv4 ones mapped, so that either family of socket compares alike.
using Address = in6_addr;

// The mapped form is ten zero bytes, two of 0xff and the four IPv4 bytes, which in_addr already
// holds in network order.
Address mapped(const in_addr &v4)
{
    Address address = {};
    address.s6_addr[10] = 0xff;
    address.s6_addr[11] = 0xff;
    std::memcpy(&address.s6_addr[12], &v4, sizeof v4);
    return address;
}

// A numeric address, its IPv6 zone left out.
bool parsed(const QString &text, Address *address)
{
    // inet_pton() does not accept a zone such as "%eth0", so it is cut off first.
    const QByteArray numeric = text.section(QLatin1Char('%'), 0, 0).toLatin1();
    in_addr v4 = {};
    if (inet_pton(AF_INET, numeric.constData(), &v4) == 1) {
        *address = mapped(v4);
        return true;
    }
    return inet_pton(AF_INET6, numeric.constData(), address) == 1;
}

bool isTcpConnectionTo(int fd, const std::vector<Address> &peers, quint16 peerPort)
{
    int protocol = 0;
    socklen_t size = sizeof protocol;
    // The listing also holds files and pipes, on which getsockopt() fails; the protocol check then
    // drops sockets that are not TCP.
    if (getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) != 0 || protocol != IPPROTO_TCP)
        return false;
    sockaddr_storage peer = {};
    socklen_t peerSize = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
        return false;
    Address address = {};
    quint16 port = 0;
    if (peer.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(peer);
        address = mapped(v4.sin_addr);
        port = ntohs(v4.sin_port);
    } else if (peer.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(peer);
        address = v6.sin6_addr;
        port = ntohs(v6.sin6_port);
    } else {
        return false;
    }
    if (port != peerPort)
        return false;
    for (const Address &wanted : peers) {
        if (std::memcmp(&wanted, &address, sizeof address) == 0)
            return true;
    }
    return false;
}

} // namespace

void sendWithoutDelay(const QUrl &to, const QStringList &peerAddresses)
{
    // A port written in the URL wins over the scheme's default.
    const auto peerPort = quint16(to.port(to.scheme() == QLatin1String("https") ? 443 : 80));
    std::vector<Address> peers;
    for (const QString &text : peerAddresses) {
        Address address = {};
        if (parsed(text, &address))
            peers.push_back(address);
    }
    // A failed look-up brings no addresses and ends here, before any descriptor is examined.
    if (peers.empty())
        return;
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    // The listing includes the descriptor that opendir() itself opened, which the loop skips.
    const int own = dirfd(folder);
    while (const dirent *entry = readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Entries that are not wholly a number, such as "." and "..", are no descriptors.
        if (end == entry->d_name || *end != '\0' || fd == own
            || !isTcpConnectionTo(int(fd), peers, peerPort))
            continue;
        const int on = 1;
        setsockopt(int(fd), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    closedir(folder);
}

void sendWithoutDelay(QNetworkReply *reply)
{
    // The slot needs its own connection to disconnect it, but connect() returns that only after
    // the lambda is built; the shared pointer lets it be filled in afterwards.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [reply, once] {
        QObject::disconnect(*once);
        const QUrl to = reply->url();
        // A host given by its address is not looked up, by the connection either.
        const QHostAddress numeric(to.host());
        if (!numeric.isNull())
            return sendWithoutDelay(to, { numeric.toString() });
        // With the reply as context, the callback is not run if the reply is destroyed before the
        // look-up ends.
        QHostInfo::lookupHost(to.host(), reply, [to](const QHostInfo &peer) {
            QStringList addresses;
            for (const QHostAddress &address : peer.addresses())
                addresses << address.toString();
            sendWithoutDelay(to, addresses);
        });
    });
}

} // namespace kivcommon
