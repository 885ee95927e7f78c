#pragma once

#include <algorithm>

namespace kiv {

// Moves the item at from to the gap position to (0 is before the first item, the size after
// the last), as counted before the move. False, and no change, when from is not an index,
// to is outside 0 to size, or from equals to.
template<typename Sequence> bool MoveToGap(Sequence &items, int from, int to)
{
    const int count = static_cast<int>(items.size());
    if (from < 0 || from >= count || to < 0 || to > count || from == to)
        return false;
    const auto first = items.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to);
    else
        std::rotate(first + to, first + from, first + from + 1);
    return true;
}

} // namespace kiv
