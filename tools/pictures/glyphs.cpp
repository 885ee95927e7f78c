#include "glyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace glyphs {

// Paints small symbols with QPainter as vector shapes worked out from the rectangle passed in. The
// usual path is that square() turns the box into a centred, padded square, a pen and a brush are
// set, and the coordinates are then taken as shares of that square. The pen, brush and font set
// here stay on the painter afterwards, so a caller that draws more has to set its own. For the
// same reason a glyph that calls another, as jump() and checkBox() do, makes that call last. Where
// the coordinate system is moved or turned, save() and restore() bracket the change.
const QColor kAccent(0x2f, 0x6f, 0xde);
// A const at namespace scope is private to its file by default; the extern declarations in the
// header, included above, are what let other files link to these colours.
const QColor kInk(0x2b, 0x2f, 0x36);
// Also the outline of an unchecked radio button or check box, whatever colour the checked state
// has.
const QColor kMuted(0x9a, 0xa3, 0xae);
const QColor kPaper(0xf4, 0xf6, 0xf9);
const QColor kGood(0x34, 0xc7, 0x4d);
// brokenPicture() and offline() draw their crack and slash in this colour regardless of the colour
// they are given.
const QColor kBad(0xe5, 0x48, 0x4d);

QPolygonF points(std::initializer_list<QPointF> list)
{
    // QPolygonF in Qt 5 is built from a QVector of points, and the vector does accept a list, so
    // the points pass through one.
    return QPolygonF(QVector<QPointF>(list));
}

namespace {

// The box shrunk to a centred square, with a margin of `share` of its side.
QRectF square(const QRectF &box, qreal share = 0.0)
{
    // The margin is a share of the full side and comes off each of the four edges, so the result
    // measures side * (1 - 2 * share). A 40 by 20 box with a share of 0.2 gives a side of 20,
    // loses 4 at each edge and ends as a 12 by 12 square around (20, 10). The share has to stay
    // below 0.5, or nothing is left to draw in.
    const qreal side = qMin(box.width(), box.height());
    QRectF result(0, 0, side, side);
    result.moveCenter(box.center());
    return result.adjusted(side * share, side * share, -side * share, -side * share);
}

// Round caps and joins soften the ends and corners of the line glyphs. The cap also matters to
// list(), where a single point becomes a round dot as wide as the pen.
QPen roundPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fills the whole box, with the flat side on one edge and the tip at the middle of the opposite
// one. It uses the pen and brush already on the painter, so callers set both first.
void triangle(QPainter &painter, const QRectF &box, bool pointsRight)
{
    QPolygonF shape;
    if (pointsRight)
        shape << box.topLeft() << QPointF(box.right(), box.center().y()) << box.bottomLeft();
    else
        shape << box.topRight() << QPointF(box.left(), box.center().y()) << box.bottomRight();
    painter.drawPolygon(shape);
}

} // namespace

void play(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // A triangle's centre of mass lies a third of the way from its flat side, so one filling the
    // square would look too far left. Cutting 12% off the left moves the mass towards the middle:
    // in a box 100 wide the triangle runs from 27.2 to 80, and its centre goes from 40 to 44.8.
    triangle(painter, s.adjusted(s.width() * 0.12, 0, 0, 0), true);
}

void pause(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.22);
    // Two bars of 0.3 each leave a gap of 0.4 between them.
    const qreal bar = s.width() * 0.3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(s.left(), s.top(), bar, s.height()), bar / 4, bar / 4);
    painter.drawRoundedRect(QRectF(s.right() - bar, s.top(), bar, s.height()), bar / 4, bar / 4);
}

