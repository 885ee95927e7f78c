// The line, rectangle, ellipse and text nodes: each a few lines of painting.
#include "whiteboardellipseitem.h"
#include "whiteboardlineitem.h"
#include "whiteboardrectitem.h"
#include "whiteboardtextitem.h"

#include "model/whitedata.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace kivqplayer {

void WhiteBoardLineItem::draw(QPainter &painter) const
{
    const auto &points = node().points;
    if (points.size() < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen());
    // Each end point is cut to integers by itself, so 10.7 becomes 10. Points after the second are
    // ignored.
    painter.drawLine(QLine(int(points[0].x), int(points[0].y), int(points[1].x), int(points[1].y)));
}

void WhiteBoardRectItem::draw(QPainter &painter) const
{
    if (node().points.size() < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen());
    // figureRect() reads two points without checking, which is why the size test comes first.
    painter.drawRect(figureRect());
}

void WhiteBoardEllipseItem::draw(QPainter &painter) const
{
    if (node().points.size() < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen());
    painter.drawEllipse(figureRect());
}

QFont WhiteBoardTextItem::textFont(const QFont &base) const
{
    QFont font = base;
    const double size = node().fontSize * node().fontRatio;
    // A font size of 16 at ratio 1.5 gives 24 points. Qt does not accept a size of zero or less,
    // so the base font's size is kept then.
    if (size > 0)
        font.setPointSizeF(size);
    font.setFamily(QStringLiteral("Helvetica Neue"));
    return font;
}

QRect WhiteBoardTextItem::textBox(const QFont &font) const
{
    // The text is laid out from the box of the node's points, breaking at any character, and the
    // result may reach beyond that box.
    return QFontMetrics(font).boundingRect(boundingRect().toRect(),
                                           Qt::TextWrapAnywhere | Qt::TextDontClip,
                                           QString::fromStdString(node().text));
}

QRectF WhiteBoardTextItem::paintedRect() const
{
    const QRectF box = textBox(textFont(QFont()));
    // Long text can outgrow the points' box, so both areas are joined; otherwise a repaint could
    // leave part of the text stale.
    return WhiteBoardBaseItem::paintedRect() | box.adjusted(-2, -2, 2, 2);
}

void WhiteBoardTextItem::draw(QPainter &painter) const
{
    if (node().points.size() < 2)
        return;
    // textFont() builds on the painter's font, so without save and restore this node's font would
    // become the base for the next text node drawn with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen());
    const QFont font = textFont(painter.font());
    painter.setFont(font);
    painter.drawText(textBox(font), QString::fromStdString(node().text), QTextOption());
    painter.restore();
}

} // namespace kivqplayer
