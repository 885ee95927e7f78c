#pragma once

#include "triggeraction.h"

#include <vector>

namespace kiv {

// Resets pages and goes to them.
class RestudyPagesTriggerAction : public TriggerAction
{
public:
    RestudyPagesTriggerAction()
        : TriggerAction(ActionType::RestudyPages)
    {
    }
    TriggerAction *Clone() const override { return new RestudyPagesTriggerAction(*this); }

    std::vector<int> ids;
};

} // namespace kiv
