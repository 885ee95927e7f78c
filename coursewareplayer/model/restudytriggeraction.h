#pragma once

#include "triggeraction.h"

namespace kiv {

// Starts studying the courseware again.
class RestudyTriggerAction : public TriggerAction
{
public:
    RestudyTriggerAction()
        : TriggerAction(ActionType::Restudy)
    {
    }
    TriggerAction *Clone() const override { return new RestudyTriggerAction(*this); }
};

} // namespace kiv