void skip(QPainter &painter, const QRectF &box, const QColor &colour, bool forward)
{
    const QRectF s = square(box, 0.24);
    const qreal bar = s.width() * 0.16;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (forward) {
        // The triangle gives up one and a half bar widths, of which the bar takes one, so half a
        // bar stays clear between the tip and the bar. With a square 100 wide the bar is 16, the
        // triangle ends at 76 and the bar starts at 84. The backward case mirrors this.
        triangle(painter, s.adjusted(0, 0, -bar * 1.5, 0), true);
        painter.drawRect(QRectF(s.right() - bar, s.top(), bar, s.height()));
    } else {
        triangle(painter, s.adjusted(bar * 1.5, 0, 0, 0), false);
        painter.drawRect(QRectF(s.left(), s.top(), bar, s.height()));
    }
}

void jump(QPainter &painter, const QRectF &box, const QColor &colour, bool forward)
{
    const QRectF s = square(box, 0.16);
    // The arrows share the upper half of the square side by side, and the text gets the lower
    // half.
    const QRectF arrows(s.left(), s.top(), s.width(), s.height() * 0.5);
    const qreal half = arrows.width() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    triangle(painter, QRectF(arrows.left(), arrows.top(), half, arrows.height()), forward);
    triangle(painter, QRectF(arrows.left() + half, arrows.top(), half, arrows.height()), forward);
    // This comes after the triangles because label() sets a coloured pen, which would otherwise
    // outline them. In a box 100 high the lower half is 34, so the text is 31 pixels high.
    label(painter, QRectF(s.left(), s.center().y(), s.width(), s.height() / 2), "5s", colour, 0.9,
          true);
}

void gear(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.18);
    const QPointF c = s.center();
    const qreal outer = s.width() / 2;
    const qreal inner = outer * 0.72;
    QPainterPath path;
    const int teeth = 8;
    // The outline goes round in sixteen equal sectors, the even ones at the outer radius as teeth
    // and the odd ones at the inner radius as gaps.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = i % 2 ? inner : outer;
        for (int edge = 0; edge < 2; ++edge) {
            // Each sector gives two points at one radius, its start and almost its end. Sector 0
            // runs from 0 to about 22.48 degrees on the outer radius and sector 1 starts at 22.5
            // on the inner one, so the step between them is nearly radial and the teeth get steep
            // flanks.
            const qreal angle = (i + edge * 0.999) * M_PI / teeth;
            const QPointF p(c.x() + r * qCos(angle), c.y() + r * qSin(angle));
            if (i == 0 && edge == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
    }
    path.closeSubpath();
    path.addEllipse(c, outer * 0.32, outer * 0.32);
    // Under the odd-even rule the circle inside the outline counts as a second crossing, so the
    // hub stays open and shows the background.
    path.setFillRule(Qt::OddEvenFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
}

void fullScreen(QPainter &painter, const QRectF &box, const QColor &colour, bool enter)
{
    const QRectF s = square(box, 0.2);
    const qreal arm = s.width() * 0.32;
    painter.setPen(roundPen(colour, s.width() * 0.1));
    painter.setBrush(Qt::NoBrush);
    const QPointF corners[] = { s.topLeft(), s.topRight(), s.bottomRight(), s.bottomLeft() };
    for (int i = 0; i < 4; ++i) {
        const QPointF corner = corners[i];
        // dx and dy point from the corner towards the middle of the square, so one piece of code
        // serves all four corners.
        const qreal dx = corner.x() < s.center().x() ? 1 : -1;
        const qreal dy = corner.y() < s.center().y() ? 1 : -1;
        // Leaving draws the marks around a corner pulled inwards.
        const QPointF at = enter ? corner : corner + QPointF(dx * arm, dy * arm);
        // Entering keeps the mark's angle on the corner, with arms running inwards along the
        // sides; leaving moves the angle in and turns the arms outwards. For a square from 0 to
        // 100 the arm is 32, and the top left mark is (0,32), (0,0), (32,0) when entering and
        // (32,0), (32,32), (0,32) when leaving.
        const qreal sx = enter ? dx : -dx;
        const qreal sy = enter ? dy : -dy;
        painter.drawPolyline(points({ at + QPointF(0, sy * arm), at, at + QPointF(sx * arm, 0) }));
    }
}

void download(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.2);
    const qreal w = s.width() * 0.1;
    painter.setPen(roundPen(colour, w));
    painter.setBrush(Qt::NoBrush);
    const qreal x = s.center().x();
    // The shaft ends at 70% of the height, exactly where the arrow head below has its tip, so the
    // two strokes join. The wings start at 40%, and the base line lies along the bottom edge.
    painter.drawLine(QPointF(x, s.top()), QPointF(x, s.bottom() - s.height() * 0.3));
    painter.drawPolyline(points({ QPointF(x - s.width() * 0.25, s.center().y() - w),
                                  QPointF(x, s.bottom() - s.height() * 0.3),
                                  QPointF(x + s.width() * 0.25, s.center().y() - w) }));
    painter.drawLine(QPointF(s.left(), s.bottom()), QPointF(s.right(), s.bottom()));
}

