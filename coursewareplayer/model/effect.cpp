/*
 * Keeps the path points and control points of an effect and works out how long it runs. Both point
 * lists go through the same three bounds-checked helpers, so a bad index reads as the origin,
 * writes nothing and removes nothing.
 */
#include "effect.h"

#include "utility.h"

namespace kiv {

namespace {

Point PointAt(const std::vector<Point> &points, int index)
{
    if (index < 0 || index >= static_cast<int>(points.size()))
        return Point();
    return points[static_cast<std::size_t>(index)];
}

void SetPointAt(std::vector<Point> &points, int index, const Point &point)
{
    if (index >= 0 && index < static_cast<int>(points.size()))
        points[static_cast<std::size_t>(index)] = point;
}

bool RemovePoint(std::vector<Point> &points, int index)
{
    if (index < 0 || index >= static_cast<int>(points.size()))
        return false;
    points.erase(points.begin() + index);
    return true;
}

} // namespace

Effect::Effect(int id)
    : id(id == 0 ? GenNewId() : id)
{
}

int Effect::GenNewId()
{
    return Utility::GenUniqueId();
}

Point Effect::GetPointAt(int index) const
{
    return PointAt(m_points, index);
}

Point Effect::AppendPoint(const Point &point)
{
    // Reads moveType at the time of the call, so it must be set before the first point. Appending
    // (5, 7) to an empty path then stores (0, 0) and (5, 7); a first point at the origin is stored
    // once.
    if (moveType == 1 && m_points.empty() && point != Point())
        m_points.push_back(Point());
    m_points.push_back(point);
    return point;
}

void Effect::SetPoint(int index, const Point &point)
{
    SetPointAt(m_points, index, point);
}

bool Effect::RemovePointAt(int index)
{
    return RemovePoint(m_points, index);
}

Point Effect::GetControlPointAt(int index) const
{
    return PointAt(m_controlPoints, index);
}

Point Effect::AppendControlPoint(const Point &point)
{
    m_controlPoints.push_back(point);
    return point;
}

void Effect::SetControlPoint(int index, const Point &point)
{
    SetPointAt(m_controlPoints, index, point);
}

bool Effect::RemoveControlPointAt(int index)
{
    return RemovePoint(m_controlPoints, index);
}

std::int64_t Effect::GetTotalDuration() const
{
    const std::int64_t run = isReverse ? Utility::MultiplyTimes(duration, 2) : duration;
    // A duration of 500 with isReverse and a repeatCount of 2 gives 1000 * 3 = 3000. The count is
    // widened before the 1 is added, so the largest int does not overflow.
    return Utility::MultiplyTimes(run, std::int64_t(repeatCount) + 1);
}

} // namespace kiv
