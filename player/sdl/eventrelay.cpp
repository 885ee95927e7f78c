/*
 * Queues events under a mutex and hands them, in the order they were posted, to one callback on
 * the relay's thread.
 */
#include "eventrelay.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

QEvent::Type wakeType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

EventRelay::EventRelay(Deliver deliver)
    : m_deliver(std::move(deliver))
{
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

void EventRelay::post(StreamEvent event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
    if (m_wakePending)
        return;
    m_wakePending = true;
    QCoreApplication::postEvent(this, new QEvent(wakeType()));
}

// Only the relay posts to itself. The event is not looked at: it only wakes this thread.
void EventRelay::customEvent(QEvent *)
{
    std::deque<StreamEvent> events;
    {
        // Queue and flag change under one lock, so an event posted after the swap finds the flag
        // down and posts a new wake.
        std::lock_guard<std::mutex> lock(m_mutex);
        events.swap(m_events);
        m_wakePending = false;
    }
    // Delivery runs unlocked, so a callback may post again.
    for (const StreamEvent &streamEvent : events)
        m_deliver(streamEvent);
}
