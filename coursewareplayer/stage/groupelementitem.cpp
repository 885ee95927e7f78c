/*
 * Builds the member items while the group itself is being constructed and passes cursor updates
 * down to them; virtual calls carry an update on through nested groups.
 */
#include "groupelementitem.h"
#include "layeritem.h"

#include "runtime/element.h"

namespace kivqplayer {

GroupElementItem::GroupElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
    for (Element *child : element->children) {
        if (!child->isVisible())
            continue;
        if (ElementItem *item = layerItem->addElementItem(child, this))
            item->show();
    }
}

void GroupElementItem::updateCursor()
{
    ElementItem::updateCursor();
    for (QGraphicsItem *child : childItems()) {
        // Other graphics items can be children too, so the type decides the cast.
        if (child->type() == ElementItem::Type)
            static_cast<ElementItem *>(child)->updateCursor();
    }
}

} // namespace kivqplayer
