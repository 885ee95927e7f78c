#pragma once

#include "triggercondition.h"

namespace kiv {

// The page is entered (event type 7).
class PageEnterCondition : public TriggerCondition
{
public:
    explicit PageEnterCondition(int targetId)
        : TriggerCondition(PageEnter, targetId)
    {
    }
    TriggerCondition *Clone() const override { return new PageEnterCondition(*this); }
};

} // namespace kiv
