#pragma once

class QNetworkReply;
class QStringList;
class QUrl;

namespace kivcommon {

// Qt's HTTP client writes a request's head and its body in two writes, with Nagle's algorithm
// on: a small body then waits for the server to acknowledge the head, which a server with
// nothing to send yet delays (40 ms and more on every request of a kept connection). Qt gives no
// hold of its sockets; this turns the algorithm off on the process's TCP connections to the
// URL's port at one of the peer's numeric addresses (the URL's host resolved), which sends what
// they hold at once. Any thread; Linux.
void sendWithoutDelay(const QUrl &to, const QStringList &peerAddresses);

// The same for the reply's connection once it has written the first of its body, a host name
// looked up in the reply's thread (the connection's own look-up is cached: it answers at once).
void sendWithoutDelay(QNetworkReply *reply);

} // namespace kivcommon
