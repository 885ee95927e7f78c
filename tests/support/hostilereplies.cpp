#include "hostilereplies.h"

#include <zlib.h>

namespace localschool {

namespace {

constexpr int kMiB = 1024 * 1024;
constexpr int kEndlessBlock = 64 * 1024;

// Deflates `input` into the stream and empties it at a full flush: from the second MiB on,
// every MiB of zeros comes out as the very same bytes, so they can be repeated by the copy.
QByteArray deflated(z_stream &stream, const QByteArray &input, int flush)
{
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    char buffer[16384];
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, int(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
    return out;
}

QByteArray littleEndian(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xff);
    return out;
}

} // namespace

ScriptedReply gzipBomb(qint64 inflatedMiB)
{
    z_stream stream {};
    // 31: a gzip wrapper around the deflate stream.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(kMiB, '\0');
    const QByteArray first = deflated(stream, zeros, Z_FULL_FLUSH);
    const QByteArray repeated = deflated(stream, zeros, Z_FULL_FLUSH);
    const bool steady = deflated(stream, zeros, Z_FULL_FLUSH) == repeated;
    QByteArray ending = deflated(stream, QByteArray(), Z_FINISH);
    deflateEnd(&stream);
    if (!steady || ending.size() < 8 || inflatedMiB < 2)
        return ScriptedReply::text("the bomb did not build", 500);

    // The trailer of the whole stream: its CRC-32 and its length modulo 2^32.
    uLong crcOfMiB = crc32(0L, reinterpret_cast<const Bytef *>(zeros.constData()), kMiB);
    uLong crc = crcOfMiB;
    for (qint64 i = 1; i < inflatedMiB; ++i)
        crc = crc32_combine(crc, crcOfMiB, kMiB);
    ending.chop(8);
    ending += littleEndian(quint32(crc)) + littleEndian(quint32(inflatedMiB * kMiB));

    QByteArray body;
    body.reserve(int(first.size() + repeated.size() * (inflatedMiB - 1) + ending.size()));
    body += first;
    for (qint64 i = 1; i < inflatedMiB; ++i)
        body += repeated;
    body += ending;
    ScriptedReply reply;
    reply.body = body;
    return reply.withHeader("Content-Type", "application/json")
        .withHeader("Content-Encoding", "gzip");
}

ScriptedReply endlessBody(bool chunked)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    QByteArray block(kEndlessBlock, 'x');
    if (chunked) {
        head += "Transfer-Encoding: chunked\r\n";
        block = QByteArray::number(kEndlessBlock, 16) + "\r\n" + block + "\r\n";
    }
    ScriptedReply reply
        = ScriptedReply::rawBytes(head + "\r\n" + (chunked ? "" : "{\"status\":0,\"data\":\""),
                                  ScriptedReply::Ending::KeepAlive);
    reply.endlessBlock = block;
    return reply;
}

} // namespace localschool
