/*
 * Runs a task as a small state machine that acts on it through the hooks. start() enters Running;
 * finish(), fail(), terminate(), the time-out and a signal the task emits itself all meet in
 * end(), which lets only the first of them through per run.
 */
#include "taskrun.h"

namespace kivcommon {

TaskRun::TaskRun(QObject *owner, bool autoDelete, int timeoutMs, Hooks hooks)
    : m_owner(owner)
    , m_autoDelete(autoDelete)
    , m_hooks(std::move(hooks))
{
    if (timeoutMs > 0) {
        // Starting it once creates the timer and stores the interval, which the start() without an
        // argument reuses later.
        startTimeoutTimer(timeoutMs);
        m_timer->stop(); // runs from start() on
    }
}

qint64 TaskRun::elapsedMSecs() const
{
    if (m_state == Idle)
        return 0;
    return m_state == Running ? m_clock.elapsed() : m_endMs;
}

void TaskRun::startTimeoutTimer(int ms)
{
    stopTimeoutTimer();
    if (ms <= 0)
        return;
    if (!m_timer) {
        m_timer = new QTimer(m_owner);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, m_owner, [this] { timerFired(); });
    }
    m_timer->start(ms);
}

void TaskRun::stopTimeoutTimer()
{
    if (m_timer)
        m_timer->stop();
}

void TaskRun::start()
{
    if (m_state == Running)
        return;
    m_hooks.aboutToStart();
    m_state = Running;
    m_clock.start();
    if (m_timer)
        m_timer->start();
    m_hooks.startImpl();
}

void TaskRun::terminate()
{
    if (m_state != Running)
        return;
    m_hooks.terminateImpl();
    // Does nothing if terminateImpl() has already ended the run.
    fail(Cancelled, m_hooks.cancelledText());
}

void TaskRun::timerFired()
{
    if (m_state != Running)
        return;
    m_hooks.onTimeout();
    fail(TimedOut, m_hooks.timeoutText());
}

void TaskRun::finish()
{
    if (end(Finished))
        m_hooks.emitFinished();
}

void TaskRun::fail(int code, const QString &message)
{
    // The state has changed before the signal goes out, so its return through endedBySignal() has
    // no effect.
    if (end(Failed))
        m_hooks.emitFailed(code, message);
}

void TaskRun::endedBySignal(State state)
{
    end(state);
}

bool TaskRun::end(State state)
{
    if (m_state != Running)
        return false;
    stopTimeoutTimer();
    m_endMs = m_clock.elapsed();
    m_state = state;
    // Deferred deletion keeps the owner alive for the signal emitted right after this returns.
    if (m_autoDelete)
        m_owner->deleteLater();
    return true;
}

} // namespace kivcommon
