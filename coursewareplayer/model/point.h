#pragma once

#include <cstdint>

namespace kiv {

// An outline point of a shape or line, or a point of an effect's motion path.
struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Point &other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point &other) const { return !(*this == other); }
};

} // namespace kiv
