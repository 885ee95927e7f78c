/*
 * Reads and writes triggers, their cases and their actions for two dialects, the editor's and the
 * player's. One set of internal functions carries a dialect argument from list to trigger to case
 * to action, and the public functions merely fix that argument. The editor form keeps expand
 * states, action groups and separate assignment operands; the player form drops them and folds
 * group timing into each delay. Reading appends to the object passed in, so callers normally start
 * with an empty one.
 */
#include "triggerxml.h"

#include "actionxml.h"
#include "conditionxml.h"
#include "decimal_p.h"
#include "dialect_p.h"
#include "expressionxml.h"
#include "xmlattributes_p.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/assignmentaction.h"
#include "model/expressioncondition.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/triggerlist.h"
#include "model/utility.h"

#include <tinyxml.h>

#include <utility>

namespace kivparser {

namespace {

using X = XmlUtility;

// Chooses between two editor notations: with an lvalue child, the operands are read from child
// elements; without one, the whole assignment is read from the element itself, and an rvalue is
// not looked for here.
void ReadAssignmentOperands(const TiXmlElement *element, kiv::AssignmentAction &assignment)
{
    const TiXmlElement *lvalue = element->FirstChildElement("lvalue");
    if (!lvalue) {
        DeserializeAssignment(element, assignment);
        return;
    }
    // Starts from a fresh operand so that nothing set at creation mixes with what is read. The
    // source is reset only if an rvalue exists; otherwise it keeps its initial value.
    assignment.target = kiv::Operand();
    DeserializeOperandForm(lvalue, assignment.target);
    if (const TiXmlElement *rvalue = element->FirstChildElement("rvalue")) {
        assignment.source = kiv::Operand();
        DeserializeOperandForm(rvalue, assignment.source);
    }
}

void ReadActions(const TiXmlElement *actions, kiv::TriggerCase &triggerCase, Dialect dialect)
{
    for (const TiXmlElement *child = actions->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // Elements that yield no action are skipped, and the remaining ones keep their order.
        std::unique_ptr<kiv::TriggerAction> action = CreateTriggerAction(child);
        if (!action)
            continue;
        action->SetDelay(X::GetAttrInt(child, "delayTime", 0));
        auto *assignment = action->GetType() == kiv::ActionType::Assignment
            ? dynamic_cast<kiv::AssignmentAction *>(action.get())
            : nullptr;
        if (dialect == Dialect::Editor) {
            action->SetGroupId(X::GetAttrInt(child, "groupId", 0));
            if (assignment)
                ReadAssignmentOperands(child, *assignment);
        }
        // An editor assignment already has its operands from ReadAssignmentOperands and must not
        // be read a second time. All other actions, and every action in the player dialect, take
        // this path.
        if (dialect == Dialect::Player || !assignment)
            DeserializeActionAttributes(child, *action);
        // release() gives up ownership, so from here on the case is responsible for the action.
        triggerCase.AppendAction(action.release());
    }
}

// Shared by both dialects; expand is read for the editor only and otherwise keeps the value the
// case already has.
void ReadCase(const TiXmlElement *element, kiv::TriggerCase &triggerCase, Dialect dialect)
{
    const XmlAttributes attributes(element);
    triggerCase.elseEnabled = attributes.Boolean("elseEnabled", false);
    triggerCase.name = attributes.Text("name");
    if (dialect == Dialect::Editor)
        triggerCase.expand = attributes.Boolean("expand", true);
    // The condition is built locally and handed over complete. Without the element the case simply
    // has no condition set by this call.
    if (const TiXmlElement *condition = element->FirstChildElement("expressionCondition")) {
        kiv::ExpressionCondition expression(0);
        DeserializeConditionAttributes(condition, expression);
        triggerCase.SetExpressionCondition(expression);
    }
    if (const TiXmlElement *actions = element->FirstChildElement("actions"))
        ReadActions(actions, triggerCase, dialect);
}

void ReadTrigger(const TiXmlElement *element, kiv::Trigger &trigger, Dialect dialect)
{
    trigger.id = X::GetAttrInt(element, "id", 0);
    if (dialect == Dialect::Editor)
        trigger.expand = X::GetAttrBoolean(element, "expand", true);
    // Every child is offered as a possible event condition, and those that yield none are passed
    // over. If several do, the last one replaces the others.
    for (const TiXmlElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (std::unique_ptr<kiv::TriggerCondition> condition = CreateTriggerCondition(child)) {
            DeserializeConditionAttributes(child, *condition);
            trigger.SetEventCondition(std::move(condition));
        }
    }
    // A cases element takes precedence: if it is present, even empty, a bare actions list beside
    // it is ignored. The bare list becomes a single case with an empty name.
    if (const TiXmlElement *cases = element->FirstChildElement("cases")) {
        for (const TiXmlElement *child = cases->FirstChildElement(); child;
             child = child->NextSiblingElement())
            ReadCase(child, *trigger.AppendCase(std::string()), dialect);
    } else if (const TiXmlElement *actions = element->FirstChildElement("actions")) {
        // A bare action list has the player's form in both dialects.
        ReadActions(actions, *trigger.AppendCase(std::string()), Dialect::Player);
    }
}

// The position must be a valid action index, as the action is used unchecked. It also yields the
// one-based index attribute.
void WriteAction(const kiv::TriggerCase &triggerCase, int position, TiXmlElement *actions,
                 Dialect dialect)
{
    const kiv::TriggerAction &action = *triggerCase.GetActionAt(position);
    TiXmlElement *child = AppendElement(actions, player::GetActionTagName(action));
    // The editor keeps group and delay apart. For the player they merge: an action whose group
    // starts at 2000 with a delay of 500 gets delayTime 2500, limited to what an int can hold.
    if (dialect == Dialect::Editor) {
        child->SetAttribute("groupId", action.GetGroupId());
        child->SetAttribute("delayTime", action.GetDelay());
    } else {
        // Group timing is flattened: the action starts at the same moment of the case.
        child->SetAttribute("delayTime",
                            ClampToInt(kiv::Utility::AddTimes(
                                triggerCase.GetActionStartTime(position), action.GetDelay())));
    }
    child->SetAttribute("index", position + 1);
    const auto *assignment = dynamic_cast<const kiv::AssignmentAction *>(&action);
    // Mirrors ReadAssignmentOperands: the lvalue child written here is what makes the reader
    // choose the operand form.
    if (dialect == Dialect::Editor && assignment) {
        SerializeOperandForm(assignment->target, AppendElement(child, "lvalue"));
        SerializeOperandForm(assignment->source, AppendElement(child, "rvalue"));
    } else {
        player::SerializeActionAttributes(action, child);
    }
}

// Leaves out elseEnabled and order, which depend on the place in the trigger and are added by
// WriteTrigger. A case written on its own therefore lacks both.
void WriteCase(const kiv::TriggerCase &triggerCase, TiXmlElement *element, Dialect dialect)
{
    element->SetAttribute("name", triggerCase.name);
    if (dialect == Dialect::Editor)
        X::SetAttrBoolean(element, "expand", triggerCase.expand);
    const kiv::ExpressionCondition *condition = triggerCase.GetExpressionCondition();
    // A condition without sub-expressions is not written, so it reads back as no condition. The
    // actions element, in contrast, is written even when empty.
    if (condition && condition->expression.GetSubCount() > 0) {
        TiXmlElement *composite
            = AppendElement(AppendElement(element, "expressionCondition"), "compositeExpression");
        if (dialect == Dialect::Editor)
            SerializeEditorCompositeExpression(condition->expression, composite);
        else
            player::SerializeCompositeExpression(condition->expression, composite);
    }
    TiXmlElement *actions = AppendElement(element, "actions");
    for (int i = 0; i < triggerCase.GetActionCount(); ++i)
        WriteAction(triggerCase, i, actions, dialect);
}

// Writes the event condition first and the cases after it; the cases element is present even
// without a case.
void WriteTrigger(const kiv::Trigger &trigger, TiXmlElement *element, Dialect dialect)
{
    element->SetAttribute("id", trigger.id);
    if (dialect == Dialect::Editor)
        X::SetAttrBoolean(element, "expand", trigger.expand);
    if (const kiv::TriggerCondition *condition = trigger.GetEventCondition()) {
        const std::string tag = dialect == Dialect::Editor
            ? GetEditorConditionTagName(*condition)
            : player::GetConditionTagName(*condition);
        // An empty tag name means the condition has no form in this dialect; it is then left out
        // while the rest of the trigger is still written.
        if (!tag.empty()) {
            TiXmlElement *child = AppendElement(element, tag);
            if (dialect == Dialect::Editor)
                SerializeEditorConditionAttributes(*condition, child);
            else
                player::SerializeConditionAttributes(*condition, child);
        }
    }
    TiXmlElement *cases = AppendElement(element, "cases");
    for (int i = 0; i < trigger.GetCaseCount(); ++i) {
        TiXmlElement *child = AppendElement(cases, "case");
        // Derived from the position, not from the case's own flag: of three cases the first gets
        // false with order 1, the others true with orders 2 and 3.
        X::SetAttrBoolean(child, "elseEnabled", i > 0);
        child->SetAttribute("order", i + 1);
        WriteCase(*trigger.GetCaseAt(i), child, dialect);
    }
}

// Appends the triggers in text order, treating each child element as one. Unless withoutCondition
// is set, a trigger is read in full and then dropped if no event condition came out of it.
void ReadList(const TiXmlElement *triggers, kiv::TriggerList &list, bool withoutCondition,
              Dialect dialect)
{
    for (const TiXmlElement *child = triggers->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        kiv::Trigger trigger;
        ReadTrigger(child, trigger, dialect);
        if (withoutCondition || trigger.GetEventCondition())
            list.Append(std::move(trigger));
    }
}

} // namespace

// Leaves the trigger's expand state alone, since the player dialect has none.
void DeserializeTrigger(const TiXmlElement *element, kiv::Trigger &trigger)
{
    ReadTrigger(element, trigger, Dialect::Player);
}

void DeserializeTriggerCase(const TiXmlElement *element, kiv::TriggerCase &triggerCase)
{
    ReadCase(element, triggerCase, Dialect::Player);
}

void DeserializeEditorTrigger(const TiXmlElement *element, kiv::Trigger &trigger)
{
    ReadTrigger(element, trigger, Dialect::Editor);
}

void DeserializeEditorTriggerCase(const TiXmlElement *element, kiv::TriggerCase &triggerCase)
{
    ReadCase(element, triggerCase, Dialect::Editor);
}

void SerializeEditorTrigger(const kiv::Trigger &trigger, TiXmlElement *element)
{
    WriteTrigger(trigger, element, Dialect::Editor);
}

void SerializeEditorTriggerCase(const kiv::TriggerCase &triggerCase, TiXmlElement *element)
{
    WriteCase(triggerCase, element, Dialect::Editor);
}

// withoutCondition lets the caller keep triggers that no event fires; the editor's list function
// offers no such choice.
void DeserializeTriggerList(const TiXmlElement *triggers, kiv::TriggerList &list,
                            bool withoutCondition)
{
    ReadList(triggers, list, withoutCondition, Dialect::Player);
}

void DeserializeEditorTriggerList(const TiXmlElement *triggers, kiv::TriggerList &list)
{
    // Pages and elements keep only the triggers that some event fires.
    ReadList(triggers, list, false, Dialect::Editor);
}

void SerializeEditorTriggerList(const kiv::TriggerList &list, TiXmlElement *parent,
                                bool leaveOutIdle)
{
    TiXmlElement *triggers = AppendElement(parent, "triggers");
    for (int i = 0; i < list.GetCount(); ++i) {
        const kiv::Trigger &trigger = *list.GetAt(i);
        // An idle trigger has neither an event condition nor a case. With leaveOutIdle set only
        // those are dropped; a trigger with just one of the two is still written.
        if (!leaveOutIdle || trigger.GetEventCondition() || trigger.GetCaseCount() > 0)
            SerializeEditorTrigger(trigger, AppendElement(triggers, "trigger"));
    }
}

namespace player {

void SerializeTrigger(const kiv::Trigger &trigger, TiXmlElement *element)
{
    WriteTrigger(trigger, element, Dialect::Player);
}

void SerializeTriggerCase(const kiv::TriggerCase &triggerCase, TiXmlElement *element)
{
    WriteCase(triggerCase, element, Dialect::Player);
}

// Writes every trigger of the list, idle ones too, and creates the triggers element even for an
// empty list.
void SerializeTriggerList(const kiv::TriggerList &list, TiXmlElement *parent)
{
    TiXmlElement *triggers = AppendElement(parent, "triggers");
    for (int i = 0; i < list.GetCount(); ++i)
        SerializeTrigger(*list.GetAt(i), AppendElement(triggers, "trigger"));
}

} // namespace player
} // namespace kivparser
