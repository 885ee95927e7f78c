/*
 * Holds the story clock while a page timer is active. start() pauses the clock, and the
 * countdown's end resumes it; without a countdown the clock waits for a resume from elsewhere.
 */
#include "timercomponent.h"

#include "timeline.h"

#include <QTimer>

namespace kivqplayer {

TimerComponent::TimerComponent(Timeline *timeline, const TimerInfo &info, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_info(info)
{
}

TimerComponent::~TimerComponent() = default;

void TimerComponent::start()
{
    if (m_started)
        return;
    if (m_info.isAutoPlaying() && m_info.duration() > 0) {
        if (!m_countdown) {
            m_countdown = std::make_unique<QTimer>();
            m_countdown->setSingleShot(true);
            connect(m_countdown.get(), &QTimer::timeout, this, &TimerComponent::onTimeOut);
        }
        m_countdown->setInterval(static_cast<int>(m_info.duration()));
        m_countdown->start();
    }
    // Set before the pause, whose signals may lead back here; a nested start() then returns at
    // once.
    m_started = true;
    m_timeline->pause();
}

void TimerComponent::stop()
{
    if (m_countdown)
        m_countdown->stop();
    m_started = false;
}

void TimerComponent::onTimeOut()
{
    m_countdown->stop();
    m_started = false;
    m_timeline->resume();
}

} // namespace kivqplayer
