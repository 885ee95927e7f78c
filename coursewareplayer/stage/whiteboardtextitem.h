#pragma once

#include "whiteboardbaseitem.h"

#include <QFont>

namespace kivqplayer {

// The node's text, from the top-left corner of the node's box, wrapped anywhere.
class WhiteBoardTextItem : public WhiteBoardBaseItem
{
public:
    static constexpr int kType = 6;

    using WhiteBoardBaseItem::WhiteBoardBaseItem;

    void draw(QPainter &painter) const override;
    // With the lines the text wraps into below the box, in the default font.
    QRectF paintedRect() const override;

private:
    QFont textFont(const QFont &base) const;
    QRect textBox(const QFont &font) const;
};

} // namespace kivqplayer
