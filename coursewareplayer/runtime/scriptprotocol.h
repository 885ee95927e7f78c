#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QScriptValue>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kivqplayer::scriptprotocol {

// What passes between the player and its script host. Values are plain: undefined, null, a
// truth value, a number or a string, held as QScriptValues of no engine, so that no script
// code can run where they are read.
using Assignment = QPair<int, QScriptValue>;

struct Request
{
    // Names the courseware's variables and defines "kiv"; a fresh host starts without it.
    bool defineKiv = false;
    QList<QPair<int, QString>> variables;
    // Values the player wrote, applied before the program runs.
    QList<Assignment> values;
    // The current page's layers, elements and exercise as scripts read them; applied when set.
    bool hasPage = false;
    QVariantMap page;
    QString program;
};

struct Reply
{
    QScriptValue result;
    bool failed = false;
    QString message;
    // The variables the program changed, in the order written.
    QList<Assignment> writes;
    // Values refused at the bounds, for the player's log.
    QStringList refusals;
};

// Whether the value is one of the plain kinds.
bool isPlain(const QScriptValue &value);

QByteArray encode(const Request &request);
QByteArray encode(const Reply &reply);
// False when the bytes are no whole message of the kind.
bool decode(const QByteArray &bytes, Request &request);
bool decode(const QByteArray &bytes, Reply &reply);

// One message on a stream socket: its length, then its bytes. A blocking socket is assumed.
bool writeFrame(int fd, const QByteArray &bytes);
// Whether the socket has something to read within the time; it looks without sleeping for a
// short while first, since replies mostly come within microseconds and a sleep costs more.
// A negative time waits for ever.
bool waitReadable(int fd, int timeoutMs);
// False at the end of the stream, on an error or for a frame longer than maxBytes.
bool readFrame(int fd, QByteArray &bytes, qint64 maxBytes);

} // namespace kivqplayer::scriptprotocol
