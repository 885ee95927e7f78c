#pragma once

#include <cstdint>
#include <string>

namespace kiv {

// One operand of an expression or assignment. Kinds (target): -1 none, 0 variable, 1 element
// property, 2 value, 3 exercise result, 4 question result, 5 and 6 further values, 7 and 8
// further texts, 20 layer property.
struct Operand
{
    std::int32_t target = -1;
    // The variable, element, layer or exercise meant.
    std::int32_t id = 0;
    // A property name, or the literal value of a value operand.
    std::string content;
    // The question index of a question operand.
    std::int32_t extra = -1;

    bool operator==(const Operand &other) const
    {
        return target == other.target && id == other.id && content == other.content
            && extra == other.extra;
    }
    bool operator!=(const Operand &other) const { return !(*this == other); }
};

} // namespace kiv