void floating(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.18);
    painter.setPen(roundPen(colour, s.width() * 0.08));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(s, s.width() * 0.08, s.width() * 0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The small window starts at the centre of the frame and is 0.4 by 0.34 of it, which leaves a
    // margin of 0.1 on the right and 0.16 below. It is filled, while the big one is an outline.
    const QRectF small(s.center().x(), s.center().y(), s.width() * 0.4, s.height() * 0.34);
    painter.drawRoundedRect(small, s.width() * 0.04, s.width() * 0.04);
}

void list(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.22);
    painter.setPen(roundPen(colour, s.width() * 0.1));
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 0.1, 0.5 and 0.9 of the height, evenly spaced and symmetric about the
        // middle.
        const qreal y = s.top() + s.height() * (0.1 + 0.4 * i);
        painter.drawPoint(QPointF(s.left(), y));
        painter.drawLine(QPointF(s.left() + s.width() * 0.25, y), QPointF(s.right(), y));
    }
}

void cross(QPainter &painter, const QRectF &box, const QColor &colour, qreal width)
{
    const QRectF s = square(box, 0.28);
    // The line width is in the painter's units and does not follow the box, so the caller picks
    // one that suits the size; tick() and plus() work the same way.
    painter.setPen(roundPen(colour, width));
    painter.drawLine(s.topLeft(), s.bottomRight());
    painter.drawLine(s.topRight(), s.bottomLeft());
}

void tick(QPainter &painter, const QRectF &box, const QColor &colour, qreal width)
{
    const QRectF s = square(box, 0.26);
    painter.setPen(roundPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // The short stroke goes from the middle of the left edge down to the bottom, the long one up
    // to just below the top right corner.
    painter.drawPolyline(points({ QPointF(s.left(), s.center().y()),
                                  QPointF(s.left() + s.width() * 0.38, s.bottom()),
                                  QPointF(s.right(), s.top() + s.height() * 0.1) }));
}

void move(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.16);
    const QPointF c = s.center();
    const qreal r = s.width() / 2;
    const qreal head = r * 0.34;
    painter.setPen(roundPen(colour, s.width() * 0.08));
    painter.drawLine(QPointF(s.left(), c.y()), QPointF(s.right(), c.y()));
    painter.drawLine(QPointF(c.x(), s.top()), QPointF(c.x(), s.bottom()));
    for (int i = 0; i < 4; ++i) {
        // Each head is the same right-pointing shape, turned around the centre by 0, 90, 180 or
        // 270 degrees, which gives right, down, left and up. Saving and restoring in every pass
        // stops the translations and rotations from adding up and hands the painter back unturned.
        painter.save();
        painter.translate(c);
        painter.rotate(90 * i);
        painter.drawPolyline(
            points({ QPointF(r - head, -head), QPointF(r, 0), QPointF(r - head, head) }));
        painter.restore();
    }
}

