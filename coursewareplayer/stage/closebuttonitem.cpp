/*
 * Hides the parent item when pressed, whatever its kind, and tells a dynamic panel that the user
 * closed it.
 */
#include "closebuttonitem.h"
#include "dynamicpanelelementitem.h"

namespace kivqplayer {

CloseButtonItem::CloseButtonItem(const QPixmap &pixmap, QGraphicsItem *parent)
    : QGraphicsPixmapItem(pixmap, parent)
{
    setTransformationMode(Qt::SmoothTransformation);
}

void CloseButtonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mousePressEvent(event);
    QGraphicsItem *panel = parentItem();
    if (!panel)
        return;
    panel->setOpacity(0.01);
    panel->hide();
    // The casts below are unchecked, so type() must confirm an element item first and the element
    // type a dynamic panel after that.
    if (panel->type() != ElementItem::Type)
        return;
    auto *item = static_cast<ElementItem *>(panel);
    if (item->elementType() == QLatin1String(DynamicPanelElementItem::kType))
        static_cast<DynamicPanelElementItem *>(item)->closeByUser();
}

} // namespace kivqplayer
