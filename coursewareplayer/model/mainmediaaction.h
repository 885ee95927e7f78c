#pragma once

#include "triggeraction.h"

namespace kiv {

// Plays (type 6) or pauses (type 7) the primary media.
class MainMediaAction : public TriggerAction
{
public:
    explicit MainMediaAction(ActionType type = ActionType::PlayMainMedia)
        : TriggerAction(type)
    {
    }
    TriggerAction *Clone() const override { return new MainMediaAction(*this); }
};

} // namespace kiv
