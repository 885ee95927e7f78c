#pragma once

#include "runtime/timeline.h"

#include <QMetaObject>

// Frozen "now" for a clock: the test moves it and lets the clock's own timer step.
class FrozenTime
{
public:
    explicit FrozenTime(kivqplayer::Timeline &timeline)
        : m_timeline(timeline)
    {
        timeline.setTimeSource([this] { return m_now; });
    }

    // Moves now on and runs one own-timer step, as its timeout would.
    void step(qint64 elapsed)
    {
        m_now += elapsed;
        QMetaObject::invokeMethod(&m_timeline, "onTimerTimeout", Qt::DirectConnection);
    }
    // Moves now on without a step.
    void pass(qint64 elapsed) { m_now += elapsed; }

private:
    kivqplayer::Timeline &m_timeline;
    qint64 m_now = 100000;
};
