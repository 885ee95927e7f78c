#include "triggerxml.h"

#include "actionxml.h"
#include "conditionxml.h"
#include "decimal_p.h"
#include "expressionxml.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/expressioncondition.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/triggerlist.h"
#include "model/utility.h"

#include <tinyxml.h>

namespace kivparser {

namespace {

using X = XmlUtility;

void ReadActions(const TiXmlElement *actions, kiv::TriggerCase &triggerCase)
{
    for (const TiXmlElement *child = actions->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        std::unique_ptr<kiv::TriggerAction> action = CreateTriggerAction(child);
        if (!action)
            continue;
        action->SetDelay(X::GetAttrInt(child, "delayTime", 0));
        DeserializeActionAttributes(child, *action);
        triggerCase.AppendAction(action.release());
    }
}

} // namespace

void DeserializeTrigger(const TiXmlElement *element, kiv::Trigger &trigger)
{
    trigger.id = X::GetAttrInt(element, "id", 0);
    for (const TiXmlElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (std::unique_ptr<kiv::TriggerCondition> condition = CreateTriggerCondition(child)) {
            DeserializeConditionAttributes(child, *condition);
            trigger.SetEventCondition(condition.get());
        }
    }
    if (const TiXmlElement *cases = element->FirstChildElement("cases")) {
        for (const TiXmlElement *child = cases->FirstChildElement(); child;
             child = child->NextSiblingElement())
            DeserializeTriggerCase(child, *trigger.AppendCase(std::string()));
    } else if (const TiXmlElement *actions = element->FirstChildElement("actions")) {
        ReadActions(actions, *trigger.AppendCase(std::string()));
    }
}

void DeserializeTriggerCase(const TiXmlElement *element, kiv::TriggerCase &triggerCase)
{
    triggerCase.elseEnabled = X::GetAttrBoolean(element, "elseEnabled", false);
    triggerCase.name = X::GetAttrChar(element, "name");
    if (const TiXmlElement *condition = element->FirstChildElement("expressionCondition")) {
        kiv::ExpressionCondition expression(0);
        DeserializeConditionAttributes(condition, expression);
        triggerCase.SetExpressionCondition(expression);
    }
    if (const TiXmlElement *actions = element->FirstChildElement("actions"))
        ReadActions(actions, triggerCase);
}

void DeserializeTriggerList(const TiXmlElement *triggers, kiv::TriggerList &list,
                            bool withoutCondition)
{
    for (const TiXmlElement *child = triggers->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        kiv::Trigger trigger;
        DeserializeTrigger(child, trigger);
        if (withoutCondition || trigger.GetEventCondition())
            list.Append(trigger);
    }
}

namespace player {

void SerializeTrigger(const kiv::Trigger &trigger, TiXmlElement *element)
{
    element->SetAttribute("id", trigger.id);
    if (const kiv::TriggerCondition *condition = trigger.GetEventCondition()) {
        const std::string tag = GetConditionTagName(*condition);
        if (!tag.empty())
            SerializeConditionAttributes(*condition, AppendElement(element, tag));
    }
    TiXmlElement *cases = AppendElement(element, "cases");
    for (int i = 0; i < trigger.GetCaseCount(); ++i) {
        TiXmlElement *child = AppendElement(cases, "case");
        X::SetAttrBoolean(child, "elseEnabled", i > 0);
        child->SetAttribute("order", i + 1);
        SerializeTriggerCase(*trigger.GetCaseAt(i), child);
    }
}

void SerializeTriggerCase(const kiv::TriggerCase &triggerCase, TiXmlElement *element)
{
    element->SetAttribute("name", triggerCase.name);
    const kiv::ExpressionCondition *condition = triggerCase.GetExpressionCondition();
    if (condition && condition->expression.GetSubCount() > 0) {
        TiXmlElement *expressionCondition = AppendElement(element, "expressionCondition");
        SerializeCompositeExpression(condition->expression,
                                     AppendElement(expressionCondition, "compositeExpression"));
    }
    TiXmlElement *actions = AppendElement(element, "actions");
    for (int i = 0; i < triggerCase.GetActionCount(); ++i) {
        const kiv::TriggerAction &action = *triggerCase.GetActionAt(i);
        TiXmlElement *child = AppendElement(actions, GetActionTagName(action));
        // Group timing is flattened: the action starts at the same moment of the case.
        child->SetAttribute("delayTime",
                            ClampToInt(kiv::Utility::AddTimes(triggerCase.GetActionStartTime(i),
                                                              action.GetDelay())));
        child->SetAttribute("index", i + 1);
        SerializeActionAttributes(action, child);
    }
}

void SerializeTriggerList(const kiv::TriggerList &list, TiXmlElement *parent)
{
    TiXmlElement *triggers = AppendElement(parent, "triggers");
    for (int i = 0; i < list.GetCount(); ++i)
        SerializeTrigger(*list.GetAt(i), AppendElement(triggers, "trigger"));
}

} // namespace player
} // namespace kivparser
