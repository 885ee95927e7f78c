/*
 * Extends the stock proxy so that input can be withheld from the widget or shared with the items
 * below it. The mouse handlers call the base first and passThrough() second; the key handlers do
 * one or the other.
 */
#include "graphicsproxywidget.h"

#include "emptygraphicseffect.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

namespace kivqplayer {

GraphicsProxyWidget::GraphicsProxyWidget(QGraphicsItem *parent, Qt::WindowFlags flags)
    : QGraphicsProxyWidget(parent, flags)
{
    setGraphicsEffect(new kivqbase::EmptyGraphicsEffect(this));
}

void GraphicsProxyWidget::passThrough(QGraphicsSceneMouseEvent *event) const
{
    // This has to follow the base handler, which sets the accepted flag from the widget's answer.
    // The default empty rectangle contains no point, so passMouseThrough alone changes nothing.
    if (passMouseThrough && passThroughRect.contains(event->pos()))
        event->ignore();
}

void GraphicsProxyWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsProxyWidget::mousePressEvent(event);
    passThrough(event);
}

void GraphicsProxyWidget::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsProxyWidget::mouseMoveEvent(event);
    passThrough(event);
}

void GraphicsProxyWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsProxyWidget::mouseReleaseEvent(event);
    passThrough(event);
}

void GraphicsProxyWidget::keyPressEvent(QKeyEvent *event)
{
    if (ignoreKeyEvents)
        event->ignore();
    else
        QGraphicsProxyWidget::keyPressEvent(event);
}

void GraphicsProxyWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (ignoreKeyEvents)
        event->ignore();
    else
        QGraphicsProxyWidget::keyReleaseEvent(event);
}

} // namespace kivqplayer
