/*
 * Builds requests from bytes that arrive in pieces of any size. feed fills a buffer and next runs
 * a state machine over it: the head decides between no body, a counted body and chunks, and a
 * finished request sets the state back to Head. Used bytes leave the buffer, so what remains
 * starts the next request. A failure is final: feed then drops its input and next returns nothing.
 */
#include "httprequestparser.h"

#include <QList>

namespace localschool {

void HttpRequestParser::feed(const QByteArray &bytes)
{
    if (!m_failed)
        m_buffer += bytes;
}

std::optional<RecordedRequest> HttpRequestParser::next()
{
    while (!m_failed) {
        bool complete = false;
        switch (m_state) {
        case State::Head:
            if (!readHead())
                return std::nullopt;
            // readHead leaves the state at Head when no body was announced, so the request is
            // already whole. Otherwise the loop turns again to read the body from the same buffer.
            complete = m_state == State::Head;
            break;
        case State::Body:
            if (!readBody())
                return std::nullopt;
            complete = true;
            break;
        default:
            if (!readChunks())
                return std::nullopt;
            complete = true;
            break;
        }
        if (complete) {
            m_state = State::Head;
            RecordedRequest done = std::move(m_current);
            // A fresh request, so headers and chunks of this one do not run into the next.
            m_current = RecordedRequest();
            return done;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> HttpRequestParser::takeLine()
{
    const int end = m_buffer.indexOf("\r\n");
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 2);
    return line;
}

bool HttpRequestParser::readHead()
{
    const int end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // Stops a head that does not end from filling the buffer without bound.
        if (m_buffer.size() > kMaxHeadBytes)
            fail();
        return false;
    }
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() takes off below.
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);

    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        fail();
        return false;
    }
    m_current.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    const int question = target.indexOf('?');
    // "/a?b=1" gives the path "/a" and the query "b=1".
    m_current.path = question < 0 ? target : target.left(question);
    if (question >= 0)
        m_current.query.setQuery(QString::fromUtf8(target.mid(question + 1)));

    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            fail();
            return false;
        }
        m_current.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    }

    // Tested before Content-Length, so chunked wins when a request has both.
    if (m_current.header("Transfer-Encoding").toLower().contains("chunked")) {
        m_state = State::ChunkSize;
        return true;
    }
    const QByteArray length = m_current.header("Content-Length");
    if (length.isEmpty())
        return true;
    bool ok = false;
    m_remaining = length.toLongLong(&ok);
    // The upper limit also keeps the int casts in readBody in range.
    if (!ok || m_remaining < 0 || m_remaining > kMaxBodyBytes) {
        fail();
        return false;
    }
    m_state = State::Body;
    return true;
}

bool HttpRequestParser::readBody()
{
    if (m_buffer.size() < m_remaining)
        return false;
    m_current.body = m_buffer.left(int(m_remaining));
    m_buffer.remove(0, int(m_remaining));
    return true;
}

bool HttpRequestParser::readChunks()
{
    for (;;) {
        if (m_state == State::ChunkSize) {
            const auto line = takeLine();
            if (!line)
                return false;
            bool ok = false;
            // The size is hexadecimal and anything after ';' is ignored: "1A;x" means 26 bytes.
            m_remaining = line->split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || m_remaining < 0 || m_current.body.size() + m_remaining > kMaxBodyBytes) {
                fail();
                return false;
            }
            m_state = m_remaining == 0 ? State::ChunkTrailer : State::ChunkData;
        } else if (m_state == State::ChunkData) {
            // Waits for the data and the line break behind it, so a chunk is taken whole or not at
            // all.
            if (m_buffer.size() < m_remaining + 2)
                return false;
            if (m_buffer.mid(int(m_remaining), 2) != "\r\n") {
                fail();
                return false;
            }
            m_current.body += m_buffer.left(int(m_remaining));
            m_buffer.remove(0, int(m_remaining) + 2);
            m_state = State::ChunkSize;
        } else {
            const auto line = takeLine();
            if (!line)
                return false;
            // Trailer lines are read and dropped; the empty line ends the request.
            if (line->isEmpty())
                return true;
        }
    }
}

} // namespace localschool
