/*
 * Checks the operator table and the composite expressions built from simple ones. Operators
 * convert between text and code in both directions. A composite draws its own id when default
 * constructed and holds its sub-expressions by index. The later tests change a source after
 * copying it to prove that the copies share nothing with it.
 */
#include "model/compositeexpression.h"
#include "model/expression.h"

#include <gtest/gtest.h>

using kiv::CompositeExpression;
using kiv::Expression;
using kiv::Operand;

namespace {

struct OperatorCase
{
    const char *text;
    int code;
};

class OperatorTest : public testing::TestWithParam<OperatorCase>
{
};

// Testing both directions from one row keeps the two conversions in step: a code added to one of
// them alone fails here.
TEST_P(OperatorTest, TextAndCodeMapBothWays)
{
    EXPECT_EQ(Expression::toOperator(GetParam().text), GetParam().code);
    EXPECT_EQ(Expression::toOperatorString(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, OperatorTest,
                         testing::Values(OperatorCase { "==", 1 }, OperatorCase { "!=", 2 },
                                         OperatorCase { ">", 3 }, OperatorCase { ">=", 4 },
                                         OperatorCase { "<", 5 }, OperatorCase { "<=", 6 },
                                         OperatorCase { "&&", 7 }, OperatorCase { "||", 8 },
                                         OperatorCase { "+", 9 }, OperatorCase { "-", 10 },
                                         OperatorCase { "*", 11 }, OperatorCase { "/", 12 }));

TEST(Operators, UnknownTextsAndCodesMapToNothing)
{
    EXPECT_EQ(Expression::toOperator("=>"), Expression::None);
    EXPECT_EQ(Expression::toOperator(""), Expression::None);
    // The match is exact, so a trailing space is enough to make an operator unknown.
    EXPECT_EQ(Expression::toOperator(">= "), Expression::None);
    EXPECT_EQ(Expression::toOperatorString(0), "");
    // The known codes run from 1 to 12, so 0, 13 and -1 lie just outside or below the table and
    // give an empty text.
    EXPECT_EQ(Expression::toOperatorString(13), "");
    EXPECT_EQ(Expression::toOperatorString(-1), "");
}

// Two results differ at most in the left id and the last field of the right operand, so a
// comparison test can vary one field at a time.
Expression MakeExpression(int leftId, int extra)
{
    Expression expression;
    expression.left = Operand { 0, leftId, "", -1 };
    expression.right = Operand { 4, 9, "score", extra };
    expression.op = Expression::Less;
    return expression;
}

TEST(CompositeExpression, DefaultsTakeConsecutiveIdsAndCopiesKeepThem)
{
    const CompositeExpression first;
    const CompositeExpression second;
    const CompositeExpression third;
    EXPECT_EQ(second.id, first.id + 1);
    EXPECT_EQ(third.id, first.id + 2);
    const CompositeExpression copy(second);
    EXPECT_EQ(copy.id, second.id);
    const CompositeExpression fourth;
    // The copy took over the id of second and drew none. Had it drawn one, fourth would be
    // third.id + 2.
    EXPECT_EQ(fourth.id, third.id + 1);
    EXPECT_EQ(first.op, Expression::And);
    EXPECT_EQ(first.GetSubCount(), 0);
}

TEST(CompositeExpression, SubExpressionsByIndex)
{
    CompositeExpression composite;
    composite.AddSub(MakeExpression(1, 0));
    composite.AddSub(MakeExpression(2, 0));
    EXPECT_EQ(composite.GetSubAt(-1), nullptr);
    EXPECT_EQ(composite.GetSubAt(2), nullptr);
    // With two entries, index 2 is one past the end; it and -1 are ignored.
    composite.RemoveSub(2);
    composite.RemoveSub(-1);
    ASSERT_EQ(composite.GetSubCount(), 2);
    composite.RemoveSub(0);
    ASSERT_EQ(composite.GetSubCount(), 1);
    // Later entries move down after a removal, so the expression with left id 2 is now at index 0.
    EXPECT_EQ(composite.GetSubAt(0)->left.id, 2);
}

TEST(CompositeExpression, ContainsComparesAllFourOperandFields)
{
    CompositeExpression composite;
    composite.AddSub(MakeExpression(1, 3));
    EXPECT_TRUE(composite.ContainsSub(MakeExpression(1, 3)));
    // The right operands differ in their last field alone, 3 against 4, and that is enough for no
    // match. The operator is compared too, as the next check shows.
    EXPECT_FALSE(composite.ContainsSub(MakeExpression(1, 4)));
    Expression otherOperator = MakeExpression(1, 3);
    otherOperator.op = Expression::Greater;
    EXPECT_FALSE(composite.ContainsSub(otherOperator));
}

TEST(CompositeExpression, ClearKeepsIdAndOperator)
{
    CompositeExpression composite;
    composite.op = Expression::Or;
    composite.AddSub(MakeExpression(1, 0));
    const int id = composite.id;
    composite.Clear();
    EXPECT_EQ(composite.GetSubCount(), 0);
    // Clearing removes the sub-expressions but not the identity, so references by id stay valid.
    EXPECT_EQ(composite.id, id);
    EXPECT_EQ(composite.op, Expression::Or);
}

TEST(CompositeExpression, CopiesAndAssignmentsOwnTheirSubExpressions)
{
    CompositeExpression source;
    source.op = Expression::Or;
    source.AddSub(MakeExpression(1, 0));

    CompositeExpression copy(source);
    CompositeExpression assigned;
    // Gives the target content of its own, which the assignment must replace. If it appended
    // instead, the count below would be 2.
    assigned.AddSub(MakeExpression(5, 0));
    assigned = source;
    // Changing the source afterwards exposes sharing: a shared sub-expression would read 99 in the
    // copies instead of 1.
    source.GetSubAt(0)->left.id = 99;

    for (const CompositeExpression *target : { &copy, &assigned }) {
        EXPECT_EQ(target->id, source.id);
        EXPECT_EQ(target->op, Expression::Or);
        ASSERT_EQ(target->GetSubCount(), 1);
        EXPECT_EQ(target->GetSubAt(0)->left.id, 1);
    }
    const CompositeExpression &same = assigned;
    // Self-assignment must not clear the sub-expressions before reading them, or the count would
    // drop to 0.
    assigned = same;
    EXPECT_EQ(assigned.GetSubCount(), 1);
}

} // namespace
