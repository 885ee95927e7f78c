#pragma once

#include "triggeraction.h"

namespace kiv {

// Goes to a story (type 2) or a page (type 3).
class GotoAction : public TriggerAction
{
public:
    explicit GotoAction(ActionType type = ActionType::GotoStory)
        : TriggerAction(type)
    {
    }
    TriggerAction *Clone() const override { return new GotoAction(*this); }

    // The story id; the action's own position id is GetId.
    int id = 0;
    int pageId = 0;
};

} // namespace kiv
