#pragma once

#include <QList>

namespace localschool {

// For each TCP connection of this process to that port of a peer (the clients of a server here):
// whether it sends what it holds at once, Nagle's algorithm off. Linux.
QList<bool> connectionsSendAtOnce(quint16 peerPort);

} // namespace localschool
