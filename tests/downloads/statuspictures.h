#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <cmath>

// What a status button shows, read from its rendered image: which of the test's plain
// pictures fills it, and where its green ring lies. The pictures hold no green.
class StatusPicture
{
public:
    // Where no picture is drawn, the button's black background shows.
    explicit StatusPicture(QWidget *button)
        : m_image(render(button))
    {
    }

    // The picture's name, "" for none.
    QString icon() const
    {
        static const QMap<QRgb, QString> names {
            { qRgb(200, 0, 0), "waiting" },       { qRgb(200, 0, 200), "waiting_hover" },
            { qRgb(0, 0, 200), "paused" },        { qRgb(100, 0, 100), "paused_hover" },
            { qRgb(255, 0, 100), "downloading" }, { qRgb(100, 0, 255), "downloading_hover" },
            { qRgb(50, 0, 0), "failure" },        { qRgb(0, 0, 50), "failure_hover" }
        };
        const QRgb centre = m_image.pixel(m_image.width() / 2, m_image.height() / 2) | 0xff000000;
        return names.value(centre);
    }
    // Whether the ring passes the point at degrees clockwise from twelve o'clock.
    bool ringAt(double degrees) const
    {
        const double radians = degrees * M_PI / 180;
        const QPointF point(m_image.width() / 2.0 + (m_image.width() - 2) / 2.0 * std::sin(radians),
                            m_image.height() / 2.0
                                - (m_image.height() - 2) / 2.0 * std::cos(radians));
        int green = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QPoint p(int(point.x()) + dx, int(point.y()) + dy);
                if (m_image.rect().contains(p))
                    green = qMax(green, qGreen(m_image.pixel(p)));
            }
        }
        return green > 40;
    }
    // The quarter points a ring of that many percent covers, e.g. "+-" for half of one.
    QString quarters() const
    {
        QString marks;
        for (double degrees : { 45.0, 135.0, 225.0, 315.0 })
            marks += ringAt(degrees) ? '+' : '-';
        return marks;
    }

private:
    static QImage render(QWidget *button)
    {
        QImage image(button->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    QImage m_image;
};
