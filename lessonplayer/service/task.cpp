/*
 * Builds a task's run with the binding's hooks, then hands that run back to the binding for the
 * terminal signals.
 */
#include "task.h"

#include "taskbinding.h"

// The player library's task says "Cancelled.".
Task::Task(int id, bool autoDelete, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_run(this, autoDelete, timeoutMs,
            kivcommon::TaskBinding<Task>::hooks(this, QT_TR_NOOP("Canceled.")))
{
    kivcommon::TaskBinding<Task>::watchTerminalSignals(this, m_run);
}

#include "taskclass_impl.h"
