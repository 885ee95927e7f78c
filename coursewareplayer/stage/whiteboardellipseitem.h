#pragma once

#include "whiteboardbaseitem.h"

namespace kivqplayer {

// The outline of the ellipse inside the rectangle of the node's first two points.
class WhiteBoardEllipseItem : public WhiteBoardBaseItem
{
public:
    static constexpr int kType = 5;

    using WhiteBoardBaseItem::WhiteBoardBaseItem;

    void draw(QPainter &painter) const override;
};

} // namespace kivqplayer
