/*
 * Maps trigger conditions to XML elements and back, writing either the player or the editor
 * dialect. On reading, CreateTriggerCondition picks the class and a first event type from the tag;
 * DeserializeConditionAttributes then fills in the fields and may switch to a related event type,
 * such as from FocusIn to FocusOut. On writing, a tag name function names the element and
 * SerializeAttributes, shared by both dialects, adds the attributes that tell related event types
 * apart. The dialects differ in the tags for Reset and Redo and in how composite expressions are
 * written.
 */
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

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace kivparser {

namespace {

using X = XmlUtility;
using C = kiv::TriggerCondition;

// Stands in as the target id because the elements are not asked for one here; the variable-changed
// condition gets 0 instead.
constexpr int kPlaceholderTarget = -1;

// The event type of each time condition "type" value, and back.
constexpr int kTimeEvents[] = { C::PageStart, C::PageTime, C::PageEnd, C::TimeSpan };

// The position in kTimeEvents is the attribute's value: PageEnd gives 2. An event type outside the
// table would give 4, which CreateTriggerCondition rejects, so callers pass only the four time
// events.
int TimeTypeAttribute(int eventType)
{
    const auto *found = std::find(std::begin(kTimeEvents), std::end(kTimeEvents), eventType);
    return int(found - std::begin(kTimeEvents));
}

// For conditions that need no fields beyond the event type, so the base class itself is enough.
std::unique_ptr<kiv::TriggerCondition> Base(int eventType)
{
    return std::make_unique<kiv::TriggerCondition>(eventType, kPlaceholderTarget);
}

// Appends the observed operands in document order, on top of those the condition already has. The
// index attribute that SerializeObservables writes is not read; the order of the children decides.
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
            // An unknown tag is passed over and the rest of the list is still read.
            continue;
        }
        condition.AppendObservable(operand);
    }
}

bool Is(const char *text, const char *word)
{
    return std::strcmp(text, word) == 0;
}

// Declared ahead because the serializers of both dialects call it before its definition at the
// end.
void SerializeAttributes(const kiv::TriggerCondition &condition, TiXmlElement *element,
                         Dialect dialect);

} // namespace

std::unique_ptr<kiv::TriggerCondition> CreateTriggerCondition(const TiXmlElement *element)
{
    const std::string_view tag = element->ValueStr();
    if (tag == "clickCondition")
        return std::make_unique<kiv::ClickCondition>(kPlaceholderTarget, false);
    if (tag == "hoverCondition")
        return std::make_unique<kiv::HoverCondition>(kPlaceholderTarget, true);
    if (tag == "timeCondition") {
        const int type = X::GetAttrInt(element, "type", 0);
        // Guards the table lookup below. Type 1 gives PageTime and a type of 4 gives null; the
        // fallback of 0 gives PageStart.
        if (type < 0 || type >= int(std::size(kTimeEvents)))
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
        // Only a starting value where several event types share a tag. A mediaCondition starts as
        // MediaPlays, and DeserializeConditionAttributes moves it to MediaPauses when its state
        // says so.
        int eventType;
    } s_plain[]
        = { { "focusCondition", C::FocusIn },       { "checkedChangedCondition", C::Checked },
            { "mediaCondition", C::MediaPlays },    { "resetCondition", C::Reset },
            { "redoCondition", C::Redo },           { "oralCondition", C::RecordingFinished },
            { "visibleChangedCondition", C::Shown } };
    for (const auto &entry : s_plain) {
        if (tag == entry.tag)
            return Base(entry.eventType);
    }
    // Callers must be ready for null, which an unknown tag gives just as a time type out of range
    // does.
    return nullptr;
}

