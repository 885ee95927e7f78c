#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace localschool {

// One reply of the local school service, with the ways a real server can misbehave.
struct ScriptedReply
{
    enum class Ending {
        KeepAlive, // the connection stays open for the next request
        Close, // an orderly close after the last byte
        Reset // the connection is dropped after the last byte
    };

    int status = 200;
    QByteArray reason; // empty: the standard phrase of the status
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool chunked = false;
    int chunkSize = 1024;
    int delayMs = 0; // before the first byte
    int byteIntervalMs = 0; // above 0: one byte per interval
    qint64 cutAfter = -1; // at 0 or more: only this many bytes of the reply are sent
    qint64 pauseAfter = -1; // at 0 or more: after this many bytes, a pause of pauseMs
    int pauseMs = 0;
    bool silent = false; // nothing is ever sent; the connection stays open
    std::optional<QByteArray> raw; // exactly these bytes instead of a composed reply
    QByteArray endlessBlock; // not empty: sent again and again after the reply, never ending
    Ending ending = Ending::KeepAlive;

    static ScriptedReply json(const QByteArray &body, int status = 200);
    static ScriptedReply text(const QByteArray &body, int status = 200);
    static ScriptedReply silence();
    static ScriptedReply drop();
    static ScriptedReply rawBytes(const QByteArray &bytes, Ending ending = Ending::Close);

    ScriptedReply &withHeader(const QByteArray &name, const QByteArray &value);

    // The bytes on the wire, before cutAfter applies.
    QByteArray compose() const;
};

} // namespace localschool
