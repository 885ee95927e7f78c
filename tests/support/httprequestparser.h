#pragma once

#include "recordedrequest.h"

#include <optional>

namespace localschool {

// Incremental HTTP/1.1 request reader: bytes go in as they arrive, whole requests come out.
class HttpRequestParser
{
public:
    static constexpr int kMaxHeadBytes = 64 * 1024;
    static constexpr qint64 kMaxBodyBytes = 256LL * 1024 * 1024;

    void feed(const QByteArray &bytes);

    // The next whole request, or nothing until more bytes arrive (or after a failure).
    std::optional<RecordedRequest> next();

    // The input can't be HTTP; the connection should get a 400 and be closed.
    bool failed() const { return m_failed; }

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkTrailer };

    bool readHead();
    bool readBody();
    bool readChunks();
    std::optional<QByteArray> takeLine();
    void fail() { m_failed = true; }

    QByteArray m_buffer;
    State m_state = State::Head;
    RecordedRequest m_current;
    qint64 m_remaining = 0;
    bool m_failed = false;
};

} // namespace localschool
