#pragma once

#include "whiteboardbaseitem.h"

namespace kivqplayer {

// A straight line between the node's first two points.
class WhiteBoardLineItem : public WhiteBoardBaseItem
{
public:
    static constexpr int kType = 3;

    using WhiteBoardBaseItem::WhiteBoardBaseItem;

    void draw(QPainter &painter) const override;
};

} // namespace kivqplayer
