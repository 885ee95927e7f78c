#pragma once

#include "triggercondition.h"

namespace kiv {

// The page is left (event type 8).
class PageLeaveCondition : public TriggerCondition
{
public:
    explicit PageLeaveCondition(int targetId)
        : TriggerCondition(PageLeave, targetId)
    {
    }
    TriggerCondition *Clone() const override { return new PageLeaveCondition(*this); }
};

} // namespace kiv
