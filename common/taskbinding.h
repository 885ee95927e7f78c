#pragma once

#include "taskrun.h"

#include <QCoreApplication>

namespace kivcommon {

// Binds a task class of either framework to its TaskRun: its hooks, its signals and its
// texts, translated in the task class's own context. The task class befriends this.
template<typename TaskT> struct TaskBinding
{
    static TaskRun::Hooks hooks(TaskT *task, const char *cancelledText)
    {
        const char *context = TaskT::staticMetaObject.className();
        return { [task] { emit task->aboutToStart(); },
                 [task] { task->startImpl(); },
                 [task] { task->terminateImpl(); },
                 [task] { task->onTimeout(); },
                 [task] { emit task->finished(); },
                 [task](int code, const QString &message) { emit task->failed(code, message); },
                 [context, cancelledText] {
                     return QCoreApplication::translate(context, cancelledText);
                 },
                 [context] { return QCoreApplication::translate(context, "Timeout"); } };
    }

    // A subclass that emits a terminal signal itself ends the run the same way. The run reacts
    // at emission in both frameworks: directly, as the class-lesson library's automatic
    // connection would on the one GUI thread.
    static void watchTerminalSignals(TaskT *task, TaskRun &run)
    {
        QObject::connect(
            task, &TaskT::finished, task, [&run] { run.endedBySignal(TaskRun::Finished); },
            Qt::DirectConnection);
        QObject::connect(
            task, &TaskT::failed, task, [&run] { run.endedBySignal(TaskRun::Failed); },
            Qt::DirectConnection);
    }
};

} // namespace kivcommon
