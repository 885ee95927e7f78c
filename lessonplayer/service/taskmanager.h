#pragma once

#include "corvane_sdk_export.h"
#include "task.h"
#include "taskqueue.h"

// Runs at most `limit` tasks at once (a limit of 0 or less starts no waiting task); the
// others wait in the order they were added. The manager does not own its tasks. GUI thread.
class CORVANE_SDK_EXPORT TaskManager : public QObject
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
    Task *taskById(int id) const;
    // Terminates the task with the id (a waiting one is dropped without a signal).
    void terminateTask(int id);
    void terminateTasks();
    // Waiting and running tasks.
    int count() const;

private:
    kivcommon::TaskQueue<Task> m_queue;
};
