#pragma once

#include "timerinfo.h"

namespace kiv {
class TimerManager;
}

namespace kivqplayer {

// The timers of one page.
class TimerList
{
public:
    explicit TimerList(kiv::TimerManager &timers)
        : m_timers(&timers)
    {
    }

    int count() const;
    // A new view, not executed; an empty one out of range.
    TimerInfo at(int index) const;
    // Whether a timer starts strictly within |tolerance| of the time.
    bool exists(qint64 time, qint64 tolerance) const;
    void clear();

private:
    kiv::TimerManager *m_timers;
};

} // namespace kivqplayer