void refresh(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.2);
    const qreal w = s.width() * 0.12;
    painter.setPen(roundPen(colour, w));
    painter.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc covers
    // 60 to 350 degrees and leaves a gap of 70 for the arrow head.
    painter.drawArc(s, 60 * 16, 290 * 16);
    // This is the arc's starting point at 60 degrees, where the head sits. The sine is subtracted
    // because y grows downwards: in a square from 0 to 100 the point is about (75, 6.7).
    const QPointF end(s.center().x() + s.width() / 2 * qCos(qDegreesToRadians(60.0)),
                      s.center().y() - s.height() / 2 * qSin(qDegreesToRadians(60.0)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal head = s.width() * 0.28;
    painter.drawPolygon(
        points({ end + QPointF(-head * 0.2, -head * 0.7), end + QPointF(head * 0.7, head * 0.1),
                 end + QPointF(-head * 0.45, head * 0.45) }));
}

void speaker(QPainter &painter, const QRectF &box, const QColor &colour, int waves)
{
    const QRectF s = square(box, 0.14);
    // The glyph is laid out on a grid of ten units across the square.
    const qreal unit = s.width() / 10;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal y = s.center().y();
    painter.drawPolygon(points(
        { QPointF(s.left(), y - unit * 1.5), QPointF(s.left() + unit * 2, y - unit * 1.5),
          QPointF(s.left() + unit * 4.5, y - unit * 4),
          QPointF(s.left() + unit * 4.5, y + unit * 4),
          QPointF(s.left() + unit * 2, y + unit * 1.5), QPointF(s.left(), y + unit * 1.5) }));
    painter.setPen(roundPen(colour, unit * 0.9));
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= waves; ++i) {
        // The radii are 2, 3.6 and 5.2 units around the middle of the cone's mouth, which lies at
        // 4.5 units. The third arc therefore reaches 9.7 of the ten units, and a fourth would
        // leave the square. With zero waves the loop draws nothing and the bare loudspeaker
        // remains.
        const qreal r = unit * (1.6 * i + 0.4);
        const QPointF c(s.left() + unit * 4.5, y);
        painter.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

void microphone(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.2);
    const qreal unit = s.width() / 10;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF capsule(s.center().x() - unit * 1.8, s.top(), unit * 3.6, unit * 6);
    // The corner radius is half the capsule's width, which turns both ends into half circles.
    painter.drawRoundedRect(capsule, unit * 1.8, unit * 1.8);
    painter.setPen(roundPen(colour, unit * 0.8));
    painter.setBrush(Qt::NoBrush);
    const QRectF cup(s.center().x() - unit * 3, s.top() + unit * 1.5, unit * 6, unit * 6);
    // Starting at nine o'clock and going 180 degrees anticlockwise draws the lower half of the
    // circle, a cup open at the top. The stem then runs from its lowest point to the foot.
    painter.drawArc(cup, 180 * 16, 180 * 16);
    painter.drawLine(QPointF(s.center().x(), cup.bottom()), QPointF(s.center().x(), s.bottom()));
    painter.drawLine(QPointF(s.center().x() - unit * 2, s.bottom()),
                     QPointF(s.center().x() + unit * 2, s.bottom()));
}

void spinner(QPainter &painter, const QRectF &box, const QColor &colour, int step, int steps)
{
    const QRectF s = square(box, 0.1);
    const int dots = 12;
    const qreal r = s.width() / 2 * 0.78;
    const qreal dot = s.width() * 0.07;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < dots; ++i) {
        // The lit dot leads; the ones behind it fade, so the ring seems to turn.
        const qreal lead = qreal(step) / steps * dots;
        // Counts how many dots a dot lies behind the lit one, going round the ring. Adding `dots`
        // first keeps the value from going negative, since fmod keeps the sign. At step 2 of 8 the
        // lead is 3: dot 3 gets full opacity, dot 2 is one behind and gets 0.92, and dot 4 is
        // eleven behind and is held at the floor of 0.15.
        const qreal behind = std::fmod(lead - i + dots, dots);
        QColor c = colour;
        c.setAlphaF(qMax(0.15, 1.0 - behind / dots));
        painter.setBrush(c);
        // Subtracting a quarter turn puts dot 0 at the top, and growing angles go clockwise
        // because y points down.
        const qreal angle = 2 * M_PI * i / dots - M_PI / 2;
        painter.drawEllipse(
            QPointF(s.center().x() + r * qCos(angle), s.center().y() + r * qSin(angle)), dot, dot);
    }
}

