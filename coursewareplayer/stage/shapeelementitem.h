#pragma once

#include "elementitem.h"

namespace kivqplayer {

class ShapeContentItem;

// Every shape and line kind; its picture is a shape content item.
class ShapeElementItem : public ElementItem
{
public:
    ShapeElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    ContentItem *originalContentItem() const override;
    ContentItem *createOriginalContentItem() override;
    void destoryOriginalContentItem() override;

private:
    ShapeContentItem *m_contentItem = nullptr;
};

} // namespace kivqplayer
