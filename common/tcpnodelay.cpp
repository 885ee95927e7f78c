#include "tcpnodelay.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivcommon {

namespace {

// An address as IPv6 bytes, IPv4 ones mapped, so that either family of socket compares alike.
using Address = in6_addr;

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
    const QByteArray numeric = text.section(QLatin1Char('%'), 0, 0).toLatin1();
    in_addr v4 = {};
    if (inet_pton(AF_INET, numeric.constData(), &v4) == 1) {
        *address = mapped(v4);
        return true;
    }
    return inet_pton(AF_INET6, numeric.constData(), address) == 1;
}

// What a socket of the process was found to be. Neither its protocol nor, once it is connected,
// its peer changes.
struct Socket
{
    bool tcp = false;
    Address peer = {};
    quint16 port = 0;
    bool sendsAtOnce = false;
};

// The process's sockets as the last scan found them, by their cookie: a descriptor's number goes
// to the next socket opened once it is closed, a cookie never does. A scan describes only the
// sockets it has not met.
struct Seen
{
    std::mutex mutex;
    std::unordered_map<quint64, Socket> sockets;
    std::vector<pollfd> table;
};

Seen &seen()
{
    static Seen sockets;
    return sockets;
}

// The size of the process's descriptor table, which every open descriptor is below; 0 if unknown.
int descriptorTableSize()
{
    const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (status < 0)
        return 0;
    // It comes within the first lines.
    char text[4096];
    const ssize_t size = read(status, text, sizeof text - 1);
    close(status);
    if (size <= 0)
        return 0;
    text[size] = '\0';
    const char *field = std::strstr(text, "\nFDSize:");
    return field ? std::atoi(field + 8) : 0;
}

// The process's open descriptors, found in one call for the whole table: listing /proc/self/fd
// costs several times more with the web engine's hundred descriptors. Every slot of the table
// if poll refuses it.
std::vector<int> openDescriptors(std::vector<pollfd> *table)
{
    const int tableSize = descriptorTableSize();
    table->resize(size_t(tableSize));
    for (int fd = 0; fd < tableSize; ++fd)
        (*table)[size_t(fd)] = { fd, 0, 0 };
    // Asked for no event and not waiting, poll only marks the closed ones.
    const bool marked = poll(table->data(), nfds_t(tableSize), 0) >= 0;
    std::vector<int> descriptors;
    for (const pollfd &slot : *table) {
        if (!marked || !(slot.revents & POLLNVAL))
            descriptors.push_back(slot.fd);
    }
    return descriptors;
}

// False while it cannot be known: not a socket, or a TCP socket not yet connected.
bool described(int fd, Socket *socket)
{
    int protocol = 0;
    socklen_t size = sizeof protocol;
    if (getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) != 0)
        return false;
    socket->tcp = protocol == IPPROTO_TCP;
    if (!socket->tcp)
        return true;
    sockaddr_storage peer = {};
    socklen_t peerSize = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
        return false;
    if (peer.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(peer);
        socket->peer = mapped(v4.sin_addr);
        socket->port = ntohs(v4.sin_port);
    } else if (peer.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(peer);
        socket->peer = v6.sin6_addr;
        socket->port = ntohs(v6.sin6_port);
    } else {
        socket->tcp = false;
    }
    return true;
}

bool isConnectionTo(const Socket &socket, const std::vector<Address> &peers, quint16 peerPort)
{
    if (!socket.tcp || socket.port != peerPort)
        return false;
    return std::any_of(peers.begin(), peers.end(), [&socket](const Address &wanted) {
        return std::memcmp(&wanted, &socket.peer, sizeof wanted) == 0;
    });
}

void sendAtOnce(int fd, Socket *socket)
{
    const int on = 1;
    socket->sendsAtOnce = setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

} // namespace

void sendWithoutDelay(const QUrl &to, const QStringList &peerAddresses)
{
    const auto peerPort = quint16(to.port(to.scheme() == QLatin1String("https") ? 443 : 80));
    std::vector<Address> peers;
    for (const QString &text : peerAddresses) {
        Address address = {};
        if (parsed(text, &address))
            peers.push_back(address);
    }
    if (peers.empty())
        return;
    Seen &known = seen();
    std::lock_guard<std::mutex> lock(known.mutex);
    std::unordered_map<quint64, Socket> found;
    found.reserve(known.sockets.size());
    for (const int fd : openDescriptors(&known.table)) {
        quint64 cookie = 0;
        socklen_t size = sizeof cookie;
        if (getsockopt(fd, SOL_SOCKET, SO_COOKIE, &cookie, &size) != 0)
            continue;
        const auto met = known.sockets.find(cookie);
        Socket socket;
        if (met != known.sockets.end())
            socket = met->second;
        else if (!described(fd, &socket))
            continue;
        if (!socket.sendsAtOnce && isConnectionTo(socket, peers, peerPort))
            sendAtOnce(fd, &socket);
        found.emplace(cookie, socket);
    }
    known.sockets.swap(found);
}

void sendWithoutDelay(QNetworkReply *reply)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [reply, once] {
        QObject::disconnect(*once);
        const QUrl to = reply->url();
        // A host given by its address is not looked up, by the connection either.
        const QHostAddress numeric(to.host());
        if (!numeric.isNull())
            return sendWithoutDelay(to, { numeric.toString() });
        QHostInfo::lookupHost(to.host(), reply, [to](const QHostInfo &peer) {
            QStringList addresses;
            for (const QHostAddress &address : peer.addresses())
                addresses << address.toString();
            sendWithoutDelay(to, addresses);
        });
    });
}

} // namespace kivcommon
