/*
 * Builds scripted replies and turns them into wire bytes. The factory functions fill in a reply,
 * withHeader extends it in place, and compose writes the status line, headers and body, or hands
 * back the raw bytes if there are any. Delays, pauses, cuts, silence and the endless block are
 * only data here: compose does not act on them, so whoever sends the bytes has to.
 */
#include "scriptedreply.h"

#include <QHash>

namespace localschool {

namespace {

// A status outside the table gets the placeholder phrase "Status", so the status line still has a
// reason.
QByteArray standardReason(int status)
{
    static const QHash<int, QByteArray> reasons = { { 200, "OK" },
                                                    { 201, "Created" },
                                                    { 204, "No Content" },
                                                    { 206, "Partial Content" },
                                                    { 301, "Moved Permanently" },
                                                    { 302, "Found" },
                                                    { 304, "Not Modified" },
                                                    { 307, "Temporary Redirect" },
                                                    { 400, "Bad Request" },
                                                    { 401, "Unauthorized" },
                                                    { 403, "Forbidden" },
                                                    { 404, "Not Found" },
                                                    { 405, "Method Not Allowed" },
                                                    { 416, "Range Not Satisfiable" },
                                                    { 500, "Internal Server Error" },
                                                    { 502, "Bad Gateway" },
                                                    { 503, "Service Unavailable" } };
    return reasons.value(status, "Status");
}

// Header names match in any case, so a script's own "content-length" also keeps compose from
// adding one.
bool hasHeader(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Each chunk is its size in hexadecimal, the data and a line end; a chunk of size 0 closes the
// body. "abcde" with chunkSize 2 becomes chunks of 2, 2 and 1 bytes, then the closing one. An
// empty body is the closing chunk alone.
QByteArray chunkedBody(const QByteArray &body, int chunkSize)
{
    QByteArray out;
    // A chunkSize of 0 or less would keep the loop below from advancing, so it counts as 1.
    const int step = qMax(1, chunkSize);
    for (int offset = 0; offset < body.size(); offset += step) {
        const QByteArray chunk = body.mid(offset, step);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

ScriptedReply ScriptedReply::json(const QByteArray &body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    return reply.withHeader("Content-Type", "application/json; charset=utf-8");
}

ScriptedReply ScriptedReply::text(const QByteArray &body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    return reply.withHeader("Content-Type", "text/plain; charset=utf-8");
}

ScriptedReply ScriptedReply::silence()
{
    ScriptedReply reply;
    reply.silent = true;
    return reply;
}

ScriptedReply ScriptedReply::drop()
{
    // The raw value is set but empty, which makes compose return no bytes at all instead of a
    // default 200 reply.
    return rawBytes(QByteArray(), Ending::Reset);
}

ScriptedReply ScriptedReply::rawBytes(const QByteArray &bytes, Ending ending)
{
    ScriptedReply reply;
    reply.raw = bytes;
    reply.ending = ending;
    return reply;
}

// Appends without looking for an earlier header of the same name. The reference allows chaining;
// the factories return by value, so their local reply is copied before it goes away.
ScriptedReply &ScriptedReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({ name, value });
    return *this;
}

QByteArray ScriptedReply::compose() const
{
    // This asks whether raw was set, not whether it has bytes; status, headers and body are then
    // ignored.
    if (raw)
        return *raw;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' '
        + (reason.isEmpty() ? standardReason(status) : reason) + "\r\n";
    for (const auto &header : headers)
        out += header.first + ": " + header.second + "\r\n";
    // A header set by the script wins over the computed one, so a reply can declare a length that
    // differs from its body. A chunked reply gets no computed length, as its chunks mark the end.
    if (chunked && !hasHeader(headers, "Transfer-Encoding"))
        out += "Transfer-Encoding: chunked\r\n";
    else if (!chunked && !hasHeader(headers, "Content-Length"))
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Close and Reset are both announced to the client as a close.
    if (ending != Ending::KeepAlive && !hasHeader(headers, "Connection"))
        out += "Connection: close\r\n";
    out += "\r\n";
    return out + (chunked ? chunkedBody(body, chunkSize) : body);
}

} // namespace localschool
