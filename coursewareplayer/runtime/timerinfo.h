#pragma once

#include <QtGlobal>

namespace kiv {
struct Timer;
}

namespace kivqplayer {

// One page timer with the flag the page timers keep of whether it has fired.
class TimerInfo
{
public:
    explicit TimerInfo(kiv::Timer *timer = nullptr)
        : m_timer(timer)
    {
    }

    // Milliseconds from the page start.
    qint64 start() const;
    qint64 duration() const;
    bool isAutoPlaying() const;
    bool executed() const { return m_executed; }
    void setExecuted(bool executed) { m_executed = executed; }
    kiv::Timer *value() const { return m_timer; }

private:
    kiv::Timer *m_timer;
    bool m_executed = false;
};

} // namespace kivqplayer
