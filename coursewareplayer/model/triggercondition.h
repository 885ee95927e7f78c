#pragma once

#include "pooled.h"

#include <cstdint>

namespace kiv {

// The event that fires a trigger, or the expression a case needs. Events without data of
// their own use this class directly.
class TriggerCondition : public Pooled
{
public:
    // The event types, numbered as the courseware files number them (2 is not used).
    enum EventType : std::int32_t {
        Click = 1,
        Hover = 3,
        PageStart = 4,
        PageEnd = 5,
        PageTime = 6,
        PageEnter = 7,
        PageLeave = 8,
        ExpressionHolds = 9, // only as a case's expression condition
        VariableChanged = 10,
        FocusIn = 11,
        FocusOut = 12,
        Checked = 13,
        Unchecked = 14,
        MediaPlays = 15,
        MediaPauses = 16,
        MediaFinishes = 17,
        TimeSpan = 18, // the page is inside time to time + duration
        Submit = 19,
        Reset = 20,
        Redo = 21,
        RecordingStarts = 22,
        RecordingFinished = 23,
        Shown = 24,
        Hidden = 25,
    };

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
