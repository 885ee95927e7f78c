#pragma once

#include "triggercondition.h"

namespace kiv {

// The pointer enters the target (event type 3).
class HoverCondition : public TriggerCondition
{
public:
    HoverCondition(int targetId, bool restoreState)
        : TriggerCondition(Hover, targetId)
        , restoreState(restoreState)
    {
    }
    TriggerCondition *Clone() const override { return new HoverCondition(*this); }

    // When the pointer leaves, what the taken cases did is undone.
    bool restoreState;
};

} // namespace kiv
