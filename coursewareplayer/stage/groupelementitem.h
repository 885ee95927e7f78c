#pragma once

#include "elementitem.h"

namespace kivqplayer {

// A group: the items of its members designed visible are its children, made through the layer
// item so that the layer item knows them.
class GroupElementItem : public ElementItem
{
public:
    static constexpr const char *kType = "group";

    GroupElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    void updateCursor() override;
};

} // namespace kivqplayer
