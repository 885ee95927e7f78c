/*
 * Maps trigger actions to XML elements and back. On reading, GetActionType turns the tag and its
 * deciding attribute into a type number, CreateTriggerAction builds the matching class, and
 * DeserializeActionAttributes then fills it, going by the type of the action it is given. On
 * writing, GetActionTagName gives the tag for the caller's new element and
 * SerializeActionAttributes adds the attributes, including those that GetActionType needs to find
 * the type again. Assignments have helpers of their own in both directions, because the meaning of
 * their attributes depends on the operand kinds.
 */
#include "actionxml.h"

#include "utility.h"
#include "xmlattributes_p.h"
#include "xmlutility.h"

#include "model/assignmentaction.h"
#include "model/changeelementstateaction.h"
#include "model/dynamicpanelaction.h"
#include "model/effectaction.h"
#include "model/gotoaction.h"
#include "model/hidealllayersaction.h"
#include "model/hidelayeraction.h"
#include "model/mainmediaaction.h"
#include "model/mediaaction.h"
#include "model/openurlaction.h"
#include "model/rescissionrestrictionsaction.h"
#include "model/restudypagestriggeraction.h"
#include "model/restudytriggeraction.h"
#include "model/showalllayersaction.h"
#include "model/showlayeraction.h"
#include "model/soundeffectaction.h"

#include <tinyxml.h>

#include <string_view>

