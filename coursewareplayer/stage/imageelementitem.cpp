/*
 * Links a picture element to the content item that shows it. The content is built on first
 * request, and its download and view requests pass through this item's signals of the same names
 * to the layer once connectToLayerItem has run. The content pointer is null before creation and
 * after disposal, and callers must allow for that.
 */
#include "imageelementitem.h"
#include "imagecontentitem.h"
#include "layeritem.h"

namespace kivqplayer {

ImageElementItem::ImageElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
}

ContentItem *ImageElementItem::originalContentItem() const
{
    return m_contentItem;
}

ContentItem *ImageElementItem::createOriginalContentItem()
{
    if (!m_contentItem) {
        m_contentItem = new ImageContentItem(this);
        connect(m_contentItem, &ImageContentItem::reloadResourceRequested, this,
                &ImageElementItem::reloadResourceRequested);
        connect(m_contentItem, &ImageContentItem::viewImageRequested, this,
                &ImageElementItem::viewImageRequested);
    }
    return m_contentItem;
}

void ImageElementItem::destoryOriginalContentItem()
{
    if (m_contentItem)
        discardContentItem(m_contentItem);
    // Without this, createOriginalContentItem would hand out the discarded item instead of
    // building a new one.
    m_contentItem = nullptr;
}

void ImageElementItem::connectToLayerItem(LayerItem &layerItem)
{
    connect(this, &ImageElementItem::reloadResourceRequested, &layerItem,
            &LayerItem::onDownloadResourceRequested);
    connect(this, &ImageElementItem::viewImageRequested, &layerItem,
            &LayerItem::viewImageRequested);
}

QRectF ImageElementItem::imageRect() const
{
    if (!m_contentItem)
        return QRectF();
    const QRectF area = m_contentItem->imageRect();
    // Only the corner is mapped; the size is taken over in the content's own units.
    return QRectF(mapFromItem(m_contentItem, area.topLeft()), area.size());
}

} // namespace kivqplayer
