/*
 * Turns a stroke's points and pressures into polylines with one width each, then draws them in
 * order. The pieces are built on first use by pieces(), which both draw() and lineWidth() go
 * through, and stay until geometryChanged() clears the flag. Painting and measuring therefore work
 * from the same widths.
 */
#include "whiteboardbrushitem.h"
#include "catmullrom.h"

#include "model/whitedata.h"

#include <QPainter>

namespace kivqplayer {

namespace {

constexpr double kLargestScale = 2.0;

QPointF toPoint(const kiv::PointF &point)
{
    return QPointF(point.x, point.y);
}

} // namespace

WhiteBoardBrushItem::WhiteBoardBrushItem(kiv::WhiteData &node, QGraphicsItem *parent)
    : WhiteBoardBaseItem(node, parent)
{
}

void WhiteBoardBrushItem::geometryChanged()
{
    m_piecesBuilt = false;
}

double WhiteBoardBrushItem::lineWidth() const
{
    // m_widest is set while the pieces are built, so they have to be current before it is read.
    pieces();
    return m_widest;
}

const std::vector<WhiteBoardBrushItem::Piece> &WhiteBoardBrushItem::pieces() const
{
    if (!m_piecesBuilt)
        buildPieces();
    return m_pieces;
}

void WhiteBoardBrushItem::buildPieces() const
{
    m_piecesBuilt = true;
    m_pieces.clear();
    const kiv::WhiteData &data = node();
    // Starting from the pen width gives strokes too short for any piece a line width as well.
    m_widest = data.penWidth;
    const std::size_t n = data.points.size();
    if (n < 2)
        return;
    // n points have n - 1 segments; any other number of pressures cannot be matched to them, so
    // the stroke keeps the pen width throughout.
    if (data.pressures.size() != n - 1) {
        QPolygonF line;
        line.reserve(int(n));
        for (const kiv::PointF &point : data.points)
            line.append(toPoint(point));
        m_pieces.push_back({ line, data.penWidth });
        return;
    }
    // The first and the last point twice, so that every segment has a point on either side.
    QPolygonF padded;
    padded.reserve(int(n + 2));
    padded.append(toPoint(data.points.front()));
    for (const kiv::PointF &point : data.points)
        padded.append(toPoint(point));
    padded.append(toPoint(data.points.back()));
    const double scale = qMin(data.canvasScale, kLargestScale);
    m_pieces.reserve(n);
    QPointF last = padded[0];
    double width = 0;
    // Step k covers padded[k] to padded[k + 1]. Three points make five padded ones, so k runs over
    // 1 and 2 and k + 2 ends at index 4, the last.
    for (std::size_t k = 1; k < n; ++k) {
        // The scale stops at 2: pressure 0.5, brush size 4 and canvas scale 3 give a width of 4,
        // not 6.
        width = data.pressures[k - 1] * data.brushSize * scale;
        QPolygonF line;
        line.reserve(int(kCurvePoints + 2));
        // Starting where the previous piece ended leaves no gap between pieces of different
        // widths.
        line.append(last);
        line.append(padded[int(k)]);
        line += CatmullRom::getPolygonCatmullRom(padded[int(k - 1)], padded[int(k)],
                                                 padded[int(k + 1)], padded[int(k + 2)],
                                                 kCurvePoints);
        last = line.last();
        m_pieces.push_back({ line, width });
        m_widest = qMax(m_widest, width);
    }
    QPolygonF closing;
    closing << last << toPoint(data.points.back());
    m_pieces.push_back({ closing, width });
}

void WhiteBoardBrushItem::draw(QPainter &painter) const
{
    const std::vector<Piece> &shown = pieces();
    if (shown.empty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPen stroke = pen();
    for (const Piece &piece : shown) {
        stroke.setWidthF(piece.width);
        painter.setPen(stroke);
        painter.drawPolyline(piece.line);
    }
}

} // namespace kivqplayer
