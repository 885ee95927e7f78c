// Connections to the URL's port at the peer's address send at once; connections to other ports,
// to another host at the same port, and a server's ends, keep their own setting.
#include "tcpnodelay.h"

#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket at a loopback address (any port, or the one given), a connection to it and
// the server's end of that.
class Link
{
public:
    explicit Link(const char *host, quint16 atPort = 0)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(atPort);
        inet_pton(AF_INET, host, &address.sin_addr);
        socklen_t size = sizeof address;
        bind(m_listener, reinterpret_cast<sockaddr *>(&address), size);
        listen(m_listener, 1);
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
        client = socket(AF_INET, SOCK_STREAM, 0);
        connect(client, reinterpret_cast<sockaddr *>(&address), size);
        server = accept(m_listener, nullptr, nullptr);
    }
    ~Link()
    {
        close(server);
        close(client);
        close(m_listener);
    }
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    static bool sendsAtOnce(int fd)
    {
        int on = 0;
        socklen_t size = sizeof on;
        return getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size) == 0 && on != 0;
    }

    quint16 port = 0;
    int client = -1;
    int server = -1;

private:
    int m_listener = -1;
};

TEST(TcpNoDelay, OnlyConnectionsToThePeerAndPortSendAtOnce)
{
    Link asked("127.0.0.1");
    Link otherPort("127.0.0.1");
    Link otherHost("127.0.0.2", asked.port);
    ASSERT_GE(asked.server, 0);
    ASSERT_GE(otherPort.server, 0);
    ASSERT_GE(otherHost.server, 0);
    ASSERT_FALSE(Link::sendsAtOnce(asked.client));

    const QUrl to(QStringLiteral("http://school.test:%1/x").arg(asked.port));
    kivcommon::sendWithoutDelay(to, { QStringLiteral("::1"), QStringLiteral("127.0.0.1") });
    EXPECT_TRUE(Link::sendsAtOnce(asked.client));
    EXPECT_FALSE(Link::sendsAtOnce(asked.server));
    for (const Link *untouched : { &otherPort, &otherHost }) {
        EXPECT_FALSE(Link::sendsAtOnce(untouched->client));
        EXPECT_FALSE(Link::sendsAtOnce(untouched->server));
    }
}

} // namespace
