#include "taskmanager.h"

TaskManager::TaskManager(QObject *parent)
    : TaskManager(1, parent)
{
}

TaskManager::TaskManager(int limit, QObject *parent)
    : QObject(parent)
    , m_queue(this, limit)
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

Task *TaskManager::taskById(int id) const
{
    return m_queue.find(id);
}

void TaskManager::terminateTask(int id)
{
    m_queue.terminate(id);
}

void TaskManager::terminateTasks()
{
    m_queue.terminateAll();
}

int TaskManager::count() const
{
    return m_queue.count();
}
