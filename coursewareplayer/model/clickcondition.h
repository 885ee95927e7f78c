#pragma once

#include "triggercondition.h"

namespace kiv {

// The target is clicked (event type 1).
class ClickCondition : public TriggerCondition
{
public:
    ClickCondition(int targetId, bool hideAfterClicked)
        : TriggerCondition(Click, targetId)
        , hideAfterClicked(hideAfterClicked)
    {
    }
    TriggerCondition *Clone() const override { return new ClickCondition(*this); }

    bool hideAfterClicked;
};

} // namespace kiv
