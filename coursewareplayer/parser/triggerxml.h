#pragma once

class TiXmlElement;

namespace kiv {
class Trigger;
class TriggerCase;
class TriggerList;
} // namespace kiv

namespace kivparser {

// Fills a fresh trigger: its id, the last condition child, and its cases (or the bare
// "actions" list as one unnamed case).
void DeserializeTrigger(const TiXmlElement *element, kiv::Trigger &trigger);
void DeserializeTriggerCase(const TiXmlElement *element, kiv::TriggerCase &triggerCase);

// The editor's form adds the expand flags, keeps action groups and own delays, writes
// assignments as two operands and gives reset and redo conditions their own tags.
void DeserializeEditorTrigger(const TiXmlElement *element, kiv::Trigger &trigger);
void DeserializeEditorTriggerCase(const TiXmlElement *element, kiv::TriggerCase &triggerCase);
void SerializeEditorTrigger(const kiv::Trigger &trigger, TiXmlElement *element);
void SerializeEditorTriggerCase(const kiv::TriggerCase &triggerCase, TiXmlElement *element);

// Reads every child of a "triggers" element into the list, which copies each and refuses ids
// it holds; withoutCondition says whether triggers without an event condition are kept.
void DeserializeTriggerList(const TiXmlElement *triggers, kiv::TriggerList &list,
                            bool withoutCondition);
void DeserializeEditorTriggerList(const TiXmlElement *triggers, kiv::TriggerList &list);
// Appends a "triggers" child in the editor's form; leaveOutIdle drops the triggers that have
// neither an event condition nor a case.
void SerializeEditorTriggerList(const kiv::TriggerList &list, TiXmlElement *parent,
                                bool leaveOutIdle);

namespace player {

void SerializeTrigger(const kiv::Trigger &trigger, TiXmlElement *element);
void SerializeTriggerCase(const kiv::TriggerCase &triggerCase, TiXmlElement *element);
// Appends a "triggers" child with one "trigger" per trigger.
void SerializeTriggerList(const kiv::TriggerList &list, TiXmlElement *parent);

} // namespace player
} // namespace kivparser
