/*
 * Holds the result of a speaking exercise and makes the element react to the start of a recording
 * instead of a click. setCurrentResult() is the one way to change the current result; discard()
 * clears it through that method, so listeners are told when there was a result to clear.
 */
#include "oralcontrolelement.h"

#include "model/element.h"
#include "model/trigger.h"
#include "model/triggercondition.h"
#include "model/triggerlist.h"

namespace kivqplayer {

namespace {

bool sameResult(const OralResult &a, const OralResult &b)
{
    return a.score == b.score && a.pronunciation == b.pronunciation && a.fluency == b.fluency
        && a.integrity == b.integrity && a.filePath == b.filePath;
}

} // namespace

OralControlElement::OralControlElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
{
    const kiv::TriggerList &triggers = core->GetTriggerList();
    for (int i = 0; i < triggers.GetCount(); ++i) {
        kiv::Trigger *trigger = triggers.GetAt(i);
        const kiv::TriggerCondition *condition = trigger->GetEventCondition();
        // Only the event type changes; the target id is carried over. The document's own trigger
        // is rewritten, so another runtime element made from the same core finds no click
        // condition left to convert.
        if (condition && condition->GetEventType() == kiv::TriggerCondition::Click)
            trigger->SetEventCondition(kiv::TriggerCondition(kiv::TriggerCondition::RecordingStarts,
                                                             condition->GetTargetId()));
    }
}

void OralControlElement::discard()
{
    Element::discard();
    setCurrentResult(OralResult(), nullptr);
    recordedResult = m_currentResult;
}

void OralControlElement::setCurrentResult(const OralResult &result, void *trigger)
{
    if (sameResult(result, m_currentResult))
        return;
    m_currentResult = result;
    notify(OralResultChange, trigger);
}

} // namespace kivqplayer
