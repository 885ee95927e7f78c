/*
 * Chains sub-tasks through the event loop. startNextTask moves the head of m_waiting into
 * m_running and starts it; once that one has finished, its handler lets go of it and emits goon,
 * whose queued connection leads back to startNextTask until nothing waits and the group finishes.
 * A failure without continueOnFailure, terminate() and the time-out go through stopSubTasks
 * instead.
 */
#include "taskgroup.h"

TaskGroup::TaskGroup(int id, bool autoDelete, int timeoutMs, QObject *parent)
    : Task(id, autoDelete, timeoutMs, parent)
{
    qRegisterMetaType<Task *>();
    // Queued, so the next sub-task starts only after the handlers of the ended one have returned.
    // Surplus requests are harmless, as startNextTask returns while one is running.
    connect(this, &TaskGroup::goon, this, &TaskGroup::startNextTask, Qt::QueuedConnection);
}

TaskGroup::~TaskGroup()
{
    m_terminating = true;
    // Emptied before the deletes, so nothing reached from them finds a half-deleted list. Waiting
    // auto-delete tasks never ran and so could not delete themselves.
    const QList<Task *> waiting = std::exchange(m_waiting, {});
    for (Task *task : waiting) {
        disconnect(task, nullptr, this, nullptr);
        if (task->autoDelete())
            delete task;
    }
    if (m_running)
        disconnect(m_running, nullptr, this, nullptr);
}

void TaskGroup::append(Task *task)
{
    if (!task || task == m_running || m_waiting.contains(task))
        return;
    auto place = m_waiting.begin();
    // Passing equal priorities keeps the order appended: a new 3 joining 5, 3, 1 goes in before
    // the 1.
    while (place != m_waiting.end() && (*place)->priority() >= task->priority())
        ++place;
    m_waiting.insert(place, task);
    connect(task, &Task::finished, this, &TaskGroup::onTaskFinished);
    connect(task, &Task::failed, this, &TaskGroup::onTaskFailed);
    // Mid-destruction the object is no Task any more: keep the address it was appended as.
    connect(task, &QObject::destroyed, this, [this, task] { onTaskDestroyed(task); });
}

QString TaskGroup::statusMessage() const
{
    return m_running ? m_running->statusMessage() : QString();
}

qint64 TaskGroup::evaluateTotalMSecs() const
{
    // Ended, waiting and running estimates add up: 200 ended, 300 waiting and 400 running give
    // 900.
    qint64 total = m_accumulated;
    for (const Task *task : m_waiting)
        total += task->evaluateTotalMSecs();
    return total + (m_running ? m_running->evaluateTotalMSecs() : 0);
}

void TaskGroup::startImpl()
{
    startNextTask();
}

void TaskGroup::startNextTask()
{
    // A request to go on can arrive after the group has ended.
    if (!isRunning() || m_running)
        return;
    if (m_waiting.isEmpty()) {
        finish();
        return;
    }
    m_running = m_waiting.takeFirst();
    emit subTaskAboutToStart(m_running);
    // A slot of the signal above may have deleted the sub-task or stopped the group; either way
    // the pointer is null now.
    if (m_running)
        m_running->start();
}

void TaskGroup::onTaskFinished()
{
    auto *task = qobject_cast<Task *>(sender());
    if (!task)
        return;
    const qint64 estimate = task->evaluateTotalMSecs();
    removeTask(task);
    m_accumulated += estimate;
}

void TaskGroup::onTaskFailed(int code, const QString &message)
{
    auto *task = qobject_cast<Task *>(sender());
    if (!task)
        return;
    const qint64 estimate = task->evaluateTotalMSecs();
    if (m_continueOnFailure) {
        removeTask(task);
        m_accumulated += estimate;
        return;
    }
    // The failed sub-task has already ended, so it is let go first; otherwise stopSubTasks would
    // terminate it.
    disconnect(task, nullptr, this, nullptr);
    if (task == m_running)
        m_running = nullptr;
    m_waiting.removeAll(task);
    stopSubTasks();
    m_accumulated += estimate;
    fail(code, message);
}

void TaskGroup::onTaskDestroyed(Task *task)
{
    // Only compared, never used; the running one's pointer has cleared itself.
    m_waiting.removeAll(task);
    if (!m_terminating)
        emit goon();
}

void TaskGroup::removeTask(Task *task)
{
    disconnect(task, nullptr, this, nullptr);
    if (m_terminating)
        return;
    m_waiting.removeOne(task);
    if (task == m_running)
        m_running = nullptr;
    emit goon();
}

void TaskGroup::stopSubTasks()
{
    m_terminating = true;
    for (Task *task : std::exchange(m_waiting, {}))
        disconnect(task, nullptr, this, nullptr);
    if (Task *running = m_running) {
        m_running = nullptr;
        // Disconnected before terminate(), so the sub-task's own "Canceled." does not come back as
        // a failure of the group.
        disconnect(running, nullptr, this, nullptr);
        running->terminate();
    }
    m_terminating = false;
}

void TaskGroup::terminateImpl()
{
    stopSubTasks();
}

void TaskGroup::onTimeout()
{
    stopSubTasks();
}
