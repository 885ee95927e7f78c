#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace kivcommon {

// The life of a task, shared by both task frameworks: its state, its times, its single-shot
// time-out timer and the rule that a run ends with exactly one terminal signal. The task
// class supplies its hooks and signals through the callbacks.
class TaskRun
{
    Q_DISABLE_COPY(TaskRun)

public:
    enum State { Idle = 0, Running = 1, Failed = 2, Finished = 3 };
    // The codes a run fails with by itself; the libraries' own codes go around them.
    enum Code { Cancelled = 1, TimedOut = 4 };

    struct Hooks
    {
        std::function<void()> aboutToStart;
        std::function<void()> startImpl;
        std::function<void()> terminateImpl;
        std::function<void()> onTimeout;
        std::function<void()> emitFinished;
        std::function<void(int, const QString &)> emitFailed;
        std::function<QString()> cancelledText;
        std::function<QString()> timeoutText;
    };

    TaskRun(QObject *owner, bool autoDelete, int timeoutMs, Hooks hooks);

    State state() const { return m_state; }
    bool isRunning() const { return m_state == Running; }
    bool autoDelete() const { return m_autoDelete; }
    qint64 elapsedMSecs() const;
    int timeout() const { return m_timer ? m_timer->interval() : -1; }
    void startTimeoutTimer(int ms);
    void stopTimeoutTimer();

    void start();
    void terminate();
    // End the run from inside the task: only the first of these per run emits.
    void finish();
    void fail(int code, const QString &message);
    // For a task class that emits its terminal signal itself.
    void endedBySignal(State state);

private:
    bool end(State state);
    void timerFired();

    QObject *m_owner;
    bool m_autoDelete;
    Hooks m_hooks;
    QPointer<QTimer> m_timer;
    State m_state = Idle;
    QElapsedTimer m_clock;
    qint64 m_endMs = 0;
};

} // namespace kivcommon
