#include "actionxml.h"

#include "utility.h"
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

namespace kivparser {

namespace {

using X = XmlUtility;
using kiv::ActionType;

int TypeNumber(ActionType type)
{
    return static_cast<int>(type);
}

// Tags whose action type needs no deciding attribute.
const struct
{
    const char *tag;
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

template<typename Action> Action *As(kiv::TriggerAction &action)
{
    return dynamic_cast<Action *>(&action);
}

template<typename Action> const Action *As(const kiv::TriggerAction &action)
{
    return dynamic_cast<const Action *>(&action);
}

} // namespace

int GetActionType(const TiXmlElement *element)
{
    const std::string &tag = element->ValueStr();
    if (tag == "gotoStoryAction") {
        const std::string purpose = X::GetAttrChar(element, "purpose");
        return purpose == "story" ? 2 : purpose == "page" ? 3 : 0;
    }
    if (tag == "playMediaAction" || tag == "mainMediaAction") {
        const bool play = tag == "playMediaAction";
        const int value = X::GetAttrInt(element, play ? "playType" : "type", 0);
        if (value != 1 && value != 2)
            return 0;
        return (play ? 3 : 5) + value;
    }
    if (tag == "rescissionRestrictionsAction")
        return std::string(X::GetAttrChar(element, "type")) == "skipPage" ? 12 : 0;
    for (const auto &entry : kPlainTags) {
        if (tag == entry.tag)
            return TypeNumber(entry.type);
    }
    return 0;
}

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

void DeserializeActionAttributes(const TiXmlElement *element, kiv::TriggerAction &action)
{
    if (auto *url = As<kiv::OpenUrlAction>(action)) {
        url->url = X::GetAttrChar(element, "url");
    } else if (auto *go = As<kiv::GotoAction>(action)) {
        go->id = X::GetAttrInt(element, "id", 0);
        go->pageId = X::GetAttrInt(element, "pageId", 0);
    } else if (auto *media = As<kiv::MediaAction>(action)) {
        media->targetId = X::GetAttrInt(element, "targetId", 0);
    } else if (auto *sound = As<kiv::SoundEffectAction>(action)) {
        sound->res = X::GetAttrChar(element, "res");
    } else if (auto *panel = As<kiv::DynamicPanelAction>(action)) {
        panel->targetId = X::GetAttrInt(element, "targetId", 0);
        panel->state = X::GetAttrChar(element, "state");
    } else if (auto *effect = As<kiv::EffectAction>(action)) {
        effect->targetId = X::GetAttrInt(element, "targetId", 0);
        effect->effectId = X::GetAttrInt(element, "effectId", 0);
    } else if (auto *assignment = As<kiv::AssignmentAction>(action)) {
        DeserializeAssignment(element, *assignment);
    } else if (auto *restriction = As<kiv::RescissionRestrictionsAction>(action)) {
        restriction->id = X::GetAttrInt(element, "id", 0);
        restriction->pageId = X::GetAttrInt(element, "pageId", 0);
    } else if (auto *show = As<kiv::ShowLayerAction>(action)) {
        show->targetId = X::GetAttrInt(element, "targetId", 0);
        show->hideOther = X::GetAttrBoolean(element, "hideOther", false);
    } else if (auto *hide = As<kiv::HideLayerAction>(action)) {
        hide->targetId = X::GetAttrInt(element, "targetId", 0);
    } else if (auto *state = As<kiv::ChangeElementStateAction>(action)) {
        state->targetId = X::GetAttrInt(element, "targetId", 0);
        state->stateId = X::GetAttrInt(element, "stateId", 0);
        state->stateName = X::GetAttrChar(element, "stateName");
    } else if (auto *pages = As<kiv::RestudyPagesTriggerAction>(action)) {
        if (X::ExistAttr(element, "ids"))
            Utility::Split(X::GetAttrChar(element, "ids"), pages->ids, 0, 1000);
    }
}

void DeserializeAssignment(const TiXmlElement *element, kiv::AssignmentAction &action)
{
    const bool property = action.target.target == 1;
    action.target = kiv::Operand();
    action.target.target = property ? 1 : 0;
    action.target.id = X::GetAttrInt(element, "targetId", 0);
    if (property)
        action.target.content = X::GetAttrChar(element, "targetProperty");
    action.source = kiv::Operand();
    action.source.id = X::GetAttrInt(element, "sourceId", 0);
    action.source.content = X::GetAttrChar(element, "sourceProperty");
    if (action.source.id == 0) {
        action.source.target = 2;
        action.source.content = X::GetAttrChar(element, "value");
    } else {
        action.source.target = action.source.content.empty() ? 0 : 1;
    }
}

namespace player {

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

void SerializeActionAttributes(const kiv::TriggerAction &action, TiXmlElement *element)
{
    const int type = TypeNumber(action.GetType());
    if (const auto *url = As<kiv::OpenUrlAction>(action)) {
        element->SetAttribute("url", url->url);
    } else if (const auto *go = As<kiv::GotoAction>(action)) {
        element->SetAttribute("id", go->id);
        element->SetAttribute("pageId", go->pageId);
        element->SetAttribute("purpose", type == 2 ? "story" : "page");
    } else if (const auto *media = As<kiv::MediaAction>(action)) {
        element->SetAttribute("targetId", media->targetId);
        element->SetAttribute("playType", type == 4 ? 1 : 2);
    } else if (As<kiv::MainMediaAction>(action)) {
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

void SerializeAssignment(const kiv::AssignmentAction &action, TiXmlElement *element)
{
    const int targetKind = action.target.target;
    if (targetKind != 0 && targetKind != 1)
        return;
    element->SetAttribute("targetId", action.target.id);
    if (targetKind == 1)
        element->SetAttribute("targetProperty", action.target.content);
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