// Goes by the event type the condition has on entry, which CreateTriggerCondition sets from the
// tag. Types that share a tag are handled together, so the outcome does not depend on which of
// them the condition started with, except where an unknown state keeps the current type.
void DeserializeConditionAttributes(const TiXmlElement *element, kiv::TriggerCondition &condition)
{
    switch (condition.GetEventType()) {
    case C::Click:
        if (auto *click = dynamic_cast<kiv::ClickCondition *>(&condition))
            click->hideAfterClicked = X::GetAttrBoolean(element, "hideAfterClicked", false);
        break;
    case C::Hover:
        if (auto *hover = dynamic_cast<kiv::HoverCondition *>(&condition))
            hover->restoreState = X::GetAttrBoolean(element, "restoreState", false);
        break;
    case C::PageStart:
    case C::PageEnd:
    case C::PageTime:
    case C::TimeSpan:
        if (auto *time = dynamic_cast<kiv::TimeCondition *>(&condition)) {
            time->time = X::GetAttrChar(element, "time");
            time->duration = X::GetAttrInt(element, "duration", 0);
        }
        break;
    case C::ExpressionHolds:
        if (auto *expression = dynamic_cast<kiv::ExpressionCondition *>(&condition)) {
            // Without this child the expression stays as it was.
            if (const TiXmlElement *composite = element->FirstChildElement("compositeExpression"))
                DeserializeCompositeExpression(composite, expression->expression);
        }
        break;
    case C::VariableChanged:
        if (auto *changed = dynamic_cast<kiv::VariableChangedCondition *>(&condition)) {
            if (const TiXmlElement *observables = element->FirstChildElement("observables"))
                ReadObservables(observables, *changed);
        }
        break;
    case C::FocusIn:
    case C::FocusOut:
        // Only the exact word "in" gives FocusIn; other text counts as losing the focus.
        condition.SetEventType(Is(X::GetAttrChar(element, "focus"), "in") ? C::FocusIn
                                                                          : C::FocusOut);
        break;
    case C::Checked:
    case C::Unchecked:
        condition.SetEventType(X::GetAttrBoolean(element, "isChecked", false) ? C::Checked
                                                                              : C::Unchecked);
        break;
    case C::MediaPlays:
    case C::MediaPauses:
    case C::MediaFinishes: {
        const char *state = X::GetAttrChar(element, "state");
        // A state that is none of the three words leaves the event type alone, so a newly created
        // condition stays at MediaPlays.
        if (Is(state, "play"))
            condition.SetEventType(C::MediaPlays);
        else if (Is(state, "pause"))
            condition.SetEventType(C::MediaPauses);
        else if (Is(state, "finish"))
            condition.SetEventType(C::MediaFinishes);
        break;
    }
    case C::RecordingStarts:
    case C::RecordingFinished: {
        const char *state = X::GetAttrChar(element, "state");
        // As with media, an unknown state changes nothing, and a newly created condition stays at
        // RecordingFinished.
        if (Is(state, "recorded"))
            condition.SetEventType(C::RecordingFinished);
        else if (Is(state, "startRecord"))
            condition.SetEventType(C::RecordingStarts);
        break;
    }
    case C::Shown:
    case C::Hidden:
        // Compared as text and not read as a boolean, so only the exact word "true" gives Shown.
        condition.SetEventType(Is(X::GetAttrChar(element, "visible"), "true") ? C::Shown
                                                                              : C::Hidden);
        break;
    default:
        break;
    }
}

namespace player {

// Finds the tag by event type. Related types share one, and SerializeAttributes then writes the
// attribute that tells them apart: both FocusIn and FocusOut are focusCondition, with focus set to
// in or out.
std::string GetConditionTagName(const kiv::TriggerCondition &condition)
{
    static const struct
    {
        int eventType;
        const char *tag;
    } s_tags[] = { { C::Click, "clickCondition" },
                   { C::Hover, "hoverCondition" },
                   { C::PageStart, "timeCondition" },
                   { C::PageEnd, "timeCondition" },
                   { C::PageTime, "timeCondition" },
                   { C::PageEnter, "pageEnterCondition" },
                   { C::PageLeave, "pageLeaveCondition" },
                   { C::VariableChanged, "variableChangedCondition" },
                   { C::FocusIn, "focusCondition" },
                   { C::FocusOut, "focusCondition" },
                   { C::Checked, "checkedChangedCondition" },
                   { C::Unchecked, "checkedChangedCondition" },
                   { C::MediaPlays, "mediaCondition" },
                   { C::MediaPauses, "mediaCondition" },
                   { C::MediaFinishes, "mediaCondition" },
                   { C::TimeSpan, "timeCondition" },
                   { C::Submit, "submitCondition" },
                   // The player dialect has no tags of their own for these two.
                   { C::Reset, "clickCondition" },
                   { C::Redo, "clickCondition" },
                   { C::RecordingStarts, "oralCondition" },
                   { C::RecordingFinished, "oralCondition" },
                   { C::Shown, "visibleChangedCondition" },
                   { C::Hidden, "visibleChangedCondition" } };
    for (const auto &entry : s_tags) {
        if (entry.eventType == condition.GetEventType())
            return entry.tag;
    }
    // Event types outside the table, ExpressionHolds among them, have no tag of their own.
    return "";
}

void SerializeConditionAttributes(const kiv::TriggerCondition &condition, TiXmlElement *element)
{
    SerializeAttributes(condition, element, Dialect::Player);
}

// Used for both dialects. It always adds the observables element, even when the condition observes
// nothing.
void SerializeObservables(const kiv::VariableChangedCondition &condition, TiXmlElement *element)
{
    TiXmlElement *observables = AppendElement(element, "observables");
    for (int i = 0; i < condition.GetObservableCount(); ++i) {
        const kiv::Operand operand = condition.GetObservableAt(i);
        // Operands of other kinds have no tag that ReadObservables knows, so they are left out.
        if (operand.target != 0 && operand.target != 1)
            continue;
        TiXmlElement *child = AppendElement(
            observables, operand.target == 0 ? "variableObservable" : "elementObservable");
        // Counts from 1 by place in the condition and not by elements written, so a skipped
        // operand leaves a gap: kinds 0, 2, 1 give the indexes 1 and 3.
        child->SetAttribute("index", i + 1);
        child->SetAttribute("id", operand.id);
        if (operand.target == 1)
            child->SetAttribute("property", operand.content);
    }
}

} // namespace player

