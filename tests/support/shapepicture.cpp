/*
 * Draws one shape into a transparent image of the medium's exact size. The size is checked first,
 * then the pen, brush and an inset box are set up for all kinds, and the chain of branches picks
 * the drawing by the kind's name. Line kinds and filled kinds differ in which colour the pen takes
 * and whether there is a fill, so a new line kind has to be added to that test as well as to the
 * chain.
 */
#include "shapepicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace localschool {

namespace {

QPolygonF star(const QRectF &box)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0 ? 0.5 : 0.2) * qMin(box.width(), box.height());
        const double angle = -M_PI / 2 + i * M_PI / 5;
        points << box.center() + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    return points;
}

// A direction of 1 points right and -1 left. With the tip at (100, 10), direction 1 and size 8,
// the back corners are (92, 6) and (92, 14).
void arrowHead(QPainter &painter, const QPointF &tip, double direction, double size)
{
    const QPointF back(tip.x() - direction * size, tip.y());
    painter.drawPolygon(QPolygonF(
        QVector<QPointF> { tip, back + QPointF(0, -size / 2), back + QPointF(0, size / 2) }));
}

} // namespace

QImage shapePicture(const SampleSchool::Medium &medium, QString *error)
{
    if (medium.width <= 0 || medium.height <= 0) {
        *error = QStringLiteral("%1 has no size").arg(medium.file);
        return QImage();
    }
    QImage picture(medium.width, medium.height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(medium.colour);
    const double thickness = qMax(1, medium.thickness);
    // A pen paints half its width on either side of the outline. Moving the box in by that half
    // keeps the border inside the picture: thickness 4 on 100 by 50 gives a box from (2, 2) to
    // (98, 48).
    const QRectF box = QRectF(picture.rect())
                           .adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
    const QString &kind = medium.shape;
    const bool line = kind == "line" || kind == "arrow" || kind == "twoArrows" || kind == "arc"
        || kind == "bracket";
    painter.setPen(QPen(line ? colour : QColor(medium.frame), thickness, Qt::SolidLine, Qt::FlatCap,
                        Qt::MiterJoin));
    painter.setBrush(line ? Qt::NoBrush : QBrush(colour));
    const double middle = picture.height() / 2.0;
    // The head is four times the thickness but no taller than the picture: thickness 3 gives 12 at
    // height 40, and 10 at height 10.
    const double head = qMin(double(picture.height()), 4 * thickness);
    if (kind == "rect") {
        painter.drawRect(box);
    } else if (kind == "roundRect") {
        const double radius = qMin(box.width(), box.height()) / 5;
        painter.drawRoundedRect(box, radius, radius);
    } else if (kind == "ellipse") {
        painter.drawEllipse(box);
    } else if (kind == "star") {
        painter.drawPolygon(star(box));
    } else if (kind == "triangle") {
        painter.drawPolygon(QPolygonF(QVector<QPointF> { QPointF(box.center().x(), box.top()),
                                                         box.bottomRight(), box.bottomLeft() }));
    } else if (kind == "line" || kind == "arrow" || kind == "twoArrows") {
        // The line ends where a head begins, so its square end does not show beside the tip. At
        // width 100 with a head of 12, an arrow's line runs from 0 to 88 and that of twoArrows
        // from 12 to 88.
        const double start = kind == "twoArrows" ? head : 0;
        const double end = picture.width() - (kind == "line" ? 0 : head);
        painter.drawLine(QPointF(start, middle), QPointF(end, middle));
        // The heads are filled without an outline, which would push them beyond their tips.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        if (kind != "line")
            arrowHead(painter, QPointF(picture.width(), middle), 1, head);
        if (kind == "twoArrows")
            arrowHead(painter, QPointF(0, middle), -1, head);
    } else if (kind == "arc") {
        // The ellipse is twice as tall as the box, so its upper half fills the box. Qt counts
        // angles in sixteenths of a degree, anticlockwise from three o'clock.
        painter.drawArc(box.adjusted(0, 0, 0, box.height()), 0, 180 * 16);
    } else if (kind == "bracket") {
        QPainterPath path;
        // The spine runs down the middle of the box, with curves of w / 2 at both ends and a point
        // at the left edge halfway down. A box 20 wide and 100 high has two straight parts of 30.
        const double w = box.width();
        path.moveTo(box.right(), box.top());
        path.quadTo(box.left() + w / 2, box.top(), box.left() + w / 2, box.top() + w / 2);
        path.lineTo(box.left() + w / 2, middle - w / 2);
        path.quadTo(box.left() + w / 2, middle, box.left(), middle);
        path.quadTo(box.left() + w / 2, middle, box.left() + w / 2, middle + w / 2);
        path.lineTo(box.left() + w / 2, box.bottom() - w / 2);
        path.quadTo(box.left() + w / 2, box.bottom(), box.right(), box.bottom());
        painter.drawPath(path);
    } else {
        *error = QStringLiteral("%1: no shape kind %2").arg(medium.file, kind);
        return QImage();
    }
    return picture;
}

} // namespace localschool
