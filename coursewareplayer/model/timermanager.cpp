/*
 * Keeps a page's timers as separately allocated objects, so pointers handed out by GetAt, Append
 * and Insert survive inserting or removing other timers. Nothing here sorts by start time, so a
 * timer's position depends only on where it was put in.
 */
#include "timermanager.h"

#include "ownedlist_p.h"

namespace kiv {

TimerManager::TimerManager() = default;

TimerManager::TimerManager(const TimerManager &other)
    : m_timers(CopyItems(other.m_timers))
{
}

TimerManager &TimerManager::operator=(const TimerManager &other)
{
    // Assigning a manager to itself would otherwise replace every timer and leave pointers given
    // out earlier dangling.
    if (this != &other)
        m_timers = CopyItems(other.m_timers);
    return *this;
}

TimerManager::~TimerManager() = default;

Timer *TimerManager::GetAt(int index) const
{
    return ItemAt(m_timers, index);
}

Timer *TimerManager::Append(const Timer &timer)
{
    return Insert(GetCount(), timer);
}

void TimerManager::Append(Timer *timer)
{
    if (timer)
        m_timers.emplace_back(timer);
}

Timer *TimerManager::Insert(int index, const Timer &timer)
{
    return m_timers
        .insert(m_timers.begin() + InsertPosition(m_timers, index), std::make_unique<Timer>(timer))
        ->get();
}

int TimerManager::IndexOf(std::int64_t start) const
{
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i]->start == start)
            return static_cast<int>(i);
    }
    return -1;
}

void TimerManager::RemoveAt(int index)
{
    RemoveItemAt(m_timers, index);
}

} // namespace kiv
