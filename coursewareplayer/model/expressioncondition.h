#pragma once

#include "compositeexpression.h"
#include "triggercondition.h"

namespace kiv {

// An expression holds (event type 9); only ever a case's expression condition.
class ExpressionCondition : public TriggerCondition
{
public:
    explicit ExpressionCondition(int targetId)
        : TriggerCondition(ExpressionHolds, targetId)
    {
    }
    TriggerCondition *Clone() const override { return new ExpressionCondition(*this); }

    CompositeExpression expression;
};

} // namespace kiv
