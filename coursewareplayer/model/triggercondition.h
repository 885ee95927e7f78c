#pragma once

#include <cstdint>

namespace kiv {

// The event that fires a trigger, or the expression a case needs. Event types: 1 click,
// 3 hover, 4 page start, 5 page end, 6 page time, 7 page entered, 8 page left, 9 expression,
// 10 variable changed, 11/12 focus in/out, 13/14 checked/unchecked, 15/16/17 medium plays,
// pauses, finishes, 18 time span, 19 submit, 20 reset, 21 redo, 22/23 recording starts/ends,
// 24/25 shown/hidden. Events without data of their own use this class directly.
class TriggerCondition
{
public:
    TriggerCondition(int eventType, int targetId)
        : m_eventType(eventType)
        , m_targetId(targetId)
    {
    }
    virtual ~TriggerCondition() = default;

    // An owned copy of the same class with every field.
    virtual TriggerCondition *Clone() const { return new TriggerCondition(*this); }
    // Equal event type and target id; flags, expressions and observables are not compared.
    virtual bool IsMatched(const TriggerCondition &other) const
    {
        return m_eventType == other.m_eventType && m_targetId == other.m_targetId;
    }

    int GetEventType() const { return m_eventType; }
    void SetEventType(int eventType) { m_eventType = eventType; }
    // The owner of the trigger list; set by the list.
    int GetTargetId() const { return m_targetId; }
    void SetTargetId(int targetId) { m_targetId = targetId; }

protected:
    TriggerCondition(const TriggerCondition &) = default;
    TriggerCondition &operator=(const TriggerCondition &) = default;

private:
    std::int32_t m_eventType;
    std::int32_t m_targetId;
};

} // namespace kiv
