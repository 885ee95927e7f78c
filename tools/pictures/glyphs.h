#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <Qt>

#include <initializer_list>

class QPainter;

// The drawing vocabulary of the resource trees' pictures: a few glyphs, each drawn to fill the
// rectangle it is given, so one glyph serves every size and state it appears in.
namespace glyphs {

extern const QColor kAccent;
extern const QColor kInk;
extern const QColor kMuted;
extern const QColor kPaper;
extern const QColor kGood;
extern const QColor kBad;

// Qt 5's polygon has no list constructor.
QPolygonF points(std::initializer_list<QPointF> list);

void play(QPainter &painter, const QRectF &box, const QColor &colour);
void pause(QPainter &painter, const QRectF &box, const QColor &colour);
// A bar then a triangle: to the previous (left) or next (right) page.
void skip(QPainter &painter, const QRectF &box, const QColor &colour, bool forward);
// Two triangles and a "5": five seconds back or forward.
void jump(QPainter &painter, const QRectF &box, const QColor &colour, bool forward);
void gear(QPainter &painter, const QRectF &box, const QColor &colour);
// Corner marks pointing out (enter) or in (leave).
void fullScreen(QPainter &painter, const QRectF &box, const QColor &colour, bool enter);
void download(QPainter &painter, const QRectF &box, const QColor &colour);
// A small window over a big one.
void floating(QPainter &painter, const QRectF &box, const QColor &colour);
void list(QPainter &painter, const QRectF &box, const QColor &colour);
void cross(QPainter &painter, const QRectF &box, const QColor &colour, qreal width);
void tick(QPainter &painter, const QRectF &box, const QColor &colour, qreal width);
// Four arrows out of the middle.
void move(QPainter &painter, const QRectF &box, const QColor &colour);
// A circular arrow.
void refresh(QPainter &painter, const QRectF &box, const QColor &colour);
// A loudspeaker with `waves` arcs (0 to 3).
void speaker(QPainter &painter, const QRectF &box, const QColor &colour, int waves);
void microphone(QPainter &painter, const QRectF &box, const QColor &colour);
// A ring of dots whose brightest dot stands at `step` of `steps`.
void spinner(QPainter &painter, const QRectF &box, const QColor &colour, int step, int steps);
// A broken picture: a frame with a mountain and a crack.
void brokenPicture(QPainter &painter, const QRectF &box, const QColor &colour);
// A cloud with a slash: no network.
void offline(QPainter &painter, const QRectF &box, const QColor &colour);
void radio(QPainter &painter, const QRectF &box, bool checked);
void checkBox(QPainter &painter, const QRectF &box, bool checked);
// Rounded frame with a light fill: card backgrounds, input boxes, buttons.
void card(QPainter &painter, const QRectF &box, const QColor &fill, const QColor &edge,
          qreal radius, qreal edgeWidth);
// Centred text in the box, its pixel size a fraction of the box height.
void label(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour,
           qreal heightShare, bool bold);

// A chevron pointing up, down, left or right.
void arrowHead(QPainter &painter, const QRectF &box, const QColor &colour, Qt::ArrowType direction);
void plus(QPainter &painter, const QRectF &box, const QColor &colour, qreal width);
void pencil(QPainter &painter, const QRectF &box, const QColor &colour);
void bin(QPainter &painter, const QRectF &box, const QColor &colour);
void padlock(QPainter &painter, const QRectF &box, const QColor &colour);
void star(QPainter &painter, const QRectF &box, const QColor &colour, bool filled);
// A framed picture of a hill under the sun.
void landscape(QPainter &painter, const QRectF &box, const QColor &colour);
void clock(QPainter &painter, const QRectF &box, const QColor &colour);
// A check box ticked in the given colour.
void checkBox(QPainter &painter, const QRectF &box, bool checked, const QColor &colour);

} // namespace glyphs
