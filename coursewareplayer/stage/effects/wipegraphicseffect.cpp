/*
 * Paints an item through a clip that grows with the time of a wipe. wipe sets the direction and
 * duration and prepares the fan of a sweep, setCurrentTime asks for a repaint, and draw clips to
 * the path from revealed until the duration is reached.
 */
#include "wipegraphicseffect.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kivqplayer {

namespace {

constexpr double kPi = 3.1415926;

} // namespace

WipeGraphicsEffect::WipeGraphicsEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

bool WipeGraphicsEffect::sweeps() const
{
    return m_direction == QLatin1String("clockwise")
        || m_direction == QLatin1String("anticlockwise");
}

void WipeGraphicsEffect::wipe(const QString &direction, int duration)
{
    m_direction = direction;
    m_duration = duration;
    m_currentTime = 0;
    if (sweeps()) {
        const QRectF bounds = boundingRect();
        // Half the diagonal, so that the circle passes through the corners: 60 by 80 gives a
        // radius of 50.
        m_radius = QLineF(0, 0, bounds.width(), bounds.height()).length() / 2;
        m_centre = bounds.center();
        m_startPoint = QPointF(m_centre.x(), m_centre.y() - m_radius);
        // Starts a new fan; points from an earlier wipe would otherwise stay in the outline.
        m_sweep.clear();
        m_sweep << m_centre << m_startPoint;
    }
    update();
}

void WipeGraphicsEffect::setCurrentTime(int ms)
{
    // A time equal to the duration is let through, because it is what makes draw drop the clip.
    if (ms < 0 || ms > m_duration)
        return;
    m_currentTime = ms;
    update();
}

QPainterPath WipeGraphicsEffect::revealed()
{
    const QRectF bounds = boundingRect();
    const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    // draw calls this only while the time is below the duration, so the divisor is at least 1.
    const double p = double(m_currentTime) / m_duration;
    QPainterPath path;
    if (m_direction == QLatin1String("left")) {
        // With a width of 200 and a quarter done, the band is 50 wide and starts 150 from the left
        // edge.
        path.addRect(x + w - w * p, y, w * p, std::trunc(h));
    } else if (m_direction == QLatin1String("right")) {
        path.addRect(x, y, w * p, h);
    } else if (m_direction == QLatin1String("down")) {
        path.addRect(x, y, w, h * p);
    } else if (m_direction == QLatin1String("up")) {
        path.addRect(x, y + h - h * p, w, h * p);
    } else if (sweeps()) {
        // The start point lies at -90 degrees, with y growing downwards. A quarter of a clockwise
        // sweep turns 270 to -360, which is three o'clock; anticlockwise it turns 90 to -180, nine
        // o'clock.
        const double turned = m_direction == QLatin1String("clockwise") ? qMax(0.0, 360 - p * 360)
                                                                        : qMin(360.0, p * 360);
        const QPointF up = m_startPoint - m_centre;
        const double angle = std::atan2(up.y(), up.x()) - turned * kPi / 180;
        m_sweep.append(m_centre + m_radius * QPointF(std::cos(angle), std::sin(angle)));
        path.addPolygon(m_sweep);
    }
    return path;
}

void WipeGraphicsEffect::draw(QPainter *painter)
{
    // Saved whole, so that neither the clip nor the reset transform outlives this item: the
    // items painted after it, and a parent's clip around it, stay as they were.
    painter->save();
    // Clipped before the transform is reset, since the path is in the item's coordinates while the
    // pixmap is in device coordinates.
    if (m_currentTime < m_duration)
        painter->setClipPath(revealed(),
                             painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    QPoint offset;
    m_pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
    painter->setOpacity(1.0);
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, m_pixmap);
    painter->restore();
}

} // namespace kivqplayer
