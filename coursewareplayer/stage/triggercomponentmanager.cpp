/*
 * Runs a page's triggers and owns the components that carry out their actions. Ticks, stage events
 * and variable changes lead to executeMatchedCases(), which chooses cases, makes and stores a
 * component for an action, and runs it or starts its delay. A seek instead takes passed time
 * triggers to their end state. An action can come back into this class while it runs, by changing
 * a variable or the page, so loops compare m_generation and components on the stack are deleted
 * later. Without a page set by setPage() no trigger fires.
 */
#include "triggercomponentmanager.h"
#include "event.h"
#include "stagelimits.h"
#include "triggers/triggercomponent.h"

#include "runtime/courseware.h"
#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"

#include "model/element.h"
#include "model/expressioncondition.h"
#include "model/hovercondition.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/timecondition.h"
#include "model/trigger.h"
#include "model/triggeraction.h"
#include "model/triggercase.h"
#include "model/triggerlist.h"
#include "model/variablechangedcondition.h"

#include "logstream.h"
#include "utility.h"

#include <algorithm>

namespace kivqplayer {

namespace {

using C = kiv::TriggerCondition;

// How close to its time a time trigger still fires, in milliseconds.
constexpr qint64 kWindow = 200;
// Triggers run triggers through the variables their actions change; a courseware whose
// triggers feed each other stops here instead of exhausting the stack.
constexpr int kMaxNesting = 16;

bool isTimeType(int type)
{
    return type == C::PageStart || type == C::PageEnd || type == C::PageTime || type == C::TimeSpan;
}

// A trigger without a condition yields 0, which is also what EventTypeToConditionType() gives for
// an event it does not map, so callers must rule out 0 before comparing the two.
int conditionType(const kiv::Trigger &trigger)
{
    const C *condition = trigger.GetEventCondition();
    return condition ? condition->GetEventType() : 0;
}

bool isJump(const kiv::TriggerAction &action)
{
    switch (action.GetType()) {
    case kiv::ActionType::GotoStory:
    case kiv::ActionType::GotoPage:
    case kiv::ActionType::Restudy:
    case kiv::ActionType::RestudyPages:
        return true;
    default:
        return false;
    }
}

} // namespace

TriggerComponentManager::TriggerComponentManager(PageView *view, ScriptInterpreter *interpreter,
                                                 QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_interpreter(interpreter)
{
    if (interpreter)
        connect(interpreter, &ScriptInterpreter::variableValueChanged, this,
                &TriggerComponentManager::onVariableValueChanged);
}

TriggerComponentManager::~TriggerComponentManager()
{
    clear();
}

// HoverLeave falls to the default: it has no condition of its own and is handled apart in
// executeElementTrigger().
int TriggerComponentManager::EventTypeToConditionType(int eventType)
{
    switch (eventType) {
    case Event::Click:
        return C::Click;
    case Event::HoverEnter:
        return C::Hover;
    case Event::InputFocusIn:
        return C::FocusIn;
    case Event::InputFocusOut:
        return C::FocusOut;
    case Event::Checked:
        return C::Checked;
    case Event::Unchecked:
        return C::Unchecked;
    case Event::MediaPlaying:
        return C::MediaPlays;
    case Event::MediaStopped:
        return C::MediaPauses;
    case Event::MediaEnded:
        return C::MediaFinishes;
    case Event::RecordingBegan:
        return C::RecordingStarts;
    case Event::ResultClosed:
        return C::RecordingFinished;
    case Event::LayerShown:
        return C::Shown;
    case Event::LayerHidden:
        return C::Hidden;
    default:
        return 0;
    }
}

void TriggerComponentManager::setPage(Page *page)
{
    if (page == m_page)
        return;
    if (Page *old = m_page) {
        // The old page's destroyed signal must not reach this object any more, or its handler
        // would later wipe the state of the new page.
        disconnect(old, nullptr, this, nullptr);
        // m_page is still the old page here, so the leave actions work on it. One of them may
        // change the page itself, and then the remaining leave triggers are dropped.
        for (kiv::Trigger *trigger : old->value()->GetTriggerList().GetTriggers(C::PageLeave)) {
            executeMatchedCases(*trigger);
            if (m_page != old)
                break;
        }
        clear();
        m_enterTriggersDone = false;
    }
    m_page = page;
    // A page reached some other way than by a jump of a page start begins a new round.
    if (page && !m_startJumpPending)
        m_roundPages.clear();
    // A null page leaves the flag set, so a page unloaded between the jump and its target does not
    // end the round.
    if (page)
        m_startJumpPending = false;
    collectTimeTriggers();
    if (page)
        connect(page, &QObject::destroyed, this, [this] {
            clear();
            m_page = nullptr;
            m_timeTriggers.clear();
        });
}

void TriggerComponentManager::collectTimeTriggers()
{
    m_timeTriggers.clear();
    if (!m_page)
        return;
    const auto collect = [this](const kiv::TriggerList &list) {
        for (int i = 0; i < list.GetCount(); ++i) {
            kiv::Trigger *trigger = list.GetAt(i);
            const int type = conditionType(*trigger);
            if (!isTimeType(type))
                continue;
            // Stays negative when a page-time or time-span condition is not a TimeCondition, which
            // keeps the trigger out of the list; excuteTimeTrigger() relies on this for its static
            // cast.
            qint64 time = -1;
            if (type == C::PageStart) {
                time = 0;
            } else if (type == C::PageEnd) {
                // The page's end, whatever the text says: without a time text a page-end
                // trigger would count as passed from the first 200 ms on.
                time = m_page->endTime() - m_page->startTime();
            } else if (const auto *condition
                       = dynamic_cast<const kiv::TimeCondition *>(trigger->GetEventCondition())) {
                time = kivqbase::utility::stringToMilliseconds(
                    QString::fromStdString(condition->time));
            }
            if (time >= 0)
                m_timeTriggers.append({ trigger, time });
        }
    };
    collect(m_page->value()->GetTriggerList());
    for (Layer *layer : m_page->layers())
        collect(layer->value()->GetTriggerList());
    // excuteTimeTriggers() searches this list by bisection and so needs it in order of time. The
    // stable sort keeps triggers of equal time as collected, the page's before those of its
    // layers.
    std::stable_sort(m_timeTriggers.begin(), m_timeTriggers.end(),
                     [](const TimeTrigger &a, const TimeTrigger &b) { return a.time < b.time; });
}

void TriggerComponentManager::executeEnterTriggers()
{
    if (m_enterTriggersDone)
        return;
    m_enterTriggersDone = true;
    if (!m_page)
        return;
    const std::vector<kiv::Trigger *> enter
        = m_page->value()->GetTriggerList().GetTriggers(C::PageEnter);
    if (!enter.empty())
        executeStartTrigger(*enter.front());
}

void TriggerComponentManager::executeStartTrigger(const kiv::Trigger &trigger)
{
    // The former value is put back rather than false, as a start trigger can run inside another
    // one.
    const bool outer = m_atPageStart;
    m_atPageStart = true;
    executeMatchedCases(trigger);
    m_atPageStart = outer;
}

// Lets a page jump from its start once per round. If page 1 jumps to page 2 and page 2 back to
// page 1, the set grows to 1, then to 1 and 2; the next jump from page 1 finds its id there and is
// refused, so playback stays on page 1.
bool TriggerComponentManager::startJumpAllowed()
{
    const int page = m_page->id();
    if (m_roundPages.contains(page)) {
        kivqbase::logStream(2) << "Stopped page-start jumps that came round to page" << page;
        return false;
    }
    m_roundPages.insert(page);
    m_startJumpPending = true;
    return true;
}

void TriggerComponentManager::tick(qint64 offset)
{
    m_lastOffset = offset;
    excuteTimeTriggers(offset, false);
}

void TriggerComponentManager::seek(qint64 offset)
{
    m_lastOffset = offset;
    m_fired.clear();
    excuteTimeTriggers(offset, true);
}

void TriggerComponentManager::discard()
{
    clear();
}

void TriggerComponentManager::clear()
{
    // Raised first, so that loops further up the stack that compare generations stop before their
    // next step.
    ++m_generation;
    // Copied out first because dispose() also removes from m_replaced, which must not change while
    // it is walked.
    const QList<TriggerComponent *> components = m_components.values() + m_replaced.values();
    m_components.clear();
    m_replaced.clear();
    for (TriggerComponent *component : components)
        dispose(component);
    m_fired.clear();
    m_nextOrder = 0;
}

void TriggerComponentManager::excuteTimeTriggers(qint64 offset, bool seeking)
{
    if (!m_page)
        return;
    const int generation = m_generation;
    // Splits the list: at offset 5000 the threshold is 4800, so an entry at 4700 is skipped by a
    // tick and taken to its end by a seek, while one at 4800 or later is examined for firing.
    const qint64 threshold = offset - kWindow;
    const auto firstPending
        = std::lower_bound(m_timeTriggers.cbegin(), m_timeTriggers.cend(), threshold,
                           [](const TimeTrigger &entry, qint64 time) { return entry.time < time; })
        - m_timeTriggers.cbegin();
    if (seeking) {
        for (int i = 0; i < firstPending && generation == m_generation; ++i)
            gotoEndTrigger(*m_timeTriggers.at(i).trigger);
    }
    // Uses m_lastOffset because an action may itself have moved the position, and later entries
    // must see the newest one. The generation test ends the loop before an entry of a rebuilt list
    // is read.
    for (int i = int(firstPending); i < m_timeTriggers.size() && generation == m_generation; ++i)
        excuteTimeTrigger(m_timeTriggers.at(i), m_lastOffset);
}

void TriggerComponentManager::excuteTimeTrigger(const TimeTrigger &entry, qint64 offset)
{
    const kiv::Trigger &trigger = *entry.trigger;
    bool fire = false;
    switch (conditionType(trigger)) {
    case C::PageStart:
        fire = offset >= 0 && offset <= kWindow;
        break;
    case C::PageEnd:
        fire = (m_page->endTime() - m_page->startTime()) - offset <= kWindow;
        break;
    // A time of 3000 fires from 3000 to 3200. A time in the page's last 200 ms might see no tick
    // after it, so it fires anywhere in that stretch: with duration 10000 and time 9900, offset
    // 9850 leaves 150 ms and fires, 50 ms early.
    case C::PageTime: {
        const qint64 since = offset - entry.time;
        const qint64 duration = m_page->duration();
        if (since >= 0 && since <= kWindow)
            fire = true;
        else if (duration - entry.time <= kWindow)
            fire = duration - offset <= kWindow;
        break;
    }
    case C::TimeSpan: {
        const auto *condition
            = static_cast<const kiv::TimeCondition *>(trigger.GetEventCondition());
        const qint64 since = offset - entry.time;
        fire = since >= 0 && since <= condition->duration;
        break;
    }
    default:
        return;
    }
    if (!fire) {
        m_fired.insert(&trigger, false);
        return;
    }
    if (m_fired.value(&trigger))
        return;
    // Marked before the actions run, so that a tick made by one of them does not fire the trigger
    // a second time.
    m_fired.insert(&trigger, true);
    if (conditionType(trigger) == C::PageStart)
        executeStartTrigger(trigger);
    else
        executeMatchedCases(trigger);
}

// Evaluates the cases before an action of the trigger runs, so a variable changed by such an
// action no longer alters the choice. With A true, else B and else C, only A is taken, because a
// skipped case leaves previousChosen set; with A false and B true, B is taken and C skipped. A
// later case without else is tested afresh and can be chosen as well.
QList<kiv::TriggerCase *> TriggerComponentManager::matchedCases(const kiv::Trigger &trigger) const
{
    QList<kiv::TriggerCase *> cases;
    bool previousChosen = false;
    for (int i = 0; i < trigger.GetCaseCount(); ++i) {
        kiv::TriggerCase *triggerCase = trigger.GetCaseAt(i);
        if (triggerCase->elseEnabled && previousChosen)
            continue;
        const kiv::ExpressionCondition *condition = triggerCase->GetExpressionCondition();
        // An empty condition is no condition, as the writer leaves it out.
        if (condition && condition->expression.GetSubCount() > 0) {
            // An error thrown by the script counts as false, not as the true an error object
            // converts to.
            const QScriptValue value = m_interpreter
                ? m_interpreter->evaluateExpression(condition->expression)
                : QScriptValue();
            if (value.isError() || !value.toBool()) {
                previousChosen = false;
                continue;
            }
        }
        cases.append(triggerCase);
        previousChosen = true;
    }
    return cases;
}

template<typename Step>
void TriggerComponentManager::forEachChosenAction(const kiv::Trigger &trigger, Step step)
{
    const int generation = m_generation;
    for (kiv::TriggerCase *triggerCase : matchedCases(trigger)) {
        for (int i = 0; i < triggerCase->GetActionCount(); ++i) {
            // A clear under an action ends the run: its cases belong to a page that is gone.
            if (generation != m_generation)
                return;
            step(triggerCase->GetActionAt(i));
        }
    }
}

void TriggerComponentManager::executeMatchedCases(const kiv::Trigger &trigger, Page *page)
{
    if (!page)
        page = m_page;
    if (!page)
        return;
    if (m_depth >= kMaxNesting) {
        kivqbase::logStream(2) << "Stopped triggers that run each other, trigger" << trigger.id;
        return;
    }
    // The depth bounds nesting; this bounds breadth: four actions that each set off their own
    // trigger again would run 4^16 of them.
    if (m_depth == 0) {
        // The outermost run sets the allowance and nested runs draw on the same one. With an
        // allowance of 3 and five actions, three run, the fourth writes the log line and the fifth
        // is dropped silently.
        m_actionsLeft = stagelimits::triggerActions();
        m_fanOutLogged = false;
    } else if (m_actionsLeft <= 0) {
        return;
    }
    ++m_depth;
    forEachChosenAction(trigger, [this, page, &trigger](kiv::TriggerAction *action) {
        if (m_actionsLeft <= 0) {
            if (!m_fanOutLogged)
                kivqbase::logStream(2)
                    << "Stopped the actions one event set off at their bound, trigger"
                    << trigger.id;
            m_fanOutLogged = true;
            return;
        }
        --m_actionsLeft;
        // startJumpAllowed() comes last because it records the page: asked for another kind of
        // action, it would use up the page's one jump.
        if (m_atPageStart && isJump(*action) && !startJumpAllowed())
            return;
        TriggerComponent *component = makeComponent(action, page);
        if (!component)
            return;
        component->setOrder(m_nextOrder++);
        // Stored before it runs, so that a clear() caused by the action itself finds the component
        // and disposes of it.
        store(action, component);
        if (action->GetDelay() > 0)
            component->delayExecute();
        else
            run(component, [](TriggerComponent *c) { c->execute(); });
    });
    --m_depth;
}

// Delays play no part on a seek: gotoEnd() is called at once, even for an action that would
// normally wait.
void TriggerComponentManager::gotoEndTrigger(const kiv::Trigger &trigger)
{
    forEachChosenAction(trigger, [this](kiv::TriggerAction *action) {
        TriggerComponent *component = makeComponent(action, m_page);
        if (!component)
            return;
        component->setOrder(m_nextOrder);
        store(action, component);
        run(component, [](TriggerComponent *c) { c->gotoEnd(); });
    });
}

void TriggerComponentManager::restoreMatchedCases(const kiv::Trigger &trigger)
{
    forEachChosenAction(trigger, [this](kiv::TriggerAction *action) {
        TriggerComponent *component = m_components.value(action);
        if (!component)
            return;
        // An action whose delay is still running has not been executed yet, so there is nothing to
        // undo and only its timer is stopped.
        if (action->GetDelay() <= 0 || component->isExecuted())
            run(component, [](TriggerComponent *c) { c->restore(); });
        else
            component->cancelDelayExecute();
    });
}

void TriggerComponentManager::triggerEvent(const Event &event)
{
    if (!m_page)
        return;
    if (event.type == Event::LayerShown || event.type == Event::LayerHidden)
        executeLayerTrigger(event);
    else
        executeElementTrigger(event);
}

Page *TriggerComponentManager::whichPage(const Event &event) const
{
    if (event.pageId == m_page->id())
        return m_page;
    return m_page->courseware()->pageById(event.pageId);
}

void TriggerComponentManager::executeLayerTrigger(const Event &event)
{
    Page *target = whichPage(event);
    Layer *layer = target ? target->layerById(event.elementId) : nullptr;
    if (!layer)
        return;
    const int type = EventTypeToConditionType(event.type);
    const int generation = m_generation;
    const kiv::TriggerList &triggers = layer->value()->GetTriggerList();
    for (int i = 0; i < triggers.GetCount() && generation == m_generation; ++i) {
        const kiv::Trigger &trigger = *triggers.GetAt(i);
        if (conditionType(trigger) != 0 && conditionType(trigger) == type)
            executeMatchedCases(trigger, target);
    }
}

void TriggerComponentManager::executeElementTrigger(const Event &event)
{
    Page *target = whichPage(event);
    Element *element = target ? target->elementById(event.elementId, true) : nullptr;
    if (!element)
        return;
    const int type = EventTypeToConditionType(event.type);
    const int generation = m_generation;
    const kiv::TriggerList &triggers = element->coreElement->GetTriggerList();
    for (int i = 0; i < triggers.GetCount() && generation == m_generation; ++i) {
        const kiv::Trigger &trigger = *triggers.GetAt(i);
        const int condition = conditionType(trigger);
        if (condition == 0)
            continue;
        // The pointer's leaving starts no trigger; it undoes the hover triggers that ask for this
        // with restoreState.
        if (event.type == Event::HoverLeave) {
            const auto *hover
                = dynamic_cast<const kiv::HoverCondition *>(trigger.GetEventCondition());
            if (condition == C::Hover && hover && hover->restoreState)
                restoreMatchedCases(trigger);
        } else if (condition == type) {
            executeMatchedCases(trigger, target);
        }
    }
}

void TriggerComponentManager::onVariableValueChanged(const kiv::Operand &operand)
{
    if (!m_page)
        return;
    const int generation = m_generation;
    // Only the page's own list is searched here, not those of its layers or elements.
    for (kiv::Trigger *trigger :
         m_page->value()->GetTriggerList().GetTriggers(C::VariableChanged)) {
        const auto *condition
            = dynamic_cast<const kiv::VariableChangedCondition *>(trigger->GetEventCondition());
        if (condition && condition->ContainsObservable(operand))
            executeMatchedCases(*trigger);
        if (generation != m_generation)
            break;
    }
}

TriggerComponent *TriggerComponentManager::makeComponent(kiv::TriggerAction *action, Page *page)
{
    TriggerComponent *component = m_factory.create(action->GetType(), m_view, page, action);
    if (!component)
        return nullptr;
    component->setParent(this);
    component->setTime(int(m_lastOffset));
    connect(component, &TriggerComponent::delayElapsed, this,
            [this, component] { runDelayed(component); });
    return component;
}

void TriggerComponentManager::store(kiv::TriggerAction *action, TriggerComponent *component)
{
    TriggerComponent *replaced = m_components.value(action);
    m_components.insert(action, component);
    if (!replaced)
        return;
    // A second run of an action does not cancel the first one's delay. With a delay of 500 ms and
    // runs at 0 and 200, the first component waits in m_replaced, executes at 500 and is then
    // deleted; the second executes at 700. A restore reaches only the second.
    if (replaced->isDelayPending())
        m_replaced.insert(replaced);
    else
        dispose(replaced);
}

template<typename Step> void TriggerComponentManager::run(TriggerComponent *component, Step step)
{
    m_running.append(component);
    step(component);
    // The same component can be on the stack twice, so the innermost entry is removed and the
    // outer one still keeps it from being deleted.
    m_running.removeAt(m_running.lastIndexOf(component));
}

void TriggerComponentManager::runDelayed(TriggerComponent *component)
{
    // Inside the signal of the component's own timer: it may only go later.
    m_running.append(component);
    component->execute();
    // remove() is false for a component that was not replaced, which stays for a later restore,
    // and also after a clear() caused by the action, which has disposed of it already. dispose()
    // must come while m_running still lists the component, or it would be deleted inside its own
    // signal.
    if (m_replaced.remove(component))
        dispose(component);
    m_running.removeAt(m_running.lastIndexOf(component));
}

void TriggerComponentManager::dispose(TriggerComponent *component)
{
    m_replaced.remove(component);
    if (!m_running.contains(component)) {
        delete component;
        return;
    }
    // Until the event loop deletes it the component must do nothing more: its timer is stopped and
    // its signal no longer reaches runDelayed().
    component->cancelDelayExecute();
    disconnect(component, &TriggerComponent::delayElapsed, this, nullptr);
    component->deleteLater();
}

} // namespace kivqplayer