namespace kivparser {

namespace {

using X = XmlUtility;
using kiv::ActionType;

// The numeric case labels in this file rely on these values, so they must stay in step with the
// enumerators of ActionType.
int TypeNumber(ActionType type)
{
    return static_cast<int>(type);
}

// Tags whose action type needs no deciding attribute.
const struct
{
    const char *tag;
    // Setting a property and setting a variable share one type, so a search by type would stop at
    // the first of the two. GetActionTagName therefore settles assignments before it comes to this
    // table.
    ActionType type;
} kPlainTags[] = { { "openUrlAction", ActionType::OpenUrl },
                   { "playAudioEffectAction", ActionType::SoundEffect },
                   { "effectAction", ActionType::Effect },
                   { "changeDynamicPanelStateAction", ActionType::DynamicPanel },
                   { "setElementPropertyAction", ActionType::Assignment },
                   { "setVariableAction", ActionType::Assignment },
                   { "showLayerAction", ActionType::ShowLayer },
                   { "hideLayerAction", ActionType::HideLayer },
                   { "showAllLayersAction", ActionType::ShowAllLayers },
                   { "hideAllLayersAction", ActionType::HideAllLayers },
                   { "changeElementStateAction", ActionType::ChangeElementState },
                   { "restudyAction", ActionType::Restudy },
                   { "resetPagesAndGotoAction", ActionType::RestudyPages } };

// Gives null when the action is not of the class asked for; callers use that as their test before
// touching its fields.
template<typename Action> Action *As(kiv::TriggerAction &action)
{
    return dynamic_cast<Action *>(&action);
}

template<typename Action> const Action *As(const kiv::TriggerAction &action)
{
    return dynamic_cast<const Action *>(&action);
}

// Rebuilds both operands from the attributes. The kinds are 0 for a variable, 1 for an element
// property and, for the source, 2 for a literal value. No attribute read here holds the target's
// kind, so action.target.target must be right before the call.
void ReadAssignment(const XmlAttributes &attributes, kiv::AssignmentAction &action)
{
    // Taken before the reset below, which replaces the kind the action came with.
    const bool property = action.target.target == 1;
    action.target = kiv::Operand();
    action.target.target = property ? 1 : 0;
    action.target.id = attributes.Int("targetId", 0);
    if (property)
        action.target.content = attributes.Text("targetProperty");
    action.source = kiv::Operand();
    action.source.id = attributes.Int("sourceId", 0);
    action.source.content = attributes.Text("sourceProperty");
    // An id of 0, which is also the fallback for sourceId, means a literal. With sourceId 7 the
    // kind is 1 if sourceProperty has text and 0 if it is empty.
    if (action.source.id == 0) {
        action.source.target = 2;
        action.source.content = attributes.Text("value");
    } else {
        action.source.target = action.source.content.empty() ? 0 : 1;
    }
}

} // namespace

int GetActionType(const TiXmlElement *element)
{
    // A view into the element's own string, valid while the element lives and keeps its tag.
    const std::string_view tag = element->ValueStr();
    if (tag == "gotoStoryAction") {
        const std::string_view purpose = X::GetAttrChar(element, "purpose");
        // A purpose other than these two gives 0, for which CreateTriggerAction returns null.
        return purpose == "story" ? 2 : purpose == "page" ? 3 : 0;
    }
    if (tag == "playMediaAction" || tag == "mainMediaAction") {
        const bool play = tag == "playMediaAction";
        const int value = X::GetAttrInt(element, play ? "playType" : "type", 0);
        if (value != 1 && value != 2)
            return 0;
        // playType 1 and 2 become 4 and 5, and the main media types 1 and 2 become 6 and 7. The
        // check above keeps other values from landing on a neighbouring type: playType 3 would
        // give 6.
        return (play ? 3 : 5) + value;
    }
    if (tag == "rescissionRestrictionsAction")
        return std::string_view(X::GetAttrChar(element, "type")) == "skipPage" ? 12 : 0;
    for (const auto &entry : kPlainTags) {
        if (tag == entry.tag)
            return TypeNumber(entry.type);
    }
    return 0;
}

// Picks the class by type number. Types 2 to 7 come in pairs that share a class, so the
// constructor is handed the type to tell the two apart.
std::unique_ptr<kiv::TriggerAction> CreateTriggerAction(const TiXmlElement *element)
{
    const int type = GetActionType(element);
    const auto actionType = static_cast<ActionType>(type);
    switch (type) {
    case 1:
        return std::make_unique<kiv::OpenUrlAction>();
    case 2:
    case 3:
        return std::make_unique<kiv::GotoAction>(actionType);
    case 4:
    case 5:
        return std::make_unique<kiv::MediaAction>(actionType);
    case 6:
    case 7:
        return std::make_unique<kiv::MainMediaAction>(actionType);
    case 8:
        return std::make_unique<kiv::SoundEffectAction>();
    case 9:
        return std::make_unique<kiv::DynamicPanelAction>();
    case 10:
        return std::make_unique<kiv::EffectAction>();
    case 11:
        // Both assignment tags give type 11, so the tag is looked at once more: 1 stands for an
        // element property as target and 0 for a variable.
        return std::make_unique<kiv::AssignmentAction>(
            element->ValueStr() == "setElementPropertyAction" ? 1 : 0);
    case 12:
        return std::make_unique<kiv::RescissionRestrictionsAction>();
    case 13:
        return std::make_unique<kiv::ShowLayerAction>();
    case 14:
        return std::make_unique<kiv::HideLayerAction>();
    case 15:
        return std::make_unique<kiv::ShowAllLayersAction>();
    case 16:
        return std::make_unique<kiv::HideAllLayersAction>();
    case 17:
        return std::make_unique<kiv::ChangeElementStateAction>();
    case 18:
        return std::make_unique<kiv::RestudyTriggerAction>();
    case 19:
        return std::make_unique<kiv::RestudyPagesTriggerAction>();
    default:
        return nullptr;
    }
}

// Chooses by the action's type and does not check the tag, so the action should have been created
// for this kind of element. If the type and the class disagree, the cast gives null and the action
// is left untouched. Main media has no case here because GetActionType has already used its type
// attribute.
void DeserializeActionAttributes(const TiXmlElement *element, kiv::TriggerAction &action)
{
    const XmlAttributes attributes(element);
    switch (action.GetType()) {
    case ActionType::OpenUrl:
        if (auto *url = As<kiv::OpenUrlAction>(action))
            url->url = attributes.Text("url");
        break;
    case ActionType::GotoStory:
    case ActionType::GotoPage:
        if (auto *go = As<kiv::GotoAction>(action)) {
            go->id = attributes.Int("id", 0);
            go->pageId = attributes.Int("pageId", 0);
        }
        break;
    case ActionType::PlayMedia:
    case ActionType::PauseMedia:
        if (auto *media = As<kiv::MediaAction>(action))
            media->targetId = attributes.Int("targetId", 0);
        break;
    case ActionType::SoundEffect:
        if (auto *sound = As<kiv::SoundEffectAction>(action))
            sound->res = attributes.Text("res");
        break;
    case ActionType::DynamicPanel:
        if (auto *panel = As<kiv::DynamicPanelAction>(action)) {
            panel->targetId = attributes.Int("targetId", 0);
            panel->state = attributes.Text("state");
        }
        break;
    case ActionType::Effect:
        if (auto *effect = As<kiv::EffectAction>(action)) {
            effect->targetId = attributes.Int("targetId", 0);
            effect->effectId = attributes.Int("effectId", 0);
        }
        break;
    case ActionType::Assignment:
        // Relies on the target kind that the action already carries; see ReadAssignment.
        if (auto *assignment = As<kiv::AssignmentAction>(action))
            ReadAssignment(attributes, *assignment);
        break;
    case ActionType::RescissionRestrictions:
        if (auto *restriction = As<kiv::RescissionRestrictionsAction>(action)) {
            restriction->id = attributes.Int("id", 0);
            restriction->pageId = attributes.Int("pageId", 0);
        }
        break;
    case ActionType::ShowLayer:
        if (auto *show = As<kiv::ShowLayerAction>(action)) {
            show->targetId = attributes.Int("targetId", 0);
            show->hideOther = attributes.Boolean("hideOther", false);
        }
        break;
    case ActionType::HideLayer:
        if (auto *hide = As<kiv::HideLayerAction>(action))
            hide->targetId = attributes.Int("targetId", 0);
        break;
    case ActionType::ChangeElementState:
        if (auto *state = As<kiv::ChangeElementStateAction>(action)) {
            state->targetId = attributes.Int("targetId", 0);
            state->stateId = attributes.Int("stateId", 0);
            state->stateName = attributes.Text("stateName");
        }
        break;
    case ActionType::RestudyPages:
        if (auto *pages = As<kiv::RestudyPagesTriggerAction>(action)) {
            // Without an ids attribute the page list stays as it was, and Split is never given a
            // null text.
            if (const char *ids = attributes.Find("ids"))
                Utility::Split(ids, pages->ids, 0, 1000);
        }
        break;
    default:
        break;
    }
}

// For callers that already hold an assignment. Its target kind must be set beforehand, since the
// element's tag is not consulted.
void DeserializeAssignment(const TiXmlElement *element, kiv::AssignmentAction &action)
{
    ReadAssignment(XmlAttributes(element), action);
}

namespace player {

// The reverse of GetActionType. The switch settles the pairs of types that share a tag and the two
// tags that share type 11; the rest are looked up in kPlainTags. A type found in neither gives an
// empty string.
std::string GetActionTagName(const kiv::TriggerAction &action)
{
    switch (TypeNumber(action.GetType())) {
    case 2:
    case 3:
        return "gotoStoryAction";
    case 4:
    case 5:
        return "playMediaAction";
    case 6:
    case 7:
        return "mainMediaAction";
    case 11: {
        const auto *assignment = As<kiv::AssignmentAction>(action);
        return assignment && assignment->target.target == 1 ? "setElementPropertyAction"
                                                            : "setVariableAction";
    }
    case 12:
        return "rescissionRestrictionsAction";
    default:
        break;
    }
    for (const auto &entry : kPlainTags) {
        if (action.GetType() == entry.type)
            return entry.tag;
    }
    return std::string();
}

// Tries the classes in turn and writes the fields of the first that fits. The show-all, hide-all
// and plain restudy actions have no branch of their own, as their tag alone names them.
void SerializeActionAttributes(const kiv::TriggerAction &action, TiXmlElement *element)
{
    const int type = TypeNumber(action.GetType());
    if (const auto *url = As<kiv::OpenUrlAction>(action)) {
        element->SetAttribute("url", url->url);
    } else if (const auto *go = As<kiv::GotoAction>(action)) {
        element->SetAttribute("id", go->id);
        element->SetAttribute("pageId", go->pageId);
        // One class serves both types, so this attribute records which it was: type 2 is written
        // as story, and GetActionType turns that back into 2.
        element->SetAttribute("purpose", type == 2 ? "story" : "page");
    } else if (const auto *media = As<kiv::MediaAction>(action)) {
        element->SetAttribute("targetId", media->targetId);
        // Undoes the sum in GetActionType: type 4 is written as 1 and type 5 as 2.
        element->SetAttribute("playType", type == 4 ? 1 : 2);
    } else if (As<kiv::MainMediaAction>(action)) {
        // Type 6 is written as 1 and type 7 as 2. Nothing else of the action is written, so the
        // cast result is only tested.
        element->SetAttribute("type", type == 6 ? 1 : 2);
    } else if (const auto *sound = As<kiv::SoundEffectAction>(action)) {
        element->SetAttribute("res", sound->res);
    } else if (const auto *panel = As<kiv::DynamicPanelAction>(action)) {
        element->SetAttribute("targetId", panel->targetId);
        element->SetAttribute("state", panel->state);
    } else if (const auto *effect = As<kiv::EffectAction>(action)) {
        element->SetAttribute("targetId", effect->targetId);
        element->SetAttribute("effectId", effect->effectId);
    } else if (const auto *assignment = As<kiv::AssignmentAction>(action)) {
        SerializeAssignment(*assignment, element);
    } else if (const auto *restriction = As<kiv::RescissionRestrictionsAction>(action)) {
        element->SetAttribute("id", restriction->id);
        element->SetAttribute("pageId", restriction->pageId);
        // The value is fixed but needed: without it GetActionType returns 0 and no action is
        // created on reading.
        element->SetAttribute("type", "skipPage");
    } else if (const auto *show = As<kiv::ShowLayerAction>(action)) {
        element->SetAttribute("targetId", show->targetId);
        X::SetAttrBoolean(element, "hideOther", show->hideOther);
    } else if (const auto *hide = As<kiv::HideLayerAction>(action)) {
        element->SetAttribute("targetId", hide->targetId);
    } else if (const auto *state = As<kiv::ChangeElementStateAction>(action)) {
        element->SetAttribute("targetId", state->targetId);
        element->SetAttribute("stateId", state->stateId);
        element->SetAttribute("stateName", state->stateName);
    } else if (const auto *pages = As<kiv::RestudyPagesTriggerAction>(action)) {
        element->SetAttribute("ids", Utility::Join(pages->ids));
    }
}

// Writes the operands so that ReadAssignment can tell their kinds apart again. A target that is
// neither a variable nor a property writes nothing at all, not even the source.
void SerializeAssignment(const kiv::AssignmentAction &action, TiXmlElement *element)
{
    const int targetKind = action.target.target;
    if (targetKind != 0 && targetKind != 1)
        return;
    element->SetAttribute("targetId", action.target.id);
    if (targetKind == 1)
        element->SetAttribute("targetProperty", action.target.content);
    // Setting variable 5 from variable 8 writes targetId 5 and sourceId 8 without sourceProperty,
    // which reads back as source kind 0. A literal writes only value, so sourceId falls back to 0
    // and the kind reads back as 2.
    if (action.source.target == 0 || action.source.target == 1) {
        element->SetAttribute("sourceId", action.source.id);
        if (action.source.target == 1)
            element->SetAttribute("sourceProperty", action.source.content);
    } else {
        element->SetAttribute("value", action.source.content);
    }
    // An element property set inside a group runs at its own delay in this dialect.
    if (targetKind == 1)
        element->SetAttribute("delayTime", action.GetDelay());
}

} // namespace player
} // namespace kivparser