void brokenPicture(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.12);
    painter.setPen(roundPen(colour, s.width() * 0.05));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(s, s.width() * 0.06, s.width() * 0.06);
    // The ridge runs from one side of the frame to the other and stays an open line, as the brush
    // is off; for the same reason the sun is a ring.
    painter.drawPolyline(
        points({ QPointF(s.left(), s.bottom() - s.height() * 0.2),
                 QPointF(s.left() + s.width() * 0.35, s.center().y()),
                 QPointF(s.left() + s.width() * 0.55, s.bottom() - s.height() * 0.3),
                 QPointF(s.left() + s.width() * 0.75, s.center().y() + s.height() * 0.05),
                 QPointF(s.right(), s.bottom() - s.height() * 0.2) }));
    painter.drawEllipse(QPointF(s.left() + s.width() * 0.72, s.top() + s.height() * 0.28),
                        s.width() * 0.08, s.width() * 0.08);
    // The crack goes on last so that it crosses the frame and the ridge from the top edge to the
    // bottom.
    painter.setPen(roundPen(kBad, s.width() * 0.07));
    painter.drawPolyline(
        points({ QPointF(s.center().x() + s.width() * 0.05, s.top()),
                 QPointF(s.center().x() - s.width() * 0.08, s.center().y()),
                 QPointF(s.center().x() + s.width() * 0.06, s.center().y() + s.height() * 0.12),
                 QPointF(s.center().x() - s.width() * 0.04, s.bottom()) }));
}

void offline(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.14);
    QPainterPath cloud;
    // The parts of the cloud overlap. Winding fill counts an overlap as inside, where the odd-even
    // rule would punch holes in it.
    cloud.setFillRule(Qt::WindingFill);
    const qreal u = s.width() / 10;
    cloud.addEllipse(QRectF(s.left() + u, s.top() + u * 3.5, u * 4, u * 4));
    cloud.addEllipse(QRectF(s.left() + u * 3, s.top() + u * 2, u * 4.6, u * 4.6));
    cloud.addEllipse(QRectF(s.left() + u * 5.4, s.top() + u * 3.6, u * 3.6, u * 3.6));
    // Fills the space under the round lobes and gives the cloud its flat base, at 7.5 units like
    // the bottom of the left lobe.
    cloud.addRoundedRect(QRectF(s.left() + u * 3, s.top() + u * 5.2, u * 4.6, u * 2.3), u, u);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(cloud.simplified());
    painter.setPen(roundPen(kBad, u * 0.9));
    painter.drawLine(QPointF(s.left() + u, s.bottom() - u), QPointF(s.right() - u, s.top() + u));
}

void radio(QPainter &painter, const QRectF &box, bool checked)
{
    const QRectF s = square(box, 0.08);
    painter.setPen(QPen(checked ? kAccent : kMuted, s.width() * 0.08));
    painter.setBrush(Qt::white);
    // Half the pen's width, so that the stroke's outer edge falls on the square and not beyond it.
    const qreal inset = s.width() * 0.04;
    painter.drawEllipse(s.adjusted(inset, inset, -inset, -inset));
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kAccent);
        painter.drawEllipse(s.center(), s.width() * 0.24, s.width() * 0.24);
    }
}

void checkBox(QPainter &painter, const QRectF &box, bool checked)
{
    checkBox(painter, box, checked, kAccent);
}

