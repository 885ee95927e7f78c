#pragma once

#include "timer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kiv {

// The timers of one page in the order they were added; owned.
class TimerManager
{
public:
    TimerManager();
    TimerManager(const TimerManager &other);
    TimerManager &operator=(const TimerManager &other);
    ~TimerManager();

    void Clear() { m_timers.clear(); }
    int GetCount() const { return static_cast<int>(m_timers.size()); }
    Timer *GetAt(int index) const;
    Timer *Append(const Timer &timer);
    // Takes the timer over; null is ignored.
    void Append(Timer *timer);
    // An index outside 0 to count - 1 appends.
    Timer *Insert(int index, const Timer &timer);
    // The first timer with exactly this start, or -1.
    int IndexOf(std::int64_t start) const;
    void RemoveAt(int index);

private:
    std::vector<std::unique_ptr<Timer>> m_timers;
};

} // namespace kiv
