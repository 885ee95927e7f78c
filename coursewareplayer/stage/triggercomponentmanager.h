#pragma once

#include "triggers/triggercomponentfactory.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVector>

namespace kiv {
struct Operand;
class Trigger;
class TriggerAction;
class TriggerCase;
} // namespace kiv

namespace kivqplayer {

class Page;
class PageView;
class ScriptInterpreter;
class TriggerComponent;
struct Event;

// The trigger engine of the current page: maps stage events, time and variable changes to the
// page's triggers, chooses their cases through the script interpreter and runs every action of
// a chosen case as a component, at once or after its delay. It keeps the latest component of
// each action so that a hover can be undone and a seek can bring time triggers to their end.
// GUI thread only.
class TriggerComponentManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TriggerComponentManager)

public:
    // Neither is owned.
    TriggerComponentManager(PageView *view, ScriptInterpreter *interpreter,
                            QObject *parent = nullptr);
    ~TriggerComponentManager() override;

    // The condition event type of a stage event type; 0 for none.
    static int EventTypeToConditionType(int eventType);

    PageView *view() const { return m_view; }
    ScriptInterpreter *interpreter() const { return m_interpreter; }
    Page *page() const { return m_page; }

    void setPage(Page *page);
    void executeEnterTriggers();
    void tick(qint64 offset);
    void seek(qint64 offset);
    void discard();
    void triggerEvent(const Event &event);
    // The page defaults to the current one.
    void executeMatchedCases(const kiv::Trigger &trigger, Page *page = nullptr);
    // Deletes every component and forgets all state.
    void clear();
    QList<kiv::TriggerCase *> matchedCases(const kiv::Trigger &trigger) const;

private:
    struct TimeTrigger
    {
        kiv::Trigger *trigger;
        qint64 time;
    };

    void onVariableValueChanged(const kiv::Operand &operand);
    void collectTimeTriggers();
    // A page-start or page-enter trigger: its jumps go round the pages once.
    void executeStartTrigger(const kiv::Trigger &trigger);
    bool startJumpAllowed();
    void gotoEndTrigger(const kiv::Trigger &trigger);
    void restoreMatchedCases(const kiv::Trigger &trigger);
    void excuteTimeTriggers(qint64 offset, bool seeking);
    void excuteTimeTrigger(const TimeTrigger &entry, qint64 offset);
    void executeLayerTrigger(const Event &event);
    void executeElementTrigger(const Event &event);
    Page *whichPage(const Event &event) const;
    TriggerComponent *makeComponent(kiv::TriggerAction *action, Page *page);
    void store(kiv::TriggerAction *action, TriggerComponent *component);
    void runDelayed(TriggerComponent *component);
    void dispose(TriggerComponent *component);
    template<typename Step> void forEachChosenAction(const kiv::Trigger &trigger, Step step);
    template<typename Step> void run(TriggerComponent *component, Step step);

    TriggerComponentFactory m_factory;
    PageView *m_view;
    ScriptInterpreter *m_interpreter;
    Page *m_page = nullptr;
    // The latest component of each action.
    QHash<kiv::TriggerAction *, TriggerComponent *> m_components;
    // Replaced components whose delay is still to come; they go once it has run.
    QSet<TriggerComponent *> m_replaced;
    bool m_enterTriggersDone = false;
    // Whether a time trigger has fired in its current window.
    QMap<const kiv::Trigger *, bool> m_fired;
    qint64 m_lastOffset = 0;
    int m_nextOrder = 0;
    // The page's and its layers' time triggers, by time, taken once per page.
    QVector<TimeTrigger> m_timeTriggers;
    // Components whose operation is on the stack: they are deleted later, not under it.
    QList<TriggerComponent *> m_running;
    // Counts clears, so that a run that caused one stops.
    int m_generation = 0;
    int m_depth = 0;
    // The actions the running event may still set off.
    int m_actionsLeft = 0;
    bool m_fanOutLogged = false;
    // Pages whose start triggers jumped since a page was reached without such a jump, so that
    // pages jumping to each other, or restudying themselves, at their start stop after one
    // round.
    QSet<int> m_roundPages;
    bool m_startJumpPending = false;
    bool m_atPageStart = false;
};

} // namespace kivqplayer
