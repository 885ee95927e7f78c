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
        m_address.sin_family = AF_INET;
        m_address.sin_port = htons(atPort);
        inet_pton(AF_INET, host, &m_address.sin_addr);
        socklen_t size = sizeof m_address;
        bind(m_listener, reinterpret_cast<sockaddr *>(&m_address), size);
        listen(m_listener, 2);
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&m_address), &size);
        port = ntohs(m_address.sin_port);
        client = connectAnother();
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

    // A connection to the listener, for the caller to close.
    int connectAnother() const
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        connect(fd, reinterpret_cast<const sockaddr *>(&m_address), sizeof m_address);
        return fd;
    }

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
    sockaddr_in m_address = {};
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

// A descriptor's number that a new connection to the peer takes is looked at again: a scan that
// took it for the socket it first met would leave the new connection waiting.
TEST(TcpNoDelay, ADescriptorNumberTakenByANewConnectionIsLookedAtAgain)
{
    Link asked("127.0.0.1");
    Link otherPort("127.0.0.1");
    const QUrl to(QStringLiteral("http://school.test:%1/x").arg(asked.port));
    const QStringList peers { QStringLiteral("127.0.0.1") };
    kivcommon::sendWithoutDelay(to, peers);
    ASSERT_FALSE(Link::sendsAtOnce(otherPort.client));

    const int second = asked.connectAnother();
    ASSERT_EQ(dup2(second, otherPort.client), otherPort.client);
    close(second);
    ASSERT_FALSE(Link::sendsAtOnce(otherPort.client));
    kivcommon::sendWithoutDelay(to, peers);
    EXPECT_TRUE(Link::sendsAtOnce(otherPort.client));
}

} // namespace
