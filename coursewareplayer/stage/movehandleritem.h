#pragma once

#include <QGraphicsPixmapItem>
#include <QPointF>
#include <QRectF>

namespace kivqplayer {

// The move handle of a dynamic panel: dragging it moves the whole panel, kept inside the
// scene.
class MoveHandlerItem : public QGraphicsPixmapItem
{
public:
    MoveHandlerItem(const QPixmap &pixmap, QGraphicsItem *parent);

    bool isDragging() const { return m_dragging; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // Scene coordinates.
    QRectF m_dragArea;
    // Coordinates of the panel's parent.
    QRectF m_positionArea;
    bool m_dragging = false;
    // Scene coordinates.
    QPointF m_lastPoint;
};

} // namespace kivqplayer
