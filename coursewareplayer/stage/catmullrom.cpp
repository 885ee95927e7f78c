/*
 * Evaluates one cubic between p1 and p2 and samples it at equal steps of t; p0 and p3 only shape
 * the tangents.
 */
#include "catmullrom.h"

namespace kivqplayer {

namespace {

constexpr double kTension = 0.3;

} // namespace

QPointF CatmullRom::CatmullRomPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    // The sum is p1 at t = 0 and p2 at t = 1. For x values 0, 10, 20, 30 both tangents are 6, b is
    // 12, c is -8, and t = 0.5 gives 15.
    const QPointF m1 = kTension * (p2 - p0);
    const QPointF m2 = kTension * (p3 - p1);
    const QPointF b = 3 * (p2 - p1) - 2 * m1 - m2;
    const QPointF c = 2 * (p1 - p2) + m1 + m2;
    return p1 + m1 * t + b * (t * t) + c * (t * t * t);
}

QPolygonF CatmullRom::getPolygonCatmullRom(QPointF p0, QPointF p1, QPointF p2, QPointF p3,
                                           unsigned n)
{
    QPolygonF points;
    points.reserve(int(n));
    for (unsigned i = 0; i < n; ++i)
        points.append(CatmullRomPoint(p0, p1, p2, p3, double(i) / n));
    return points;
}

} // namespace kivqplayer
