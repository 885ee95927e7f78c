/*
 * Keeps what the node kinds share: the box of the points, a revision counter, and the ratios
 * written back into the node. updateRect(), and setRatio() or setCanvasWidth() when they apply a
 * value, end in changed(), which raises the revision and then calls geometryChanged() so that a
 * subclass can drop what it derived. setFontRatio() does neither, so updateRect() has to follow
 * it.
 */
#include "whiteboardbaseitem.h"

#include "model/whitedata.h"

#include <QColor>

namespace kivqplayer {

namespace {

constexpr double kNoPoint = 9999999;
constexpr double kChange = 0.01;

} // namespace

WhiteBoardBaseItem::WhiteBoardBaseItem(kiv::WhiteData &node, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_node(node)
{
}

void WhiteBoardBaseItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    draw(*painter);
}

void WhiteBoardBaseItem::draw(QPainter &) const { }

void WhiteBoardBaseItem::geometryChanged() { }

void WhiteBoardBaseItem::changed()
{
    ++m_revision;
    geometryChanged();
}

double WhiteBoardBaseItem::lineWidth() const
{
    return m_node.penWidth;
}

QRectF WhiteBoardBaseItem::paintedRect() const
{
    // Half the widest line, and two pixels for its antialiased edge.
    const double margin = lineWidth() / 2 + 2;
    return m_rect.adjusted(-margin, -margin, margin, margin);
}

void WhiteBoardBaseItem::updateRect()
{
    // boundingRect() returns m_rect, so this call has to come before the box is replaced.
    prepareGeometryChange();
    double left = kNoPoint, top = kNoPoint, right = 0, bottom = 0;
    for (const kiv::PointF &point : m_node.points) {
        left = qMin(left, point.x);
        top = qMin(top, point.y);
        right = qMax(right, point.x);
        bottom = qMax(bottom, point.y);
    }
    m_rect = QRectF(left, top, right - left, bottom - top);
    changed();
}

void WhiteBoardBaseItem::setRatio(double ratio)
{
    if (ratio <= m_node.ratio + kChange && ratio >= m_node.ratio - kChange)
        return;
    // With a stored ratio of 1 and a pen of 4, a ratio of 1.5 gives a pen of 6; a second call with
    // 1.5 returns above, so the pen is not scaled twice.
    m_node.penWidth *= ratio;
    m_node.ratio = ratio;
    changed();
}

void WhiteBoardBaseItem::setFontRatio(double ratio)
{
    if (ratio > m_node.fontRatio + kChange || ratio < m_node.fontRatio - kChange)
        m_node.fontRatio = ratio;
}

void WhiteBoardBaseItem::setCanvasWidth(double width)
{
    if (width > kChange && m_node.canvasWidth > kChange) {
        m_node.canvasScale = width / m_node.canvasWidth;
        changed();
    }
}

QPen WhiteBoardBaseItem::pen() const
{
    return QPen(QBrush(QColor(QString::fromStdString(m_node.color))), m_node.penWidth,
                Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QRect WhiteBoardBaseItem::figureRect() const
{
    const kiv::PointF &first = m_node.points[0];
    const kiv::PointF &second = m_node.points[1];
    // The size is cut to an integer from the difference, not from the end points: x from 10.7 to
    // 20.1 gives left 10 and width 9. A second point left of or above the first gives a negative
    // size.
    return QRect(int(first.x), int(first.y), int(second.x - first.x), int(second.y - first.y));
}

} // namespace kivqplayer
