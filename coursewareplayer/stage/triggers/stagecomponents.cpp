/*
 * Carries out the trigger actions that change what the page shows or holds: panels, effects,
 * property and variable values, layers and element states. A run looks up its typed action and
 * goes through the page or the view, and quietly does nothing when the action, page, view or
 * target is missing. The panel, assignment and element state kinds save the old value during the
 * run, so their restore() is meaningful only after execute() or gotoEnd(). A second run overwrites
 * that value, which makes restore() undo the latest run only.
 */
#include "triggercomponents_p.h"

#include "stage/pageview.h"

#include "runtime/dynamicpanelelement.h"
#include "runtime/element.h"
#include "runtime/page.h"

#include "model/assignmentaction.h"
#include "model/changeelementstateaction.h"
#include "model/dynamicpanelaction.h"
#include "model/effectaction.h"
#include "model/hidealllayersaction.h"
#include "model/hidelayeraction.h"
#include "model/showalllayersaction.h"
#include "model/showlayeraction.h"

namespace kivqplayer {

namespace {

using kiv::ActionType;

// One script string literal that the interpreter's formatting keeps whole: it holds no raw
// double quote, so no part of it is ever read as script code.
QString stringLiteral(const QString &text)
{
    // The extra two characters are the enclosing quotes; escapes may grow the text further. For
    // example, the three characters a"b become "a\x22b" with its quotes.
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            literal += QLatin1String("\\x22");
            break;
        // Doubled so that a backslash of the text does not start an escape: the two characters \n
        // in the text stay two characters and do not become a line break.
        case '\\':
            literal += QLatin1String("\\\\");
            break;
        case '\n':
            literal += QLatin1String("\\n");
            break;
        case '\r':
            literal += QLatin1String("\\r");
            break;
        // Script treats U+2028 and U+2029 as line ends, and a raw line end inside a literal is a
        // syntax error, just as with \n and \r.
        case 0x2028:
            literal += QLatin1String("\\u2028");
            break;
        case 0x2029:
            literal += QLatin1String("\\u2029");
            break;
        default:
            literal += c;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

} // namespace

void ChangeDynamicPanelTriggerComponent::execute()
{
    markExecuted();
    showPanel(true);
}

void ChangeDynamicPanelTriggerComponent::gotoEnd()
{
    execute();
}

// Works in both directions: with remember it saves the current panel and then switches to the
// action's state, without it it switches back to the saved panel. The save has to come before the
// switch, or the new panel would be the one saved.
void ChangeDynamicPanelTriggerComponent::showPanel(bool remember)
{
    const auto *change = actionAs<kiv::DynamicPanelAction>(int(ActionType::DynamicPanel));
    if (!change || !page())
        return;
    // Looked up anew on each call, so no panel pointer is kept between the run and its undo. A
    // target that is no dynamic panel ends the call here.
    auto *panel = dynamic_cast<DynamicPanelElement *>(page()->elementById(change->targetId, true));
    if (!panel)
        return;
    if (remember) {
        m_previousPanel = panel->currentPanel();
        panel->setCurrentPanel(QString::fromStdString(change->state), this);
    } else {
        panel->setCurrentPanel(m_previousPanel, this);
    }
}

void ChangeDynamicPanelTriggerComponent::restore()
{
    showPanel(false);
}

void ShowTriggerComponent::execute()
{
    markExecuted();
    const auto *effect = actionAs<kiv::EffectAction>(int(ActionType::Effect));
    if (!effect || !page() || !view())
        return;
    // An id of zero in either field means there is no effect to run; restore() and gotoEnd() apply
    // the same test.
    if (effect->targetId != 0 && effect->effectId != 0)
        view()->performEffect(page()->id(), effect->targetId, effect->effectId);
}

// Needs no saved value: the page, target and effect ids are the same ones execute() passed, and
// the view undoes the effect they name.
void ShowTriggerComponent::restore()
{
    const auto *effect = actionAs<kiv::EffectAction>(int(ActionType::Effect));
    if (!effect || !page() || !view())
        return;
    if (effect->targetId != 0 && effect->effectId != 0)
        view()->restoreEffect(page()->id(), effect->targetId, effect->effectId);
}

// Does not go through execute(), so isExecuted() and executedTime() keep their values when a seek
// passes this action.
void ShowTriggerComponent::gotoEnd()
{
    const auto *effect = actionAs<kiv::EffectAction>(int(ActionType::Effect));
    if (!effect || !page() || !view())
        return;
    if (effect->targetId == 0 || effect->effectId == 0)
        return;
    // A seek can pass the action before anything performed its effect; the engine brings only
    // a performed effect to its end.
    view()->performEffect(page()->id(), effect->targetId, effect->effectId);
    view()->gotoEndEffect(page()->id(), effect->targetId, effect->effectId);
}

void AssignmentTriggerComponent::execute()
{
    markExecuted();
    assign();
}

void AssignmentTriggerComponent::gotoEnd()
{
    execute();
}

// Writes the source operand to an element property when the target kind is 1, and to a variable
// otherwise. The setter's return value is kept in m_previous for restore().
void AssignmentTriggerComponent::assign()
{
    const auto *assignment = actionAs<kiv::AssignmentAction>(int(ActionType::Assignment));
    if (!assignment || !view())
        return;
    if (assignment->target.target == 1)
        m_previous = view()->setElementProperty(assignment->target.id,
                                                QString::fromStdString(assignment->target.content),
                                                assignment->source);
    else
        m_previous = view()->setVariableValue(assignment->target.id, assignment->source);
}

// Writes m_previous back to the same property or variable, choosing between them by the same test
// as assign(). The setter's result is ignored here, so m_previous stays as it was.
void AssignmentTriggerComponent::restore()
{
    const auto *assignment = actionAs<kiv::AssignmentAction>(int(ActionType::Assignment));
    if (!assignment || !view())
        return;
    kiv::Operand value;
    value.target = 2;
    value.id = -1;
    // The operand carries text, so the value's type has to survive in how it is written. The
    // string 5 goes back as "5" in quotes and stays a string, while the number 5 goes back as a
    // bare 5.
    const QString text
        = m_previous.isString() ? stringLiteral(m_previous.toString()) : m_previous.toString();
    value.content = text.toStdString();
    if (assignment->target.target == 1)
        view()->setElementProperty(assignment->target.id,
                                   QString::fromStdString(assignment->target.content), value);
    else
        view()->setVariableValue(assignment->target.id, value);
}

// The action's hideOther flag decides whether the remaining layers are hidden in the same call.
// There is no restore() for layers, so the end of a hover leaves them as they are.
void ShowLayerTriggerComponent::execute()
{
    markExecuted();
    const auto *show = actionAs<kiv::ShowLayerAction>(int(ActionType::ShowLayer));
    if (!show || !view())
        return;
    view()->setLayerVisible(show->targetId, true, show->hideOther);
}

void ShowLayerTriggerComponent::gotoEnd()
{
    execute();
}

void HideLayerTriggerComponent::execute()
{
    markExecuted();
    const auto *hide = actionAs<kiv::HideLayerAction>(int(ActionType::HideLayer));
    // The last argument is false because hiding one layer must leave the others alone.
    if (hide && view())
        view()->setLayerVisible(hide->targetId, false, false);
}

void HideLayerTriggerComponent::gotoEnd()
{
    execute();
}

void ShowAllLayersTriggerComponent::execute()
{
    markExecuted();
    // The action is fetched only to confirm its type; none of its fields is read.
    if (actionAs<kiv::ShowAllLayersAction>(int(ActionType::ShowAllLayers)) && view())
        view()->setAllLayersVisible(true);
}

void ShowAllLayersTriggerComponent::gotoEnd()
{
    execute();
}

void HideAllLayersTriggerComponent::execute()
{
    markExecuted();
    if (actionAs<kiv::HideAllLayersAction>(int(ActionType::HideAllLayers)) && view())
        view()->setAllLayersVisible(false);
}

void HideAllLayersTriggerComponent::gotoEnd()
{
    execute();
}

void ChangeElementStateTriggerComponent::execute()
{
    markExecuted();
    changeState();
}

void ChangeElementStateTriggerComponent::gotoEnd()
{
    execute();
}

// Saves the state the element has now, then sets the one the action names. Reading currentState
// after the set would make restore() a no-op.
void ChangeElementStateTriggerComponent::changeState()
{
    const auto *change
        = actionAs<kiv::ChangeElementStateAction>(int(ActionType::ChangeElementState));
    if (!change || !page())
        return;
    Element *element = page()->elementById(change->targetId, true);
    if (!element)
        return;
    m_previousState = element->currentState;
    element->setCurrentState(QString::fromStdString(change->stateName), nullptr);
}

// Finds the element again by its id, and does nothing if the page no longer has it.
void ChangeElementStateTriggerComponent::restore()
{
    const auto *change
        = actionAs<kiv::ChangeElementStateAction>(int(ActionType::ChangeElementState));
    if (!change || !page())
        return;
    if (Element *element = page()->elementById(change->targetId, true))
        element->setCurrentState(m_previousState, nullptr);
}

} // namespace kivqplayer
