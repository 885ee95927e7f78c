/*
 * Runs the templated checks of the task framework against Task and TaskManager, then tests the
 * timeout timer directly through ProbeTask, whose counter records each timeout.
 */
#include "../base/taskframeworkchecks.h"
#include "taskmanager.h"

namespace {
const taskchecks::Texts kTexts { QStringLiteral("Canceled."), false };
}

class LessonTaskTest : public QObject
{
    Q_OBJECT

private slots:
    void endsOnceWithEachOutcome() { taskchecks::endsOnceWithEachOutcome<Task>(kTexts); }
    void restartsAndDeletesItself() { taskchecks::restartsAndDeletesItself<Task>(); }
    void managerRunsWithinLimit()
    {
        // The two lambdas give the check its lookup and terminate calls, so the template needs no
        // method names of the manager.
        taskchecks::managerRunsWithinLimit<Task, TaskManager>(
            kTexts, [](TaskManager &m, int id) { return m.taskById(id); },
            [](TaskManager &m, int id) { m.terminateTask(id); });
    }
    void terminateTasksEndsEveryTask()
    {
        taskchecks::terminateTasksEndsEveryTask<Task, TaskManager>();
    }
    void timeoutControls()
    {
        // A timeout of 0 reads back as -1 until a timer is started.
        taskchecks::ProbeTask<Task> none(1, false, 0);
        QCOMPARE(none.timeout(), -1);
        none.startTimeoutTimer(40);
        QCOMPARE(none.timeout(), 40);
        taskchecks::ProbeTask<Task> task(2, false, 1000);
        QCOMPARE(task.timeout(), 1000);
        QCOMPARE(task.priority(), 0);
        task.start();
        task.stopTimeoutTimer();
        QTest::qWait(50);
        QCOMPARE(task.timeouts, 0);
        // A stopped timer can be started again with a new span; the count goes from 0 to 1.
        task.startTimeoutTimer(20);
        QTRY_COMPARE(task.timeouts, 1);
    }
};

QTEST_GUILESS_MAIN(LessonTaskTest)
#include "tst_lessontask.moc"
