#pragma once

#include "contentitem.h"

namespace kivqplayer {

// A shape or line, drawn from the picture the document renders for it, centred at its natural
// size; nothing without a loadable picture.
class ShapeContentItem : public ContentItem
{
public:
    explicit ShapeContentItem(ElementItem *item);

    // The rectangle widened by the line or shape thickness (1 for other kinds).
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

} // namespace kivqplayer
