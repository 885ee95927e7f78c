/*
 * Makes the shape's content item on demand and keeps one at a time, so repeated creation returns
 * the same item.
 */
#include "shapeelementitem.h"
#include "shapecontentitem.h"

namespace kivqplayer {

ShapeElementItem::ShapeElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
}

ContentItem *ShapeElementItem::originalContentItem() const
{
    return m_contentItem;
}

ContentItem *ShapeElementItem::createOriginalContentItem()
{
    if (!m_contentItem)
        m_contentItem = new ShapeContentItem(this);
    return m_contentItem;
}

void ShapeElementItem::destoryOriginalContentItem()
{
    if (m_contentItem)
        discardContentItem(m_contentItem);
    // Cleared so that the getter returns null and the next creation makes a fresh item.
    m_contentItem = nullptr;
}

} // namespace kivqplayer
