#pragma once

#include "whiteboardbaseitem.h"

namespace kivqplayer {

// The outline of the rectangle between the node's first two points.
class WhiteBoardRectItem : public WhiteBoardBaseItem
{
public:
    static constexpr int kType = 4;

    using WhiteBoardBaseItem::WhiteBoardBaseItem;

    void draw(QPainter &painter) const override;
};

} // namespace kivqplayer
