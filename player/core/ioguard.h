#pragma once

#include <atomic>
#include <cstdint>

extern "C" {
#include <libavformat/avio.h>
}

// Bounds every blocking call into the media library: it returns when the stream is closed
// (abort) or when one call has waited longer than the time-out.
class IoGuard
{
public:
    explicit IoGuard(int timeoutMs);

    AVIOInterruptCB callback();

    void abort();
    bool aborted() const { return m_abort.load(); }
    // Around one blocking call.
    void arm();
    void disarm();
    // Once a call ran out of time; the media library's reader stays failed after that.
    bool timedOut() const { return m_timedOut.load(); }

private:
    static int check(void *opaque);

    const int m_timeoutMs;
    std::atomic<bool> m_abort { false };
    std::atomic<bool> m_timedOut { false };
    std::atomic<int64_t> m_deadlineUs { 0 };
};
