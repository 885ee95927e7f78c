#pragma once

#include <QPointF>
#include <QPolygonF>

namespace kivqplayer {

// The curve that smooths recorded strokes: a cubic Hermite segment from p1 towards p2 whose
// tangents are 0.3 times the chords around it, a tighter fit than the uniform spline's 0.5.
class CatmullRom
{
public:
    // n points for t = i / n, i = 0 ... n - 1: from p1, stopping short of p2.
    static QPolygonF getPolygonCatmullRom(QPointF p0, QPointF p1, QPointF p2, QPointF p3,
                                          unsigned n);
    static QPointF CatmullRomPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t);
};

} // namespace kivqplayer
