#pragma once

#include "operand.h"
#include "triggercondition.h"

#include <vector>

namespace kiv {

// One of the observed variables (operand kind 0) or element properties (kind 1) changes
// (event type 10).
class VariableChangedCondition : public TriggerCondition
{
public:
    explicit VariableChangedCondition(int targetId)
        : TriggerCondition(VariableChanged, targetId)
    {
    }
    TriggerCondition *Clone() const override { return new VariableChangedCondition(*this); }

    int GetObservableCount() const { return static_cast<int>(m_observables.size()); }
    // A copy; a default operand when the index is out of range.
    Operand GetObservableAt(int index) const;
    void AppendObservable(const Operand &operand) { m_observables.push_back(operand); }
    bool ContainsObservable(const Operand &operand) const;

private:
    std::vector<Operand> m_observables;
};

} // namespace kiv
