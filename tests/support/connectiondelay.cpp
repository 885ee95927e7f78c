/*
 * Walks the process's own open descriptors in /proc, keeps the TCP sockets whose peer has the
 * given port, and reads TCP_NODELAY from each.
 */
#include "connectiondelay.h"

#include <QDir>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace localschool {

QList<bool> connectionsSendAtOnce(quint16 peerPort)
{
    QList<bool> found;
    for (const QString &name :
         QDir(QStringLiteral("/proc/self/fd"))
             .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        bool number = false;
        // The list was read before the loop, so a descriptor may be closed by now; getpeername
        // fails on it, as on files and listening sockets, and it is skipped.
        const int fd = name.toInt(&number);
        sockaddr_in6 peer = {};
        socklen_t size = sizeof peer;
        int noDelay = 0;
        socklen_t optionSize = sizeof noDelay;
        // The IPv4 and IPv6 addresses keep their port at the same offset.
        if (!number || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0
            || (peer.sin6_family != AF_INET && peer.sin6_family != AF_INET6)
            || ntohs(peer.sin6_port) != peerPort
            || getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &optionSize) != 0)
            continue;
        found << (noDelay != 0);
    }
    return found;
}

} // namespace localschool
