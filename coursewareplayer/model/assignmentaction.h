#pragma once

#include "operand.h"
#include "triggeraction.h"

namespace kiv {

// Assigns a value to a variable (target kind 0) or an element property (kind 1).
class AssignmentAction : public TriggerAction
{
public:
    explicit AssignmentAction(int targetKind = 0)
        : TriggerAction(ActionType::Assignment)
    {
        target.target = targetKind;
    }
    TriggerAction *Clone() const override { return new AssignmentAction(*this); }

    Operand target;
    // A variable, an element property or a value (kind 2).
    Operand source;
};

} // namespace kiv
