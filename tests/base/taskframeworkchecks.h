/*
 * Drives tasks and their managers by hand and checks which states, signals and start counts
 * follow. ProbeTask swaps the real work for counters, so a task stays running until a check ends
 * it or its time-out fires. Ends has to exist before the step under test, because it counts
 * finished and failed together from then on, and a second end signal shows as a count above one.
 * States are compared as integers: 1 while running, 2 after a failure, cancel or time-out, 3 after
 * finishing. The manager checks read the same counters to tell started tasks from waiting ones.
 */
#pragma once

// The behaviour both task frameworks share, written once over the task and manager classes;
// each framework's test runs it with its own texts and limit rule.
#include "taskrun.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace taskchecks {

// A task whose work is driven by the test.
template<typename TaskT> class ProbeTask : public TaskT
{
public:
    ProbeTask(int id, bool autoDelete, int timeoutMs)
        : TaskT(id, autoDelete, timeoutMs)
    {
    }

    int starts = 0;
    int terminates = 0;
    int timeouts = 0;
    // Lets the time-out hook finish the task itself; the task must then end as finished, with no
    // time-out failure after it.
    bool finishInTimeout = false;

    void succeed() { this->finish(); }
    void failWith(int code) { this->fail(code, QStringLiteral("failure")); }

protected:
    void startImpl() override { ++starts; }
    void terminateImpl() override { ++terminates; }
    void onTimeout() override
    {
        ++timeouts;
        if (finishInTimeout)
            this->finish();
    }
};

// What may differ between the frameworks: the message of a cancelled task, and whether a manager
// made with limit 0 still runs one task.
struct Texts
{
    QString cancelled;
    bool lowLimitRaisedToOne;
};

// Counts every terminal signal of a task.
template<typename TaskT> struct Ends
{
    // The spies connect here, so signals emitted earlier are not counted.
    explicit Ends(TaskT *task)
        : finished(task, &TaskT::finished)
        , failed(task, &TaskT::failed)
    {
    }
    int count() const { return finished.count() + failed.count(); }
    QSignalSpy finished;
    QSignalSpy failed;
};

template<typename TaskT> void endsOnceWithEachOutcome(const Texts &texts)
{
    using Probe = ProbeTask<TaskT>;
    struct Case
    {
        const char *name;
        int timeoutMs;
        std::function<void(Probe &)> drive;
        int state;
        // -1 where no failure is expected. That skips the look at the failed signal's arguments,
        // since first() needs a recorded signal.
        int code;
        QString message;
    };
    // Several cases end the task twice or more, and the later calls must change nothing: after
    // "finish", failWith(9) leaves state 3 and one signal. "emitted directly" bypasses finish(),
    // yet the state must still become 3.
    const QList<Case> cases = {
        { "finish",
          0,
          [](Probe &t) {
              t.succeed();
              t.succeed();
              t.failWith(9);
          },
          3,
          -1,
          {} },
        { "fail", 0,
          [](Probe &t) {
              t.failWith(7);
              t.succeed();
          },
          2, 7, "failure" },
        { "terminate", 0,
          [](Probe &t) {
              t.terminate();
              t.terminate();
          },
          2, kivcommon::TaskRun::Cancelled, texts.cancelled },
        { "time-out", 50, [](Probe &t) { QSignalSpy(&t, &TaskT::failed).wait(5000); }, 2,
          kivcommon::TaskRun::TimedOut, "Timeout" },
        { "finished in time-out hook",
          50,
          [](Probe &t) {
              t.finishInTimeout = true;
              QSignalSpy(&t, &TaskT::finished).wait(5000);
          },
          3,
          -1,
          {} },
        { "emitted directly", 0, [](Probe &t) { emit t.finished(); }, 3, -1, {} },
    };
    for (const Case &c : cases) {
        Probe task(1, false, c.timeoutMs);
        Ends<TaskT> ends(&task);
        QSignalSpy aboutToStart(&task, &TaskT::aboutToStart);
        task.start();
        task.start(); // no effect while running
        QCOMPARE(task.starts, 1);
        QCOMPARE(aboutToStart.count(), 1);
        QCOMPARE(int(task.state()), 1);
        c.drive(task);
        QVERIFY2(ends.count() == 1, c.name);
        QVERIFY2(int(task.state()) == c.state, c.name);
        if (c.code >= 0) {
            QCOMPARE(ends.failed.first().at(0).toInt(), c.code);
            QCOMPARE(ends.failed.first().at(1).toString(), c.message);
        }
        // A stopped timer stays quiet: one still running, started before this one with no
        // longer an interval, would fire first.
        QTimer later;
        later.setSingleShot(true);
        QSignalSpy fired(&later, &QTimer::timeout);
        // A time-out of 50 waits 100 ms, long enough for a second time-out to show. Without a
        // time-out the interval is 0 and fires on the next turn of the event loop.
        later.start(2 * c.timeoutMs);
        QVERIFY(fired.wait(5000));
        QVERIFY2(ends.count() == 1, c.name);
        QVERIFY(task.elapsedMSecs() >= 0);
    }
}

