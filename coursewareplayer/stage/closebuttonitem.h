#pragma once

#include <QGraphicsPixmapItem>

namespace kivqplayer {

// The close button of a dynamic panel: a press hides the panel until something shows it
// again, pauses what plays in it and marks it closed by the user.
class CloseButtonItem : public QGraphicsPixmapItem
{
public:
    CloseButtonItem(const QPixmap &pixmap, QGraphicsItem *parent);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
};

} // namespace kivqplayer
