#pragma once

#include <QPoint>
#include <QSize>

// The window edges a press at pos starts resizing: those within band pixels of the window's
// border; none inside.
inline Qt::Edges resizeEdges(const QSize &size, const QPoint &pos, int band = 8)
{
    Qt::Edges edges;
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= size.width() || pos.y() >= size.height())
        return edges;
    if (pos.x() < band)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= size.width() - band)
        edges |= Qt::RightEdge;
    if (pos.y() < band)
        edges |= Qt::TopEdge;
    else if (pos.y() >= size.height() - band)
        edges |= Qt::BottomEdge;
    return edges;
}
