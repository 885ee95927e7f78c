#include "conditionxml.h"

#include "dialect_p.h"
#include "expressionxml.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/clickcondition.h"
#include "model/expressioncondition.h"
#include "model/hovercondition.h"
#include "model/pageentercondition.h"
#include "model/pageleavecondition.h"
#include "model/submitcondition.h"
#include "model/timecondition.h"
#include "model/variablechangedcondition.h"

#include <tinyxml.h>

namespace kivparser {

namespace {

using X = XmlUtility;

constexpr int kPlaceholderTarget = -1;

// Time condition "type" values by event type, and back.
constexpr int kTimeEvents[] = { 4, 6, 5, 18 };

std::unique_ptr<kiv::TriggerCondition> Base(int eventType)
{
    return std::make_unique<kiv::TriggerCondition>(eventType, kPlaceholderTarget);
}

void ReadObservables(const TiXmlElement *observables, kiv::VariableChangedCondition &condition)
{
    for (const TiXmlElement *child = observables->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        kiv::Operand operand;
        operand.id = X::GetAttrInt(child, "id", 0);
        if (child->ValueStr() == "variableObservable") {
            operand.target = 0;
        } else if (child->ValueStr() == "elementObservable") {
            operand.target = 1;
            operand.content = X::GetAttrChar(child, "property");
        } else {
            continue;
        }
        condition.AppendObservable(operand);
    }
}

bool Is(const char *text, const char *word)
{
    return std::string(text) == word;
}

void SerializeAttributes(const kiv::TriggerCondition &condition, TiXmlElement *element,
                         Dialect dialect);

} // namespace

std::unique_ptr<kiv::TriggerCondition> CreateTriggerCondition(const TiXmlElement *element)
{
    const std::string &tag = element->ValueStr();
    if (tag == "clickCondition")
        return std::make_unique<kiv::ClickCondition>(kPlaceholderTarget, false);
    if (tag == "hoverCondition")
        return std::make_unique<kiv::HoverCondition>(kPlaceholderTarget, true);
    if (tag == "timeCondition") {
        const int type = X::GetAttrInt(element, "type", 0);
        if (type < 0 || type > 3)
            return nullptr;
        return std::make_unique<kiv::TimeCondition>(kTimeEvents[type], kPlaceholderTarget,
                                                    std::string(), 0);
    }
    if (tag == "pageEnterCondition")
        return std::make_unique<kiv::PageEnterCondition>(kPlaceholderTarget);
    if (tag == "pageLeaveCondition")
        return std::make_unique<kiv::PageLeaveCondition>(kPlaceholderTarget);
    if (tag == "variableChangedCondition")
        return std::make_unique<kiv::VariableChangedCondition>(0);
    if (tag == "submitCondition")
        return std::make_unique<kiv::SubmitCondition>(kPlaceholderTarget);
    static const struct
    {
        const char *tag;
        int eventType;
    } s_plain[] = { { "focusCondition", 11 },         { "checkedChangedCondition", 13 },
                    { "mediaCondition", 15 },         { "resetCondition", 20 },
                    { "redoCondition", 21 },          { "oralCondition", 23 },
                    { "visibleChangedCondition", 24 } };
    for (const auto &entry : s_plain) {
        if (tag == entry.tag)
            return Base(entry.eventType);
    }
    return nullptr;
}

void DeserializeConditionAttributes(const TiXmlElement *element, kiv::TriggerCondition &condition)
{
    switch (condition.GetEventType()) {
    case 1:
        if (auto *click = dynamic_cast<kiv::ClickCondition *>(&condition))
            click->hideAfterClicked = X::GetAttrBoolean(element, "hideAfterClicked", false);
        break;
    case 3:
        if (auto *hover = dynamic_cast<kiv::HoverCondition *>(&condition))
            hover->restoreState = X::GetAttrBoolean(element, "restoreState", false);
        break;
    case 4:
    case 5:
    case 6:
    case 18:
        if (auto *time = dynamic_cast<kiv::TimeCondition *>(&condition)) {
            time->time = X::GetAttrChar(element, "time");
            time->duration = X::GetAttrInt(element, "duration", 0);
        }
        break;
    case 9:
        if (auto *expression = dynamic_cast<kiv::ExpressionCondition *>(&condition)) {
            if (const TiXmlElement *composite = element->FirstChildElement("compositeExpression"))
                DeserializeCompositeExpression(composite, expression->expression);
        }
        break;
    case 10:
        if (auto *changed = dynamic_cast<kiv::VariableChangedCondition *>(&condition)) {
            if (const TiXmlElement *observables = element->FirstChildElement("observables"))
                ReadObservables(observables, *changed);
        }
        break;
    case 11:
    case 12:
        condition.SetEventType(Is(X::GetAttrChar(element, "focus"), "in") ? 11 : 12);
        break;
    case 13:
    case 14:
        condition.SetEventType(X::GetAttrBoolean(element, "isChecked", false) ? 13 : 14);
        break;
    case 15:
    case 16:
    case 17: {
        const char *state = X::GetAttrChar(element, "state");
        if (Is(state, "play"))
            condition.SetEventType(15);
        else if (Is(state, "pause"))
            condition.SetEventType(16);
        else if (Is(state, "finish"))
            condition.SetEventType(17);
        break;
    }
    case 22:
    case 23: {
        const char *state = X::GetAttrChar(element, "state");
        if (Is(state, "recorded"))
            condition.SetEventType(23);
        else if (Is(state, "startRecord"))
            condition.SetEventType(22);
        break;
    }
    case 24:
    case 25:
        condition.SetEventType(Is(X::GetAttrChar(element, "visible"), "true") ? 24 : 25);
        break;
    default:
        break;
    }
}

namespace player {

std::string GetConditionTagName(const kiv::TriggerCondition &condition)
{
    static const char *const s_tags[] = { "",
                                          "clickCondition",
                                          "",
                                          "hoverCondition",
                                          "timeCondition",
                                          "timeCondition",
                                          "timeCondition",
                                          "pageEnterCondition",
                                          "pageLeaveCondition",
                                          "",
                                          "variableChangedCondition",
                                          "focusCondition",
                                          "focusCondition",
                                          "checkedChangedCondition",
                                          "checkedChangedCondition",
                                          "mediaCondition",
                                          "mediaCondition",
                                          "mediaCondition",
                                          "timeCondition",
                                          "submitCondition",
                                          "clickCondition",
                                          "clickCondition",
                                          "oralCondition",
                                          "oralCondition",
                                          "visibleChangedCondition",
                                          "visibleChangedCondition" };
    const int type = condition.GetEventType();
    return type >= 1 && type <= 25 ? s_tags[type] : "";
}

void SerializeConditionAttributes(const kiv::TriggerCondition &condition, TiXmlElement *element)
{
    SerializeAttributes(condition, element, Dialect::Player);
}

void SerializeObservables(const kiv::VariableChangedCondition &condition, TiXmlElement *element)
{
    TiXmlElement *observables = AppendElement(element, "observables");
    for (int i = 0; i < condition.GetObservableCount(); ++i) {
        const kiv::Operand operand = condition.GetObservableAt(i);
        if (operand.target != 0 && operand.target != 1)
            continue;
        TiXmlElement *child = AppendElement(
            observables, operand.target == 0 ? "variableObservable" : "elementObservable");
        child->SetAttribute("index", i + 1);
        child->SetAttribute("id", operand.id);
        if (operand.target == 1)
            child->SetAttribute("property", operand.content);
    }
}

} // namespace player

std::string GetEditorConditionTagName(const kiv::TriggerCondition &condition)
{
    switch (condition.GetEventType()) {
    case 20:
        return "resetCondition";
    case 21:
        return "redoCondition";
    default:
        return player::GetConditionTagName(condition);
    }
}

void SerializeEditorConditionAttributes(const kiv::TriggerCondition &condition,
                                        TiXmlElement *element)
{
    SerializeAttributes(condition, element, Dialect::Editor);
}

namespace {

void SerializeAttributes(const kiv::TriggerCondition &condition, TiXmlElement *element,
                         Dialect dialect)
{
    const int type = condition.GetEventType();
    switch (type) {
    case 3:
        if (const auto *hover = dynamic_cast<const kiv::HoverCondition *>(&condition))
            X::SetAttrBoolean(element, "restoreState", hover->restoreState);
        break;
    case 4:
    case 5:
    case 6:
    case 18:
        element->SetAttribute("type", type == 4 ? 0 : type == 6 ? 1 : type == 5 ? 2 : 3);
        if (const auto *time = dynamic_cast<const kiv::TimeCondition *>(&condition)) {
            element->SetAttribute("time", time->time);
            element->SetAttribute("duration", time->duration);
        }
        break;
    case 9:
        if (const auto *expression = dynamic_cast<const kiv::ExpressionCondition *>(&condition)) {
            TiXmlElement *composite = AppendElement(element, "compositeExpression");
            if (dialect == Dialect::Editor)
                SerializeEditorCompositeExpression(expression->expression, composite);
            else
                player::SerializeCompositeExpression(expression->expression, composite);
        }
        break;
    case 10:
        if (const auto *changed = dynamic_cast<const kiv::VariableChangedCondition *>(&condition))
            player::SerializeObservables(*changed, element);
        break;
    case 11:
    case 12:
        element->SetAttribute("focus", type == 11 ? "in" : "out");
        break;
    case 13:
    case 14:
        X::SetAttrBoolean(element, "isChecked", type == 13);
        break;
    case 15:
    case 16:
    case 17:
        element->SetAttribute("state", type == 15 ? "play" : type == 16 ? "pause" : "finish");
        break;
    case 22:
    case 23:
        element->SetAttribute("state", type == 22 ? "startRecord" : "recorded");
        break;
    case 24:
    case 25:
        X::SetAttrBoolean(element, "visible", type == 24);
        break;
    default:
        break;
    }
}

} // namespace
} // namespace kivparser
