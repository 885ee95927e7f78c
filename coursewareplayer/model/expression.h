#pragma once

#include "operand.h"

#include <string>

namespace kiv {

// Two operands joined by an operator.
struct Expression
{
    // 0 stands for no operator.
    enum Operator : std::int32_t {
        None = 0,
        Equal = 1,
        NotEqual = 2,
        Greater = 3,
        GreaterOrEqual = 4,
        Less = 5,
        LessOrEqual = 6,
        And = 7,
        Or = 8,
        Plus = 9,
        Minus = 10,
        Multiply = 11,
        Divide = 12,
    };

    // The code of an operator text; 0 for any other text.
    static Operator toOperator(const std::string &text);
    // The text of a code; empty for any other code. Takes plain ints as well.
    static std::string toOperatorString(int op);

    bool operator==(const Expression &other) const
    {
        return left == other.left && right == other.right && op == other.op;
    }

    Operand left;
    Operand right;
    Operator op = Equal;
};

} // namespace kiv
