// The task group: the order its sub-tasks run in, its estimate, and that it ends once, with
// nothing of its sub-tasks running on after a failure, a terminate or its time-out.
#include "taskgroup.h"
#include "taskmanager.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Ends on a later turn as told: finished, failed with (code, message), or never.
class StepTask : public Task
{
public:
    // Hang keeps a task running until a test deletes or stops it, which gives a fixed point to act
    // on in mid-run.
    enum Outcome { Finish, Fail, Hang };

    // The log is held as a bare pointer and shared by all steps of a test, so it is declared
    // before them and outlives them.
    StepTask(const QString &name, int priority, QStringList *log, Outcome outcome = Finish,
             bool autoDelete = false)
        : Task(0, autoDelete, 0)
        , m_name(name)
        , m_log(log)
        , m_outcome(outcome)
    {
        setPriority(priority);
    }

    QString name() const { return m_name; }
    // A flat 1000 per step turns a group's estimate into a count: 3000 means that three sub-tasks
    // are counted.
    qint64 evaluateTotalMSecs() const override { return 1000; }
    bool terminated = false;

protected:
    // The name is logged at the start, not at the end, so a step that hangs or fails is listed
    // too.
    void startImpl() override
    {
        *m_log << m_name;
        if (m_outcome == Hang)
            return;
        // The end comes from the event loop, never from within start(), so a test can look at the
        // group while its first step is running. With this as the context, the timer's call is
        // dropped if the task is deleted first.
        QTimer::singleShot(0, this, [this] {
            if (m_outcome == Finish)
                finish();
            else
                fail(7, m_name + " broke");
        });
    }
    // Only notes the call: it neither finishes nor fails the task, so the Failed state checked
    // later is not set here.
    void terminateImpl() override { terminated = true; }

private:
    QString m_name;
    QStringList *m_log;
    Outcome m_outcome;
};

} // namespace

class TaskGroupTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyGroupFinishesAtOnce()
    {
        TaskGroup group(1, false, 0);
        // Attached before start(), because an empty group emits finished inside that call; no
        // event loop runs before the count is checked.
        QSignalSpy finished(&group, &Task::finished);
        group.start();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(group.state(), Task::Finished);
    }

    void runsByPriorityThenAppendOrder()
    {
        QStringList started;
        // Higher priority goes first, and b and c tie at 3. Appended as a, b, c, d, they have to
        // run as b, c, d, a.
        StepTask a("a", 1, &started), b("b", 3, &started), c("c", 3, &started), d("d", 2, &started);
        TaskGroup group(1, false, 0);
        QStringList announced;
        // The cast holds because each sub-task appended to this group is a StepTask.
        connect(&group, &TaskGroup::subTaskAboutToStart,
                [&](Task *task) { announced << static_cast<StepTask *>(task)->name(); });
        for (StepTask *task : { &a, &b, &c, &d })
            group.append(task);
        group.append(&b); // held already
        QSignalSpy finished(&group, &Task::finished);
        group.start();
        QVERIFY(finished.wait(2000));
        QCOMPARE(started, QStringList({ "b", "c", "d", "a" }));
        QCOMPARE(announced, started);
        // Four steps of 1000, after they have all finished: ended sub-tasks stay in the estimate,
        // and the second append of b adds nothing.
        QCOMPARE(group.evaluateTotalMSecs(), 4000);
        // Listens 50 ms longer for a second finished; a false return means that none came.
        QVERIFY(!finished.wait(50));
        QCOMPARE(finished.count(), 1);
    }

    void failureOfASubTask_data()
    {
        QTest::addColumn<bool>("continueOnFailure");
        QTest::newRow("stops") << false;
        QTest::newRow("goes on") << true;
    }
    void failureOfASubTask()
    {
        QFETCH(bool, continueOnFailure);
        QStringList started;
        // The failing step sits in the middle, so one step before it and one after it show what a
        // failure does to the rest.
        StepTask first("first", 3, &started), second("second", 2, &started, StepTask::Fail),
            third("third", 1, &started);
        TaskGroup group(1, false, 0);
        group.setContinueOnFailure(continueOnFailure);
        for (StepTask *task : { &first, &second, &third })
            group.append(task);
        QSignalSpy failed(&group, &Task::failed);
        QSignalSpy finished(&group, &Task::finished);
        group.start();
        // Takes either ending, so a wrong one does not have to run into the time-out; the branches
        // below tell which it was.
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() + finished.count() == 1, 2000);
        QVERIFY(!QSignalSpy(&group, &Task::failed).wait(50));
        if (continueOnFailure) {
            QCOMPARE(started, QStringList({ "first", "second", "third" }));
            QCOMPARE(finished.count(), 1);
        } else {
            QCOMPARE(started, QStringList({ "first", "second" }));
            QCOMPARE(failed.count(), 1);
            // The group fails with the code and message of its sub-task, not with ones of its own.
            QCOMPARE(failed.first().at(0).toInt(), 7);
            QCOMPARE(failed.first().at(1).toString(), QString("second broke"));
            QCOMPARE(third.state(), Task::Idle);
        }
        // A group that stopped counts the two steps that ran, 2000; the third, still idle, has
        // dropped out. A group that went on counts all three, the failed one included.
        QCOMPARE(group.evaluateTotalMSecs(), continueOnFailure ? 3000 : 2000);
    }

    void waitingSubTaskDeletedIsDropped()
    {
        QStringList started;
        StepTask first("first", 3, &started);
        // On the heap, so it can be deleted while the group still holds it.
        auto *gone = new StepTask("gone", 2, &started);
        StepTask last("last", 1, &started);
        TaskGroup group(1, false, 0);
        for (StepTask *task : { &first, gone, &last })
            group.append(task);
        QCOMPARE(group.evaluateTotalMSecs(), 3000);
        delete gone;
        // The deletion alone takes 1000 off, before the group has even started.
        QCOMPARE(group.evaluateTotalMSecs(), 2000);
        QSignalSpy finished(&group, &Task::finished);
        group.start();
        QVERIFY(finished.wait(2000));
        QCOMPARE(started, QStringList({ "first", "last" }));
    }

    // Deleted while it runs, a sub-task counts for nothing; the group goes on with the next.
    void runningSubTaskDeletedIsDropped()
    {
        QStringList started;
        auto *gone = new StepTask("gone", 2, &started, StepTask::Hang);
        // Hangs too, so the group is still running when the last check asks.
        StepTask last("last", 1, &started, StepTask::Hang);
        TaskGroup group(1, false, 0);
        group.append(gone);
        group.append(&last);
        group.start();
        // The first sub-task starts within start() itself; no event loop has run yet.
        QCOMPARE(started, QStringList({ "gone" }));
        delete gone;
        // Unlike a finished sub-task, a deleted one leaves the estimate, so only the 1000 of
        // "last" remains.
        QCOMPARE(group.evaluateTotalMSecs(), 1000);
        // The next sub-task may start on a later turn of the event loop, so this check keeps the
        // loop running while it waits.
        QTRY_COMPARE_WITH_TIMEOUT(started, QStringList({ "gone", "last" }), 2000);
        QCOMPARE(group.evaluateTotalMSecs(), 1000);
        QVERIFY(group.isRunning());
    }

    void stoppingTheGroupStopsItsSubTasks_data()
    {
        QTest::addColumn<bool>("byTimeout");
        QTest::newRow("terminate") << false;
        QTest::newRow("time-out") << true;
    }
    void stoppingTheGroupStopsItsSubTasks()
    {
        QFETCH(bool, byTimeout);
        QStringList started;
        auto *running = new StepTask("running", 2, &started, StepTask::Hang);
        StepTask waiting("waiting", 1, &started);
        QPointer<StepTask> watched(running);
        // The terminate row passes 0, as its group must still be running when terminate() is
        // called.
        TaskGroup group(1, false, byTimeout ? 100 : 0);
        group.append(running);
        group.append(&waiting);
        QSignalSpy failed(&group, &Task::failed);
        group.start();
        QCOMPARE(started, QStringList({ "running" }));
        if (byTimeout)
            QVERIFY(failed.wait(2000));
        else
            group.terminate();
        // For terminate() nothing has been waited for, so failed must have been emitted inside the
        // call.
        QCOMPARE(failed.count(), 1);
        // The code tells the two endings apart: 4 for the time-out, 1 for terminate().
        QCOMPARE(failed.first().at(0).toInt(), byTimeout ? 4 : 1);
        QVERIFY(running->terminated);
        QCOMPARE(running->state(), Task::Failed);
        // The stopped sub-task's end reaches the group no more; the waiting one never starts.
        delete running;
        QVERIFY(!QSignalSpy(&group, &Task::failed).wait(100));
        QCOMPARE(started, QStringList({ "running" }));
        QCOMPARE(waiting.state(), Task::Idle);
        QCOMPARE(failed.count(), 1);
    }

    void waitingAutoDeleteSubTasksGoWithTheGroup()
    {
        QStringList started;
        // The last argument turns on auto-delete. The QPointer becomes null once the task is
        // destroyed, which is how the test sees it go.
        QPointer<StepTask> owned(new StepTask("owned", 1, &started, StepTask::Finish, true));
        StepTask kept("kept", 1, &started);
        {
            // The inner scope ends the group, which was never started, before the checks.
            TaskGroup group(1, false, 0);
            group.append(owned);
            group.append(&kept);
        }
        QVERIFY(!owned);
        // A task without auto-delete stays with its owner; this one is on the stack, so a group
        // that deleted it would destroy it twice.
        QCOMPARE(kept.state(), Task::Idle);
    }

    void managerCountsWaitingAndRunning()
    {
        QStringList started;
        StepTask a("a", 0, &started, StepTask::Hang), b("b", 0, &started), c("c", 0, &started);
        // Made with 1, the manager runs one task at a time. The first one hangs and keeps its
        // place, so b and c wait but are still counted.
        TaskManager manager(1, nullptr);
        for (StepTask *task : { &a, &b, &c })
            manager.addTask(task);
        QCOMPARE(manager.count(), 3);
        QCOMPARE(started, QStringList({ "a" }));
    }
};

// The steps need an event loop for their timers but no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TaskGroupTest)
#include "tst_taskgroup.moc"
