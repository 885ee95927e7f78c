/*
 * Paints a shape or line element from a picture file looked up by the element's resource id. The
 * bounding rectangle and the painting both start from rect(), and each reads the element anew, so
 * nothing is cached here. Any missing step, from the core element to the loaded picture, ends the
 * painting early.
 */
#include "shapecontentitem.h"
#include "shownpicture.h"

#include "runtime/element.h"
#include "runtime/utility.h"

#include "model/elementlinebase.h"
#include "model/elementshape.h"

#include <QPainter>
#include <QPixmap>

namespace kivqplayer {

ShapeContentItem::ShapeContentItem(ElementItem *item)
    : ContentItem(item)
{
    setFlag(ItemClipsToShape, false);
    setFlag(ItemHasNoContents, false);
}

QRectF ShapeContentItem::boundingRect() const
{
    const Element *shown = element();
    const QString kind = shown->type();
    int thickness = 1;
    const auto *line = dynamic_cast<const kiv::ElementLineBase *>(shown->coreElement);
    const auto *shape = dynamic_cast<const kiv::ElementShape *>(shown->coreElement);
    if (line && utility::isLineElementType(kind))
        thickness = line->GetThickness();
    else if (shape && utility::isShapeElementType(kind))
        thickness = shape->GetThickness();
    // Widened on every side: a thickness of 4 turns a 100 by 50 rectangle into 108 by 58.
    return rect().adjusted(-thickness, -thickness, thickness, thickness);
}

void ShapeContentItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const Element *shown = element();
    const auto *paintBase = dynamic_cast<const kiv::ElementPaintBase *>(shown->coreElement);
    if (!paintBase)
        return;
    const QString path
        = shown->resourceAbsoluteFilePath(QString::fromStdString(paintBase->GetResId()));
    const QPixmap picture = path.isEmpty() ? QPixmap() : shownpicture::load(path);
    if (picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    // A picture larger than the rectangle overhangs evenly: 120 wide in 100 starts 10 to the left.
    painter->drawPixmap(QPointF(area.x() + (area.width() - picture.width()) * 0.5,
                                area.y() + (area.height() - picture.height()) * 0.5),
                        picture);
}

} // namespace kivqplayer
