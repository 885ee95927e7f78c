#pragma once

#include "triggercondition.h"

namespace kiv {

// The exercise is submitted (event type 19).
class SubmitCondition : public TriggerCondition
{
public:
    explicit SubmitCondition(int targetId)
        : TriggerCondition(Submit, targetId)
    {
    }
    TriggerCondition *Clone() const override { return new SubmitCondition(*this); }
};

} // namespace kiv
