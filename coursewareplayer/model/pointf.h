#pragma once

namespace kiv {

// A recorded pointer or drawing position in the coordinates of the recording.
struct PointF
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const PointF &other) const { return x == other.x && y == other.y; }
    bool operator!=(const PointF &other) const { return !(*this == other); }
};

} // namespace kiv
