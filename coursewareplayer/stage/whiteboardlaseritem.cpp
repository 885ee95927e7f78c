/*
 * Loads the dot's picture once, at construction, then moves or hides it for each story time passed
 * in.
 */
#include "whiteboardlaseritem.h"

#include "model/lasermanager.h"

#include <QPixmap>

namespace kivqplayer {

WhiteBoardLaserItem::WhiteBoardLaserItem(kiv::LaserManager *manager, QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
    , m_manager(manager)
{
    setTransformationMode(Qt::SmoothTransformation);
    QPixmap dot;
    if (dot.load(QStringLiteral(":/kivqplayer/style/images/player/redpoint_2x.png")))
        setPixmap(dot.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void WhiteBoardLaserItem::currentTimeChange(qint64 storyTimeMs)
{
    const kiv::PointF position = m_manager->GetLaserPosition(storyTimeMs);
    if (position.x < 0 || position.y < 0) {
        hide();
        return;
    }
    // An item is placed by its top-left corner, so half the size comes off: a position of (100,
    // 50) puts the item at (86, 36).
    setPos(position.x - kSize / 2, position.y - kSize / 2);
    show();
}

} // namespace kivqplayer
