#pragma once

#include <memory>
#include <string>

class TiXmlElement;

namespace kiv {
class TriggerCondition;
class VariableChangedCondition;
} // namespace kiv

namespace kivparser {

// The condition that the element's tag names, with a placeholder target id; null for a tag of
// no condition kind.
std::unique_ptr<kiv::TriggerCondition> CreateTriggerCondition(const TiXmlElement *element);
// Reads the attributes and children of the condition's event type.
void DeserializeConditionAttributes(const TiXmlElement *element, kiv::TriggerCondition &condition);

// The editor writes reset and redo conditions under their own tags and expressions in its own
// operand form; everything else as the player does.
std::string GetEditorConditionTagName(const kiv::TriggerCondition &condition);
void SerializeEditorConditionAttributes(const kiv::TriggerCondition &condition,
                                        TiXmlElement *element);

namespace player {

// Empty for the event types the player dialect does not write.
std::string GetConditionTagName(const kiv::TriggerCondition &condition);
void SerializeConditionAttributes(const kiv::TriggerCondition &condition, TiXmlElement *element);
// Appends the "observables" child.
void SerializeObservables(const kiv::VariableChangedCondition &condition, TiXmlElement *element);

} // namespace player
} // namespace kivparser
