#pragma once

#include <QtGlobal>

namespace kivqplayer {

// Lets a repaint through only when more than the interval has passed since the last one that
// went through, or since the start.
class RepaintThrottle
{
public:
    RepaintThrottle(qint64 startMs, qint64 intervalMs)
        : m_lastMs(startMs)
        , m_intervalMs(intervalMs)
    {
    }

    bool pass(qint64 nowMs)
    {
        if (nowMs - m_lastMs <= m_intervalMs)
            return false;
        m_lastMs = nowMs;
        return true;
    }

private:
    qint64 m_lastMs;
    qint64 m_intervalMs;
};

} // namespace kivqplayer
