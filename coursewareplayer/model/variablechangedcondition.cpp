/*
 * Reads the condition's list of observed operands by checked position or by a linear search with
 * Operand's equality, leaving the list unchanged.
 */
#include "variablechangedcondition.h"

#include <algorithm>

namespace kiv {

Operand VariableChangedCondition::GetObservableAt(int index) const
{
    if (index < 0 || index >= GetObservableCount())
        return Operand();
    return m_observables[static_cast<std::size_t>(index)];
}

bool VariableChangedCondition::ContainsObservable(const Operand &operand) const
{
    return std::find(m_observables.begin(), m_observables.end(), operand) != m_observables.end();
}

} // namespace kiv
