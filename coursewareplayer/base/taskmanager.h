#pragma once

#include "task.h"
#include "taskqueue.h"

namespace kivqbase {

// Runs at most `limit` tasks at once (a limit below 1 counts as 1); the others wait in the
// order they were added. The manager does not own its tasks. GUI thread.
class TaskManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TaskManager)

public:
    explicit TaskManager(QObject *parent = nullptr);
    TaskManager(int limit, QObject *parent = nullptr);
    ~TaskManager() override;

    // startNow runs the task at once, whatever the limit.
    void addTask(Task *task, bool startNow = false);
    // Among the running tasks first, then the waiting ones; null when none has the id.
    Task *task(int id) const;
    // Terminates the task with the id (a waiting one is dropped without a signal); false
    // when there is none.
    bool terminateTask(int id);
    void terminateTasks();
    int count() const { return m_queue.count(); }

private:
    kivcommon::TaskQueue<Task> m_queue;
};

} // namespace kivqbase