// Gives Reset and Redo tags that CreateTriggerCondition maps back to them. Under the player's tag
// they would read back as a ClickCondition. Other event types take the player's tags unchanged.
std::string GetEditorConditionTagName(const kiv::TriggerCondition &condition)
{
    switch (condition.GetEventType()) {
    case C::Reset:
        return "resetCondition";
    case C::Redo:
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

// Writes the attributes and children for the condition's event type. The fields of a subclass are
// written only if the cast shows that the condition is of that class, while attributes that follow
// from the event type alone need no cast.
void SerializeAttributes(const kiv::TriggerCondition &condition, TiXmlElement *element,
                         Dialect dialect)
{
    const int type = condition.GetEventType();
    switch (type) {
    case C::Hover:
        if (const auto *hover = dynamic_cast<const kiv::HoverCondition *>(&condition))
            X::SetAttrBoolean(element, "restoreState", hover->restoreState);
        break;
    case C::PageStart:
    case C::PageEnd:
    case C::PageTime:
    case C::TimeSpan:
        // Written before the cast and whatever it gives, since all four time events share one tag
        // and this number alone tells them apart.
        element->SetAttribute("type", TimeTypeAttribute(type));
        if (const auto *time = dynamic_cast<const kiv::TimeCondition *>(&condition)) {
            element->SetAttribute("time", time->time);
            element->SetAttribute("duration", time->duration);
        }
        break;
    case C::ExpressionHolds:
        if (const auto *expression = dynamic_cast<const kiv::ExpressionCondition *>(&condition)) {
            TiXmlElement *composite = AppendElement(element, "compositeExpression");
            // The only place where the dialect matters: each one has its own serializer for the
            // expression tree.
            if (dialect == Dialect::Editor)
                SerializeEditorCompositeExpression(expression->expression, composite);
            else
                player::SerializeCompositeExpression(expression->expression, composite);
        }
        break;
    case C::VariableChanged:
        if (const auto *changed = dynamic_cast<const kiv::VariableChangedCondition *>(&condition))
            player::SerializeObservables(*changed, element);
        break;
    case C::FocusIn:
    case C::FocusOut:
        element->SetAttribute("focus", type == C::FocusIn ? "in" : "out");
        break;
    case C::Checked:
    case C::Unchecked:
        X::SetAttrBoolean(element, "isChecked", type == C::Checked);
        break;
    case C::MediaPlays:
    case C::MediaPauses:
    case C::MediaFinishes:
        // These must remain the words that DeserializeConditionAttributes compares with, or the
        // event type is lost on reading.
        element->SetAttribute("state",
                              type == C::MediaPlays        ? "play"
                                  : type == C::MediaPauses ? "pause"
                                                           : "finish");
        break;
    case C::RecordingStarts:
    case C::RecordingFinished:
        // The words differ from the enumerator names: RecordingStarts is written as startRecord
        // and RecordingFinished as recorded.
        element->SetAttribute("state", type == C::RecordingStarts ? "startRecord" : "recorded");
        break;
    case C::Shown:
    case C::Hidden:
        // The reader compares this attribute with the word "true", so Shown depends on
        // SetAttrBoolean writing exactly that.
        X::SetAttrBoolean(element, "visible", type == C::Shown);
        break;
    default:
        break;
    }
}

} // namespace
} // namespace kivparser
