#include "taskmanager.h"

// Unlike the player library's manager: the limit is kept as given, the lookup is
// taskById(), terminateTask() answers nothing, and count() is exported.
TaskManager::TaskManager(int limit, QObject *parent)
    : QObject(parent)
    , m_queue(this, limit)
{
}

Task *TaskManager::taskById(int id) const
{
    return m_queue.find(id);
}

void TaskManager::terminateTask(int id)
{
    m_queue.terminate(id);
}

int TaskManager::count() const
{
    return m_queue.count();
}

#include "taskmanagerclass_impl.h"
