#pragma once

#include <QGraphicsPixmapItem>

namespace kiv {
class LaserManager;
}

namespace kivqplayer {

// The recorded laser pointer: a red dot centred on the track's position at the story time,
// hidden while no track applies.
class WhiteBoardLaserItem : public QGraphicsPixmapItem
{
public:
    static constexpr int kSize = 28;

    // The manager is not owned.
    WhiteBoardLaserItem(kiv::LaserManager *manager, QGraphicsItem *parent);

    QRectF boundingRect() const override { return QRectF(0, 0, kSize, kSize); }
    void currentTimeChange(qint64 storyTimeMs);

private:
    kiv::LaserManager *m_manager;
};

} // namespace kivqplayer
