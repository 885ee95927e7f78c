/*
 * Lays a picture item over the page's rectangle and hides it whenever the picture is null; as a
 * child it is deleted with the rectangle.
 */
#include "contentframeitem.h"

#include <QGraphicsPixmapItem>
#include <QPixmap>

namespace kivqplayer {

ContentFrameItem::ContentFrameItem(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
    , m_pixmapItem(new QGraphicsPixmapItem(this))
{
    m_pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    m_pixmapItem->hide();
}

void ContentFrameItem::setPixmap(const QPixmap &pixmap)
{
    m_pixmapItem->setPixmap(pixmap);
    m_pixmapItem->setVisible(!pixmap.isNull());
}

} // namespace kivqplayer
