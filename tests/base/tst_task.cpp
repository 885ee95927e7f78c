/*
 * Runs the shared task checks, which are templates, on Task and TaskManager, passing them the
 * expected texts where a check needs them.
 */
#include "taskframeworkchecks.h"
#include "taskmanager.h"

using kivqbase::Task;
using kivqbase::TaskManager;

namespace {
const taskchecks::Texts kTexts { QStringLiteral("Cancelled."), true };
}

class TaskTest : public QObject
{
    Q_OBJECT

private slots:
    void endsOnceWithEachOutcome() { taskchecks::endsOnceWithEachOutcome<Task>(kTexts); }
    void restartsAndDeletesItself() { taskchecks::restartsAndDeletesItself<Task>(); }
    void managerRunsWithinLimit()
    {
        // The lambdas give the shared check its lookup and its termination by id; ending a task
        // the manager knows must return true.
        taskchecks::managerRunsWithinLimit<Task, TaskManager>(
            kTexts, [](TaskManager &m, int id) { return m.task(id); },
            [](TaskManager &m, int id) { QVERIFY(m.terminateTask(id)); });
        TaskManager manager;
        // A new manager holds no task 1, so the call reports false.
        QVERIFY(!manager.terminateTask(1));
    }
    void terminateTasksEndsEveryTask()
    {
        taskchecks::terminateTasksEndsEveryTask<Task, TaskManager>();
    }
};

QTEST_GUILESS_MAIN(TaskTest)
#include "tst_task.moc"
