#pragma once

#include "corvane_sdk_export.h"
#include "taskrun.h"

#include <QObject>
#include <QString>

namespace kivcommon {
template<typename> struct TaskBinding;
}

// An asynchronous job of the class-lesson library. start() only schedules the work
// (startImpl); each run ends with exactly one finished() or failed(code, message): 1
// "Canceled." after terminate(), 4 "Timeout" when the single-shot time-out fires. With
// auto-delete the task deletes itself later once it has ended. GUI thread.
class CORVANE_SDK_EXPORT Task : public QObject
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
    // Orders the sub-tasks of a task group; the framework never changes it.
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    // The time-out timer's interval, -1 without one.
    int timeout() const { return m_run.timeout(); }
    void startTimeoutTimer(int ms) { m_run.startTimeoutTimer(ms); }
    void stopTimeoutTimer() { m_run.stopTimeoutTimer(); }

public slots:
    void start();
    void terminate();
    virtual QString statusMessage() const;
    virtual qint64 elapsedMSecs() const;
    virtual qint64 evaluateTotalMSecs() const;

signals:
    void aboutToStart();
    void finished();
    void failed(int code, const QString &message);

protected slots:
    virtual void startImpl() = 0;
    virtual void terminateImpl();
    virtual void onTimeout();

protected:
    // The one way for a subclass to end its run; a second call in the same run does nothing.
    void finish();
    void fail(int code, const QString &message);

private:
    template<typename> friend struct kivcommon::TaskBinding;

    int m_id;
    int m_priority = 0;
    kivcommon::TaskRun m_run;
};
