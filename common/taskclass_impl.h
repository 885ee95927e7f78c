// The members of a library's `Task` that both task frameworks define alike, included by each
// library's task.cpp inside that library's namespace (the class-lesson library's at global
// scope), after its task header and taskbinding.h; hence no include guard. Each library
// defines the constructor itself, with its own text for a cancelled run.

QString Task::statusMessage() const
{
    return QString();
}

qint64 Task::elapsedMSecs() const
{
    return m_run.elapsedMSecs();
}

qint64 Task::evaluateTotalMSecs() const
{
    return 0;
}

void Task::start()
{
    m_run.start();
}

void Task::terminate()
{
    m_run.terminate();
}

void Task::terminateImpl() { }

void Task::onTimeout() { }

void Task::finish()
{
    m_run.finish();
}

void Task::fail(int code, const QString &message)
{
    m_run.fail(code, message);
}
