#pragma once

#include "whiteboardbaseitem.h"

namespace kivqplayer {

// The node's text, from the top-left corner of the node's box, wrapped anywhere.
class WhiteBoardTextItem : public WhiteBoardBaseItem
{
public:
    static constexpr int kType = 6;

    using WhiteBoardBaseItem::WhiteBoardBaseItem;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

} // namespace kivqplayer
