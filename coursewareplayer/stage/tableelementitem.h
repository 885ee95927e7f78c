#pragma once

#include "elementitem.h"

namespace kivqplayer {

// A table, drawn from the picture the document renders for it, stretched over the element.
class TableElementItem : public ElementItem
{
public:
    static constexpr const char *kType = "table";

    TableElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

} // namespace kivqplayer
