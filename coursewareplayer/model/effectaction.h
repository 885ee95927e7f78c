#pragma once

#include "triggeraction.h"

namespace kiv {

// Runs one of an element's effects.
class EffectAction : public TriggerAction
{
public:
    EffectAction()
        : TriggerAction(ActionType::Effect)
    {
    }
    TriggerAction *Clone() const override { return new EffectAction(*this); }
    int GetDuration() const override { return duration; }

    int targetId = 0;
    int effectId = 0;
    // Milliseconds; no dialect carries it.
    int duration = 0;
};

} // namespace kiv
