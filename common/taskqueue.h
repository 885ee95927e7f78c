#pragma once

#include <QList>
#include <QObject>

namespace kivcommon {

// The queue under both task managers: a waiting list and a running list, at most `limit`
// running tasks (a limit of 0 or less starts no waiting task). TaskT is a task class with
// id(), autoDelete(), start(), terminate() and the signals finished() and failed(int, QString).
template<typename TaskT> class TaskQueue
{
    Q_DISABLE_COPY(TaskQueue)

public:
    TaskQueue(QObject *owner, int limit)
        : m_owner(owner)
        , m_limit(limit)
    {
    }

    int count() const { return m_waiting.size() + m_running.size(); }

    void add(TaskT *task, bool startNow)
    {
        if (!task || m_waiting.contains(task) || m_running.contains(task))
            return;
        QObject::connect(task, &TaskT::finished, m_owner, [this, task] { remove(task); });
        QObject::connect(task, &TaskT::failed, m_owner, [this, task] { remove(task); });
        QObject::connect(task, &QObject::destroyed, m_owner, [this, task] { remove(task); });
        if (startNow) {
            m_running.append(task);
            task->start();
        } else {
            m_waiting.append(task);
            startWaiting();
        }
    }

    TaskT *find(int id) const
    {
        for (const QList<TaskT *> *list : { &m_running, &m_waiting }) {
            for (TaskT *task : *list) {
                if (task->id() == id)
                    return task;
            }
        }
        return nullptr;
    }

    bool terminate(int id)
    {
        TaskT *task = find(id);
        if (!task)
            return false;
        drop(task);
        return true;
    }

    void terminateAll()
    {
        m_terminating = true;
        while (!m_waiting.isEmpty() || !m_running.isEmpty())
            drop(m_waiting.isEmpty() ? m_running.first() : m_waiting.first());
        m_terminating = false;
    }

private:
    void drop(TaskT *task)
    {
        QObject::disconnect(task, nullptr, m_owner, nullptr);
        m_waiting.removeOne(task);
        m_running.removeOne(task);
        const bool autoDelete = task->autoDelete();
        task->terminate(); // only a running task ends with a signal
        if (autoDelete)
            task->deleteLater();
        startWaiting();
    }

    void remove(TaskT *task)
    {
        QObject::disconnect(task, nullptr, m_owner, nullptr);
        m_waiting.removeOne(task);
        m_running.removeOne(task);
        startWaiting();
    }

    void startWaiting()
    {
        // Re-checked on every round: a task may end, and leave the lists, inside start().
        while (!m_terminating && m_running.size() < m_limit && !m_waiting.isEmpty()) {
            TaskT *task = m_waiting.takeFirst();
            m_running.append(task);
            task->start();
        }
    }

    QObject *m_owner;
    int m_limit;
    bool m_terminating = false;
    QList<TaskT *> m_waiting;
    QList<TaskT *> m_running;
};

} // namespace kivcommon