void card(QPainter &painter, const QRectF &box, const QColor &fill, const QColor &edge,
          qreal radius, qreal edgeWidth)
{
    // Qt draws a pen of width zero as a line one pixel wide, so a card without an edge needs an
    // explicit empty pen.
    painter.setPen(edgeWidth > 0 ? QPen(edge, edgeWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    // A stroke is centred on its path, so moving the path in by half the width keeps the whole
    // edge inside the box.
    const qreal inset = edgeWidth / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
}

void label(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour,
           qreal heightShare, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Qt wants a pixel size above zero, so very low boxes are held at 1. A box 19 high with a
    // share of 0.85 gives 16 pixels.
    font.setPixelSize(qMax(1, qRound(box.height() * heightShare)));
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

void arrowHead(QPainter &painter, const QRectF &box, const QColor &colour, Qt::ArrowType direction)
{
    const QRectF s = square(box, 0.22);
    // The lower limit keeps the chevron visible in tiny boxes: a box of 10 has a square of 5.6 and
    // would get a line of 0.9, so 1.2 is used.
    painter.setPen(roundPen(colour, qMax(1.2, s.width() * 0.16)));
    painter.setBrush(Qt::NoBrush);
    painter.save();
    painter.translate(s.center());
    // The shape below points down, and these are the clockwise turns that bring it to each
    // direction. The table is indexed by the enum's value, so its order has to match
    // Qt::ArrowType.
    const qreal turns[] = { 0, 180, 0, 90, 270 }; // none, up, down, left, right
    painter.rotate(turns[direction]);
    const qreal r = s.width() / 2;
    painter.drawPolyline(
        points({ QPointF(-r, -r * 0.45), QPointF(0, r * 0.45), QPointF(r, -r * 0.45) }));
    painter.restore();
}

void plus(QPainter &painter, const QRectF &box, const QColor &colour, qreal width)
{
    const QRectF s = square(box, 0.24);
    painter.setPen(roundPen(colour, width));
    painter.drawLine(QPointF(s.center().x(), s.top()), QPointF(s.center().x(), s.bottom()));
    painter.drawLine(QPointF(s.left(), s.center().y()), QPointF(s.right(), s.center().y()));
}

void pencil(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.14);
    const qreal w = s.width() * 0.2;
    painter.save();
    painter.translate(s.center());
    // The pencil is built upright with its point down; the clockwise turn of 45 degrees sends the
    // point to the lower left.
    painter.rotate(45);
    // More than half the square, since the pencil lies on the diagonal: the tip ends 0.62 * 0.707,
    // about 0.44 of the side, from the centre on each axis. The body stops at 0.45 of this length
    // and the point starts at 0.55, which leaves a thin gap between them.
    const qreal half = s.width() * 0.62;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The body, then its point.
    painter.drawRect(QRectF(-w / 2, -half, w, half * 1.45));
    painter.drawPolygon(
        points({ QPointF(-w / 2, half * 0.55), QPointF(w / 2, half * 0.55), QPointF(0, half) }));
    painter.restore();
}

void bin(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.16);
    const qreal w = qMax(1.2, s.width() * 0.1);
    painter.setPen(roundPen(colour, w));
    painter.setBrush(Qt::NoBrush);
    const qreal lid = s.top() + s.height() * 0.18;
    painter.drawLine(QPointF(s.left(), lid), QPointF(s.right(), lid));
    painter.drawLine(QPointF(s.center().x() - s.width() * 0.16, s.top()),
                     QPointF(s.center().x() + s.width() * 0.16, s.top()));
    const QRectF can(s.left() + s.width() * 0.14, lid, s.width() * 0.72, s.bottom() - lid);
    // The can has no top line because the lid already closes it, and its bottom corners are pulled
    // in by 5% of the square to taper the sides.
    painter.drawPolyline(
        points({ can.topLeft(), can.bottomLeft() + QPointF(s.width() * 0.05, 0),
                 can.bottomRight() - QPointF(s.width() * 0.05, 0), can.topRight() }));
    for (qreal x : { 0.38, 0.62 })
        painter.drawLine(QPointF(s.left() + s.width() * x, lid + s.height() * 0.2),
                         QPointF(s.left() + s.width() * x, s.bottom() - s.height() * 0.16));
}

void padlock(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.12);
    const QRectF body(s.left() + s.width() * 0.1, s.top() + s.height() * 0.44, s.width() * 0.8,
                      s.height() * 0.56);
    painter.setPen(roundPen(colour, qMax(1.2, s.width() * 0.12)));
    painter.setBrush(Qt::NoBrush);
    const QRectF shackle(s.left() + s.width() * 0.26, s.top() + s.height() * 0.04, s.width() * 0.48,
                         s.height() * 0.7);
    // Just the upper half of the ellipse is drawn; two straight legs go on from its ends down to
    // the body.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.drawLine(QPointF(shackle.left(), shackle.center().y()),
                     QPointF(shackle.left(), body.top()));
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()),
                     QPointF(shackle.right(), body.top()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The body is painted after the shackle, so it covers the round ends of the legs.
    painter.drawRoundedRect(body, s.width() * 0.1, s.width() * 0.1);
}

