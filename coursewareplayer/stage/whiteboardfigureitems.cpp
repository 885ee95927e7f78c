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

void WhiteBoardLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const auto &points = node().points;
    if (points.size() < 2)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->drawLine(
        QLine(int(points[0].x), int(points[0].y), int(points[1].x), int(points[1].y)));
}

void WhiteBoardRectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (node().points.size() < 2)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->drawRect(figureRect());
}

void WhiteBoardEllipseItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (node().points.size() < 2)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->drawEllipse(figureRect());
}

void WhiteBoardTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const kiv::WhiteData &data = node();
    if (data.points.size() < 2)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    QFont font = painter->font();
    const double size = data.fontSize * data.fontRatio;
    if (size > 0)
        font.setPointSizeF(size);
    font.setFamily(QStringLiteral("Helvetica Neue"));
    painter->setFont(font);
    const QString text = QString::fromStdString(data.text);
    const QRect box = QFontMetrics(font).boundingRect(
        boundingRect().toRect(), Qt::TextWrapAnywhere | Qt::TextDontClip, text);
    painter->drawText(box, text, QTextOption());
    painter->restore();
}

} // namespace kivqplayer
