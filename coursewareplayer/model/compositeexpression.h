#pragma once

#include "expression.h"

#include <memory>
#include <vector>

namespace kiv {

// Expressions joined in order by one operator, as an expression condition holds them. Each
// default construction takes the next id of a process-wide counter that starts at 0; copies
// keep the id.
class CompositeExpression
{
public:
    CompositeExpression();
    CompositeExpression(const CompositeExpression &other);
    // Takes the other's id, operator and copies of its sub-expressions.
    CompositeExpression &operator=(const CompositeExpression &other);

    void AddSub(const Expression &expression);
    int GetSubCount() const { return static_cast<int>(m_subs.size()); }
    Expression *GetSubAt(int index) const;
    void RemoveSub(int index);
    bool ContainsSub(const Expression &expression) const;
    // Keeps the id and the operator.
    void Clear() { m_subs.clear(); }

    int id;
    Expression::Operator op = Expression::And;

private:
    std::vector<std::unique_ptr<Expression>> m_subs;
};

} // namespace kiv
