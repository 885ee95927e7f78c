/*
 * Forwards lookup and termination by id to the queue, which is built with room for at least one
 * task.
 */
#include "taskmanager.h"

namespace kivqbase {

TaskManager::TaskManager(int limit, QObject *parent)
    : QObject(parent)
    , m_queue(this, qMax(1, limit))
{
}

Task *TaskManager::task(int id) const
{
    return m_queue.find(id);
}

bool TaskManager::terminateTask(int id)
{
    return m_queue.terminate(id);
}

#include "taskmanagerclass_impl.h"

} // namespace kivqbase
