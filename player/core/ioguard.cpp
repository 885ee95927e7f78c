/*
 * Supplies the callback that FFmpeg polls while it blocks; a result of 1 ends the call, after
 * abort or once the deadline set by arm has passed.
 */
#include "ioguard.h"

extern "C" {
#include <libavutil/time.h>
}

IoGuard::IoGuard(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

AVIOInterruptCB IoGuard::callback()
{
    return AVIOInterruptCB { &IoGuard::check, this };
}

void IoGuard::abort()
{
    m_abort.store(true);
}

void IoGuard::arm()
{
    // Widened before multiplying, since 3000000 ms in microseconds exceeds a 32-bit int.
    m_deadlineUs.store(av_gettime_relative() + int64_t(m_timeoutMs) * 1000);
}

void IoGuard::disarm()
{
    m_deadlineUs.store(0);
}

int IoGuard::check(void *opaque)
{
    auto *self = static_cast<IoGuard *>(opaque);
    if (self->m_abort.load())
        return 1;
    const int64_t deadline = self->m_deadlineUs.load();
    if (deadline != 0 && av_gettime_relative() > deadline) {
        self->m_timedOut.store(true);
        return 1;
    }
    return 0;
}
