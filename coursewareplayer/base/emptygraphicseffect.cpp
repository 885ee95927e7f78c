/*
 * Renders its source to a pixmap and paints that back unaltered, with the painter's state saved
 * around it.
 */
#include "emptygraphicseffect.h"

#include <QPainter>

namespace kivqbase {

EmptyGraphicsEffect::EmptyGraphicsEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void EmptyGraphicsEffect::draw(QPainter *painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPoint offset;
    if (sourceIsPixmap()) {
        const QPixmap pixmap
            = sourcePixmap(Qt::LogicalCoordinates, &offset, PadToEffectiveBoundingRect);
        painter->drawPixmap(offset, pixmap);
    } else {
        const QPixmap pixmap
            = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
        // The device-coordinate pixmap already holds the painter's transform, so drawing it under
        // that transform again would scale and shift it twice.
        painter->setWorldTransform(QTransform());
        painter->drawPixmap(offset, pixmap);
    }
    painter->restore();
}

} // namespace kivqbase