void star(QPainter &painter, const QRectF &box, const QColor &colour, bool filled)
{
    const QRectF s = square(box, 0.1);
    // A star reaches a full radius up but about 0.81 of it down, so it would sit too high around
    // the true centre. The shift of 4% nearly evens that out.
    const QPointF c = s.center() + QPointF(0, s.height() * 0.04);
    const qreal outer = s.width() / 2;
    QPolygonF shape;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? outer * 0.45 : outer;
        // Ten points, 36 degrees apart and starting straight up, alternate between the tips and
        // the notches.
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        shape << QPointF(c.x() + r * qCos(angle), c.y() + r * qSin(angle));
    }
    painter.setPen(roundPen(colour, qMax(1.2, s.width() * 0.08)));
    // The outline is drawn in both states, so a filled star and an empty one have the same size.
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawPolygon(shape);
}

void landscape(QPainter &painter, const QRectF &box, const QColor &colour)
{
    // Keeps the proportions of the box instead of going through square(), so a wide box gives a
    // wide picture. The line width follows the height alone.
    const QRectF s = box.adjusted(box.width() * 0.12, box.height() * 0.2, -box.width() * 0.12,
                                  -box.height() * 0.2);
    const qreal w = qMax(1.2, box.height() * 0.08);
    painter.setPen(roundPen(colour, w));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(s, w, w);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Leaves a clear gap between the frame's stroke and the filled hills and sun.
    const QRectF in = s.adjusted(w * 1.5, w * 1.5, -w * 1.5, -w * 1.5);
    painter.drawPolygon(points(
        { in.bottomLeft(), QPointF(in.left() + in.width() * 0.35, in.top() + in.height() * 0.4),
          QPointF(in.left() + in.width() * 0.6, in.bottom() - in.height() * 0.25),
          QPointF(in.left() + in.width() * 0.75, in.top() + in.height() * 0.55),
          in.bottomRight() }));
    const qreal sun = in.height() * 0.28;
    painter.drawEllipse(QPointF(in.right() - sun, in.top() + sun), sun * 0.7, sun * 0.7);
}

void clock(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const QRectF s = square(box, 0.12);
    painter.setPen(roundPen(colour, qMax(1.2, s.width() * 0.1)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(s);
    const QPointF c = s.center();
    // One line makes both hands, the longer pointing up and the shorter to the right, with a joint
    // at the centre.
    painter.drawPolyline(points({ QPointF(c.x(), s.top() + s.height() * 0.22), c,
                                  QPointF(c.x() + s.width() * 0.22, c.y()) }));
}

void checkBox(QPainter &painter, const QRectF &box, bool checked, const QColor &colour)
{
    const QRectF s = square(box, 0.1);
    // The stroke is centred on the square's edge, and the 10% margin has room for its outer half.
    // In a box of 16 the margin is 1.6 and half the stroke about 0.5.
    painter.setPen(QPen(checked ? colour : kMuted, s.width() * 0.08));
    painter.setBrush(checked ? colour : QColor(Qt::white));
    painter.drawRoundedRect(s, s.width() * 0.16, s.width() * 0.16);
    if (checked)
        tick(painter, s, Qt::white, s.width() * 0.12);
}

} // namespace glyphs
