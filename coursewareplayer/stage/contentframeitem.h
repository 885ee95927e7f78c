#pragma once

#include <QGraphicsRectItem>

class QGraphicsPixmapItem;
class QPixmap;

namespace kivqplayer {

// The background of a page: a rectangle with a picture over it, shown only with a picture.
class ContentFrameItem : public QGraphicsRectItem
{
public:
    explicit ContentFrameItem(QGraphicsItem *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    QGraphicsPixmapItem *pixmapItem() const { return m_pixmapItem; }

private:
    QGraphicsPixmapItem *m_pixmapItem;
};

} // namespace kivqplayer
