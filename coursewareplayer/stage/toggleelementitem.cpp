/*
 * Draws a two-state item and turns left clicks into toggles. A release calls toggle(), which the
 * subclass supplies. The repaint and the scene event come from onElementChanged() and not from the
 * click, so a change made elsewhere takes the same path. The scaled picture is kept between
 * paints.
 */
#include "toggleelementitem.h"
#include "event.h"
#include "sceneevent.h"

#include "runtime/element.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace kivqplayer {

ToggleElementItem::ToggleElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
    // Qt does not call paint() on an item that has this flag set.
    setFlag(ItemHasNoContents, false);
    setAcceptHoverEvents(true);
    setCursor(Qt::PointingHandCursor);
}

void ToggleElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const bool checked = isChecked();
    const QImage &shown = picture(checked);
    if (shown.isNull())
        return;
    const QRectF area = originRect();
    const QSize size(qRound(area.width()), qRound(area.height()));
    // Scaled again only when the state or the size changed, not on every paint.
    if (m_scaled.size() != size || m_scaledChecked != checked) {
        m_scaled = shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledChecked = checked;
    }
    painter->drawImage(QPoint(qRound(area.x()), qRound(area.y())), m_scaled);
}

void ToggleElementItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    ElementItem::mousePressEvent(event);
    // Accepted after the base class has had the event, because Qt sends the release only to an
    // item that accepted the press.
    if (event->button() == Qt::LeftButton)
        event->accept();
}

void ToggleElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    ElementItem::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    toggle();
    event->accept();
}

void ToggleElementItem::updateCursor()
{
    setCursor(Qt::PointingHandCursor);
}

void ToggleElementItem::onElementChanged(int code)
{
    if (code != Element::CheckedChange)
        return;
    update();
    sendSceneEvent(*this, isChecked() ? Event::Checked : Event::Unchecked);
}

} // namespace kivqplayer
