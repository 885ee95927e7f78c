#pragma once

#include "timerinfo.h"

#include <QObject>

#include <memory>

class QTimer;

namespace kivqplayer {

class Timeline;

// One fired page timer: it pauses the clock and, for a countdown, resumes it at the end.
class TimerComponent : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TimerComponent)

public:
    TimerComponent(Timeline *timeline, const TimerInfo &info, QObject *parent = nullptr);
    ~TimerComponent() override;

    const TimerInfo &info() const { return m_info; }
    bool isStarted() const { return m_started; }
    void start();
    // Ends a running countdown without resuming the clock.
    void stop();

private slots:
    void onTimeOut();

private:
    Timeline *m_timeline;
    TimerInfo m_info;
    std::unique_ptr<QTimer> m_countdown;
    bool m_started = false;
};

} // namespace kivqplayer
