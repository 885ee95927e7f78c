/*
 * Wraps a timer manager it only points at, so counting, lookup and clearing pass straight through
 * to it.
 */
#include "timerlist.h"

#include "model/timermanager.h"

#include <cstdlib>

namespace kivqplayer {

int TimerList::count() const
{
    return m_timers->GetCount();
}

TimerInfo TimerList::at(int index) const
{
    return TimerInfo(m_timers->GetAt(index));
}

bool TimerList::exists(qint64 time, qint64 tolerance) const
{
    // With time 1000 and tolerance 100 or -100, starts from 901 to 1099 match; tolerance 0 matches
    // none.
    const qint64 reach = std::llabs(tolerance);
    for (int i = 0; i < m_timers->GetCount(); ++i) {
        const qint64 start = m_timers->GetAt(i)->start;
        if (start > time - reach && start < time + reach)
            return true;
    }
    return false;
}

void TimerList::clear()
{
    m_timers->Clear();
}

} // namespace kivqplayer
