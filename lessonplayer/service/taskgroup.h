#pragma once

#include "corvane_sdk_export.h"
#include "task.h"

#include <QList>
#include <QPointer>

// A task that runs its sub-tasks one after another, higher priority first (equal ones in the
// order appended), and finishes once all have finished. A failed sub-task fails the group,
// unless continueOnFailure is set; the failure, terminate() and the group's own time-out stop
// the running sub-task and drop the waiting ones. Appending does not change a sub-task's
// parent. GUI thread.
class CORVANE_SDK_EXPORT TaskGroup : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(TaskGroup)

public:
    TaskGroup(int id, bool autoDelete, int timeoutMs, QObject *parent = nullptr);
    ~TaskGroup() override;

    // A sub-task the group already holds is not appended again.
    void append(Task *task);
    bool continueOnFailure() const { return m_continueOnFailure; }
    void setContinueOnFailure(bool on) { m_continueOnFailure = on; }

    QString statusMessage() const override;
    qint64 evaluateTotalMSecs() const override;

signals:
    void subTaskAboutToStart(Task *task);
    void goon();

protected:
    void startImpl() override;
    void terminateImpl() override;
    void onTimeout() override;

private slots:
    void startNextTask();
    void onTaskFinished();
    void onTaskFailed(int code, const QString &message);

private:
    // The address of a sub-task being destroyed.
    void onTaskDestroyed(Task *task);
    void removeTask(Task *task);
    // Disconnects the running sub-task (terminated when it still runs) and the waiting ones.
    void stopSubTasks();

    QList<Task *> m_waiting;
    QPointer<Task> m_running;
    bool m_continueOnFailure = false;
    bool m_terminating = false;
    qint64 m_accumulated = 0;
};

Q_DECLARE_METATYPE(Task *)
