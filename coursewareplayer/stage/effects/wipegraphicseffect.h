#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QString>

namespace kivqplayer {

// Paints its item only where a wipe has revealed it: a band growing from one edge ("left"
// grows from the right edge leftwards, "right", "down", "up" likewise) or a fan swept from
// twelve o'clock ("clockwise", "anticlockwise"). Another direction paints nothing until the
// end; at the end the whole item shows.
class WipeGraphicsEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_DISABLE_COPY(WipeGraphicsEffect)

public:
    explicit WipeGraphicsEffect(QObject *parent = nullptr);

    void wipe(const QString &direction, int duration);
    // Times outside 0 to the duration are ignored.
    void setCurrentTime(int ms);
    int currentTime() const { return m_currentTime; }

protected:
    void draw(QPainter *painter) override;

private:
    bool sweeps() const;
    QPainterPath revealed();

    QPixmap m_pixmap;
    QString m_direction;
    int m_duration = 0;
    // The fan of a sweep: the centre, the start and one point for every paint so far.
    QPolygonF m_sweep;
    double m_radius = 0;
    QPointF m_centre;
    QPointF m_startPoint;
    int m_currentTime = 0;
};

} // namespace kivqplayer
