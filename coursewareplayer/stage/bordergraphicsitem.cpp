/*
 * Draws four corner pictures at half their size just inside a frame that surrounds the target.
 * setTargetRect() moves the item to the target and stores the frame in item coordinates; the same
 * rectangle serves as the bounding rectangle and as the guide for paint().
 */
#include "bordergraphicsitem.h"

#include <QPainter>
#include <QPixmap>

namespace kivqplayer {

namespace {

// Loaded once and kept for the process's life.
const QPixmap &corner(int index)
{
    // A QPixmap needs the GUI application, so the first call must not come before that exists.
    static const QPixmap corners[4] = {
        QPixmap(QStringLiteral(":/kivqplayer/style/images/player/elements/border_top_left.png")),
        QPixmap(QStringLiteral(":/kivqplayer/style/images/player/elements/border_top_right.png")),
        QPixmap(QStringLiteral(":/kivqplayer/style/images/player/elements/border_bottom_left.png")),
        QPixmap(
            QStringLiteral(":/kivqplayer/style/images/player/elements/border_bottom_right.png")),
    };
    return corners[index];
}

} // namespace

BorderGraphicsItem::BorderGraphicsItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
}

void BorderGraphicsItem::setTargetRect(const QRectF &target)
{
    setPos(target.topLeft());
    // Has to come before m_frame changes, so that the scene can still account for the old bounds.
    // A target of 100 by 50 gives a frame from -14, -14 with size 128 by 78.
    prepareGeometryChange();
    m_frame = QRectF(-14, -14, target.width() + 28, target.height() + 28);
}

void BorderGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal x = m_frame.x(), y = m_frame.y();
    const qreal right = x + m_frame.width(), bottom = y + m_frame.height();
    for (int i = 0; i < 4; ++i) {
        const QPixmap &picture = corner(i);
        const int w = qRound(picture.width() * 0.5), h = qRound(picture.height() * 0.5);
        // Even indexes lie on the left and those below 2 at the top, matching the order in
        // corner(): 2 is bottom left.
        const int left = (i % 2 == 0) ? qRound(x) : qRound(right) - w;
        const int top = (i < 2) ? qRound(y) : qRound(bottom) - h;
        painter->drawPixmap(QRect(left, top, w, h), picture);
    }
}

} // namespace kivqplayer
