// The members of a library's `TaskManager` that both task frameworks define alike, included
// by each library's taskmanager.cpp inside that library's namespace (the class-lesson
// library's at global scope), after its task manager header; hence no include guard. Each
// library defines the rest itself, where the two differ.

TaskManager::TaskManager(QObject *parent)
    : TaskManager(1, parent)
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

void TaskManager::terminateTasks()
{
    m_queue.terminateAll();
}
