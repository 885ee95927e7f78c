/*
 * Turns requests and replies into bytes and back, and moves those bytes over a socket as frames.
 * Each value is written as a kind byte and then its content, so the reader rebuilds it without an
 * engine. Read errors gather in the stream's status, which decoded() checks once at the end. A
 * receiver calls waitReadable(), then readFrame(), then decode().
 */
#include "scriptprotocol.h"

#include <QDataStream>
#include <QIODevice>

#include <QElapsedTimer>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivqplayer::scriptprotocol {

namespace {

// These numbers are the kind bytes in the message, so writer and reader must agree on their order.
enum Kind : quint8 { Undefined, Null, Boolean, Number, String };

// A value of no listed kind, such as an object, goes out as undefined.
void writeValue(QDataStream &out, const QScriptValue &value)
{
    if (value.isBool())
        out << quint8(Boolean) << value.toBool();
    else if (value.isNumber())
        out << quint8(Number) << double(value.toNumber());
    else if (value.isString())
        out << quint8(String) << value.toString();
    else if (value.isNull())
        out << quint8(Null);
    else
        out << quint8(Undefined);
}

QScriptValue readValue(QDataStream &in)
{
    quint8 kind = Undefined;
    in >> kind;
    switch (kind) {
    case Null:
        return QScriptValue(QScriptValue::NullValue);
    case Boolean: {
        bool value = false;
        in >> value;
        return QScriptValue(value);
    }
    case Number: {
        double value = 0;
        in >> value;
        return QScriptValue(value);
    }
    case String: {
        QString value;
        in >> value;
        return QScriptValue(value);
    }
    case Undefined:
        return QScriptValue(QScriptValue::UndefinedValue);
    default:
        // An unknown kind spoils the whole message: the status makes decoded() return false.
        in.setStatus(QDataStream::ReadCorruptData);
        return QScriptValue(QScriptValue::UndefinedValue);
    }
}

void writeAssignments(QDataStream &out, const QList<Assignment> &list)
{
    out << qint32(list.size());
    for (const Assignment &item : list) {
        out << qint32(item.first);
        writeValue(out, item.second);
    }
}

// The count is checked against what is left, so that a forged count allocates nothing.
void readAssignments(QDataStream &in, QList<Assignment> &list)
{
    qint32 count = 0;
    in >> count;
    // An entry takes at least five bytes, four for the id and one for the kind, so a count above
    // the bytes left cannot be true.
    if (count < 0 || count > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        in >> id;
        list.append({ id, readValue(in) });
    }
}

template<typename Message, typename Write> QByteArray encoded(const Message &message, Write write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both ends fix the same stream version, since the layout of strings and maps depends on it.
    out.setVersion(QDataStream::Qt_5_15);
    write(out, message);
    return bytes;
}

template<typename Message, typename Read>
bool decoded(const QByteArray &bytes, Message &message, Read read)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    read(in, message);
    // Bytes left over after the last field also make the message invalid.
    return in.status() == QDataStream::Ok && in.atEnd();
}

// A stream socket may take or give fewer bytes than asked, so this goes on until all have passed.
// A read of 0 bytes is the end of the stream and fails.
bool transfer(int fd, char *data, qint64 size, bool reading)
{
    while (size > 0) {
        // A host gone away is an error here, not a signal.
        const ssize_t done = reading ? ::read(fd, data, size_t(size))
                                     : ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

} // namespace

bool isPlain(const QScriptValue &value)
{
    return value.isBool() || value.isNumber() || value.isString() || value.isNull()
        || value.isUndefined();
}

QByteArray encode(const Request &request)
{
    return encoded(request, [](QDataStream &out, const Request &r) {
        out << r.defineKiv << qint32(r.variables.size());
        for (const auto &variable : r.variables)
            out << qint32(variable.first) << variable.second;
        writeAssignments(out, r.values);
        out << r.hasPage << r.page << r.program;
    });
}

QByteArray encode(const Reply &reply)
{
    return encoded(reply, [](QDataStream &out, const Reply &r) {
        writeValue(out, r.result);
        out << r.failed << r.message;
        writeAssignments(out, r.writes);
        out << r.refusals;
    });
}

// Fields are read in the order encode() writes them. The lists are appended to, so the message
// passed in should be a fresh one; after a failure it may be partly filled.
bool decode(const QByteArray &bytes, Request &request)
{
    return decoded(bytes, request, [](QDataStream &in, Request &r) {
        qint32 count = 0;
        in >> r.defineKiv >> count;
        if (count < 0 || count > in.device()->bytesAvailable()) {
            in.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            qint32 id = 0;
            QString name;
            in >> id >> name;
            r.variables.append({ id, name });
        }
        readAssignments(in, r.values);
        in >> r.hasPage >> r.page >> r.program;
    });
}

bool decode(const QByteArray &bytes, Reply &reply)
{
    return decoded(bytes, reply, [](QDataStream &in, Reply &r) {
        r.result = readValue(in);
        in >> r.failed >> r.message;
        readAssignments(in, r.writes);
        in >> r.refusals;
    });
}

bool waitReadable(int fd, int timeoutMs)
{
    constexpr qint64 kLookNs = 200000;
    QElapsedTimer clock;
    clock.start();
    pollfd entry { fd, POLLIN, 0 };
    while (clock.nsecsElapsed() < kLookNs) {
        if (::poll(&entry, 1, 0) > 0)
            return true;
    }
    for (;;) {
        // The time left is worked out anew after each interruption, so signals do not lengthen the
        // wait: with 50 ms allowed and 20 gone, the next sleep is at most 30.
        const int left = timeoutMs < 0 ? -1 : int(qMax<qint64>(0, timeoutMs - clock.elapsed()));
        const int ready = ::poll(&entry, 1, left);
        // A closed connection also counts as ready; readFrame() then reports the end.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool writeFrame(int fd, const QByteArray &bytes)
{
    // The length travels in the machine's own byte order, so both ends must share it.
    quint32 size = quint32(bytes.size());
    return transfer(fd, reinterpret_cast<char *>(&size), sizeof size, false)
        && transfer(fd, const_cast<char *>(bytes.constData()), bytes.size(), false);
}

bool readFrame(int fd, QByteArray &bytes, qint64 maxBytes)
{
    quint32 size = 0;
    // The length is checked before anything is allocated. The body of a refused frame stays
    // unread, so the stream no longer stands at the start of a frame.
    if (!transfer(fd, reinterpret_cast<char *>(&size), sizeof size, true) || size > maxBytes)
        return false;
    bytes.resize(int(size));
    return transfer(fd, bytes.data(), size, true);
}

} // namespace kivqplayer::scriptprotocol
