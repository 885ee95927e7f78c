#pragma once

#include <memory>
#include <string>

class TiXmlElement;

namespace kiv {
class AssignmentAction;
class TriggerAction;
} // namespace kiv

namespace kivparser {

// The action type that the tag (with its deciding attribute) names; 0 for none.
int GetActionType(const TiXmlElement *element);
// A new action of that type with its defaults; null for type 0.
std::unique_ptr<kiv::TriggerAction> CreateTriggerAction(const TiXmlElement *element);
// Reads the attributes of the action's kind.
void DeserializeActionAttributes(const TiXmlElement *element, kiv::TriggerAction &action);
void DeserializeAssignment(const TiXmlElement *element, kiv::AssignmentAction &action);

namespace player {

std::string GetActionTagName(const kiv::TriggerAction &action);
void SerializeActionAttributes(const kiv::TriggerAction &action, TiXmlElement *element);
void SerializeAssignment(const kiv::AssignmentAction &action, TiXmlElement *element);

} // namespace player
} // namespace kivparser