template<typename TaskT> void restartsAndDeletesItself()
{
    // On the heap, because autoDelete is true and the task deletes itself once it has ended.
    auto *task = new ProbeTask<TaskT>(3, true, 0);
    QPointer<QObject> guard(task);
    task->start();
    task->terminate(); // idle tasks ignore it, running ones end
    // Reading the state here relies on the deletion not happening inside terminate(). QTRY_VERIFY
    // then runs the event loop until the task is gone.
    QCOMPARE(int(task->state()), 2);
    QTRY_VERIFY(guard.isNull());

    // On the stack, so autoDelete must be false. A terminate() before the first start must not
    // reach terminateImpl(), and a finished task can be started again.
    ProbeTask<TaskT> again(4, false, 0);
    again.terminate();
    QCOMPARE(again.terminates, 0);
    again.start();
    again.succeed();
    again.start();
    QCOMPARE(again.starts, 2);
    QCOMPARE(int(again.state()), 1);
}

// Lookup and Terminate are callables taking the manager and a task id, so this check need not know
// the managers' own method names. Lookup gives null for an id that is not held.
template<typename TaskT, typename ManagerT, typename Lookup, typename Terminate>
void managerRunsWithinLimit(const Texts &texts, Lookup lookup, Terminate terminate)
{
    using Probe = ProbeTask<TaskT>;
    // With a limit of 2 and ids 1 to 4 added in order, 1 and 2 start while 3 and 4 wait.
    ManagerT manager(2);
    QList<Probe *> tasks;
    for (int id = 1; id <= 4; ++id) {
        tasks.append(new Probe(id, false, 0));
        manager.addTask(tasks.last());
    }
    manager.addTask(tasks.first()); // already held
    QCOMPARE(tasks[0]->starts + tasks[1]->starts, 2);
    QCOMPARE(tasks[2]->starts + tasks[3]->starts, 0);
    QCOMPARE(lookup(manager, 3), tasks[2]);
    QCOMPARE(lookup(manager, 99), static_cast<TaskT *>(nullptr));

    tasks[0]->succeed(); // a freed place starts the next waiting task
    QCOMPARE(tasks[2]->starts, 1);
    QCOMPARE(lookup(manager, 1), static_cast<TaskT *>(nullptr));

    Ends<TaskT> waitingEnds(tasks[3]);
    terminate(manager, 4); // waiting: dropped without a signal
    QCOMPARE(waitingEnds.count(), 0);
    QCOMPARE(tasks[3]->starts, 0);

    // Task 2 is running, so unlike the waiting task 4 it must report its end, as one failure with
    // the cancel message.
    Ends<TaskT> runningEnds(tasks[1]);
    terminate(manager, 2);
    QCOMPARE(runningEnds.failed.count(), 1);
    QCOMPARE(runningEnds.failed.first().at(1).toString(), texts.cancelled);

    auto *now = new Probe(5, false, 0);
    manager.addTask(now, true); // at once, whatever the limit
    QCOMPARE(now->starts, 1);
    delete now; // a destroyed task leaves its list
    QCOMPARE(lookup(manager, 5), static_cast<TaskT *>(nullptr));
    // Made with autoDelete false, so the test frees them. Task 3 is still running and must leave
    // the manager's list as it is destroyed.
    qDeleteAll(tasks);

    ManagerT low(0);
    Probe waiting(6, false, 0);
    low.addTask(&waiting);
    QCOMPARE(waiting.starts, texts.lowLimitRaisedToOne ? 1 : 0);
}

template<typename TaskT, typename ManagerT> void terminateTasksEndsEveryTask()
{
    using Probe = ProbeTask<TaskT>;
    QPointer<QObject> autoDeleted;
    // Declared outside the manager's scope so that both outlive it and can be inspected
    // afterwards.
    Probe running(1, false, 0);
    Probe waiting(2, false, 0);
    {
        ManagerT manager(1);
        manager.addTask(&running);
        manager.addTask(&waiting);
        // Waits behind the running task, as the limit is 1. It must be deleted even though it
        // never started.
        auto *doomed = new Probe(3, true, 0);
        autoDeleted = doomed;
        manager.addTask(doomed);
    } // the destructor terminates them
    QCOMPARE(int(running.state()), 2);
    // Ending the running task frees a place, but a manager being destroyed must not give it to a
    // waiting task.
    QCOMPARE(waiting.starts, 0);
    QTRY_VERIFY(autoDeleted.isNull());
}

} // namespace taskchecks
