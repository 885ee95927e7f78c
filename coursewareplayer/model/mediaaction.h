#pragma once

#include "triggeraction.h"

namespace kiv {

// Plays (type 4) or pauses (type 5) the medium of an audio or video element.
class MediaAction : public TriggerAction
{
public:
    explicit MediaAction(ActionType type = ActionType::PlayMedia)
        : TriggerAction(type)
    {
    }
    TriggerAction *Clone() const override { return new MediaAction(*this); }
    // A pause takes no time.
    int GetDuration() const override { return GetType() == ActionType::PlayMedia ? duration : 0; }

    int targetId = 0;
    // Milliseconds; no dialect carries it.
    int duration = 0;
};

} // namespace kiv
