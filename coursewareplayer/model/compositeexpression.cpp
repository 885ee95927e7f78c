/*
 * Holds an ordered list of expressions that it owns as separate copies, so changing the original
 * after AddSub() does not affect the list.
 */
#include "compositeexpression.h"

#include "idcounter_p.h"
#include "ownedlist_p.h"

namespace kiv {

namespace {

int NextCompositeId()
{
    // Returns the current value and then advances, so the first object gets 0. Copying does not
    // come through here and uses up no id.
    static int s_next = 0;
    const int id = s_next;
    s_next = IdCounter::After(s_next);
    return id;
}

} // namespace

CompositeExpression::CompositeExpression()
    : id(NextCompositeId())
{
}

CompositeExpression::CompositeExpression(const CompositeExpression &other)
    : id(other.id)
    , op(other.op)
    , m_subs(CopyItems(other.m_subs))
{
}

CompositeExpression &CompositeExpression::operator=(const CompositeExpression &other)
{
    if (this == &other)
        return *this;
    id = other.id;
    op = other.op;
    // The old sub-expressions are destroyed here, so pointers obtained earlier from GetSubAt()
    // become invalid.
    m_subs = CopyItems(other.m_subs);
    return *this;
}

void CompositeExpression::AddSub(const Expression &expression)
{
    m_subs.push_back(std::make_unique<Expression>(expression));
}

Expression *CompositeExpression::GetSubAt(int index) const
{
    return ItemAt(m_subs, index);
}

void CompositeExpression::RemoveSub(int index)
{
    RemoveItemAt(m_subs, index);
}

bool CompositeExpression::ContainsSub(const Expression &expression) const
{
    for (const auto &sub : m_subs) {
        // Compares by value, so an equal expression held elsewhere also counts as contained.
        if (*sub == expression)
            return true;
    }
    return false;
}

} // namespace kiv
