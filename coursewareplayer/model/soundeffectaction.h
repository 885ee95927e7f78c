#pragma once

#include "triggeraction.h"

#include <string>

namespace kiv {

// Plays a sound-effect resource; the only action that names a resource.
class SoundEffectAction : public TriggerAction
{
public:
    SoundEffectAction()
        : TriggerAction(ActionType::SoundEffect)
    {
    }
    TriggerAction *Clone() const override { return new SoundEffectAction(*this); }
    int GetDuration() const override { return duration; }

    std::string res;
    // Milliseconds; no dialect carries it.
    int duration = 0;
};

} // namespace kiv
