#include "taskmanager.h"

namespace kivqbase {

TaskManager::TaskManager(QObject *parent)
    : TaskManager(1, parent)
{
}

TaskManager::TaskManager(int limit, QObject *parent)
    : QObject(parent)
    , m_queue(this, qMax(1, limit))
{
}

TaskManager::~TaskManager()
{
    terminateTasks();
}

void TaskManager::addTask(Task *task, bool startNow)
{
    m_queue.add(task, startNow);
}

Task *TaskManager::task(int id) const
{
    return m_queue.find(id);
}

bool TaskManager::terminateTask(int id)
{
    return m_queue.terminate(id);
}

void TaskManager::terminateTasks()
{
    m_queue.terminateAll();
}

} // namespace kivqbase
