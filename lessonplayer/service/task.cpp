#include "task.h"

#include "taskbinding.h"

Task::Task(int id, bool autoDelete, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_run(this, autoDelete, timeoutMs,
            kivcommon::TaskBinding<Task>::hooks(this, QT_TR_NOOP("Canceled.")))
{
    kivcommon::TaskBinding<Task>::watchTerminalSignals(this, m_run);
}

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
