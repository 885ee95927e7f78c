#pragma once

#include "taskrun.h"

#include <QObject>
#include <QString>

namespace kivcommon {
template<typename> struct TaskBinding;
}

namespace kivqbase {

// An asynchronous job of the player library. start() only schedules the work (startImpl);
// each run ends with exactly one finished() or failed(code, message): 1 "Cancelled." after
// terminate(), 4 "Timeout" when the single-shot time-out fires. With auto-delete the task
// deletes itself later once it has ended. GUI thread.
class Task : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Task)

public:
    enum State { Idle = 0, Running = 1, Failed = 2, Finished = 3 };

    Task(int id, bool autoDelete, int timeoutMs, QObject *parent = nullptr);

    int id() const { return m_id; }
    bool autoDelete() const { return m_run.autoDelete(); }
    State state() const { return State(m_run.state()); }
    bool isRunning() const { return m_run.isRunning(); }

    virtual QString statusMessage() const;
    virtual qint64 elapsedMSecs() const;
    virtual qint64 evaluateTotalMSecs() const;

public slots:
    void start();
    void terminate();

signals:
    void aboutToStart();
    void finished();
    void failed(int code, const QString &message);

protected:
    virtual void startImpl() = 0;
    virtual void terminateImpl();
    virtual void onTimeout();

    // The one way for a subclass to end its run; a second call in the same run does nothing.
    void finish();
    void fail(int code, const QString &message);

private:
    template<typename> friend struct kivcommon::TaskBinding;

    int m_id;
    kivcommon::TaskRun m_run;
};

} // namespace kivqbase
