/*
 * Turns a left-button drag on the handle into moves of its parent panel. The press fixes two
 * limits for the whole drag: where the pointer counts, in scene coordinates, and where the panel
 * may stand, in its parent's. Each move adds the pointer's step to the panel's position and clamps
 * the result.
 */
#include "movehandleritem.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace kivqplayer {

namespace {

constexpr double kLeast = 0.1;

QPointF bounded(const QPointF &point, const QRectF &area)
{
    return QPointF(qBound(area.left(), point.x(), area.left() + area.width()),
                   qBound(area.top(), point.y(), area.top() + area.height()));
}

} // namespace

MoveHandlerItem::MoveHandlerItem(const QPixmap &pixmap, QGraphicsItem *parent)
    : QGraphicsPixmapItem(pixmap, parent)
{
    setTransformationMode(Qt::SmoothTransformation);
}

void MoveHandlerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *panel = parentItem();
    if (event->button() != Qt::LeftButton || !panel || !scene()) {
        event->ignore();
        return;
    }
    const QRectF panelRect = panel->boundingRect();
    // The panel is placed by its top left corner, so its size comes off the right and the bottom:
    // a scene of 1000 by 600 and a panel of 200 by 100 leave 800 by 500.
    m_dragArea = scene()->sceneRect().adjusted(0, 0, -panelRect.width(), -panelRect.height());
    QGraphicsItem *holder = panel->parentItem();
    m_positionArea = holder ? holder->mapRectFromScene(m_dragArea) : m_dragArea;
    m_dragging = true;
    m_lastPoint = bounded(event->scenePos(), m_positionArea);
    event->accept();
}

void MoveHandlerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *panel = parentItem();
    if (!m_dragging || !panel) {
        event->ignore();
        return;
    }
    const QPointF point = bounded(event->scenePos(), m_dragArea);
    const QPointF step = point - m_lastPoint;
    event->accept();
    // The last point stays as it was for such a small step, so slow movement adds up instead of
    // getting lost.
    if (qAbs(step.x()) < kLeast && qAbs(step.y()) < kLeast)
        return;
    const QPointF target = bounded(panel->pos() + step, m_positionArea);
    const QPointF moved = target - panel->pos();
    if (qAbs(moved.x()) >= kLeast || qAbs(moved.y()) >= kLeast) {
        panel->setPos(target);
        m_lastPoint = point;
    }
}

void MoveHandlerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    event->accept();
}

QVariant MoveHandlerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // An item that is hidden loses the mouse grab, so the release that would end the drag may
    // never come.
    if (change == ItemVisibleHasChanged)
        m_dragging = false;
    return QGraphicsPixmapItem::itemChange(change, value);
}

} // namespace kivqplayer
