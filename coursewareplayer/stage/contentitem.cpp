/*
 * Gives the default behaviour of what an element item shows: geometry, element and cursor are
 * taken from the element item, while playback and the update hooks do nothing until a derived
 * class overrides them. No state is kept besides the pointer to that item, which is also the
 * parent.
 */
#include "contentitem.h"
#include "elementitem.h"

#include <QCursor>
#include <QGraphicsSceneEvent>

namespace kivqplayer {

ContentItem::ContentItem(ElementItem *item)
    : QGraphicsItem(item)
    , m_item(item)
{
    setFlag(ItemHasNoContents);
}

QRectF ContentItem::boundingRect() const
{
    // Only the size is taken over: an origin rectangle at 30, 40 of 200 by 100 gives 0, 0, 200,
    // 100.
    const QRectF origin = rect();
    return QRectF(0, 0, origin.width(), origin.height());
}

void ContentItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) { }

Element *ContentItem::element() const
{
    return m_item->element();
}

QRectF ContentItem::rect() const
{
    return m_item->originRect();
}

QString ContentItem::name() const
{
    return QString();
}

bool ContentItem::isPlaying() const
{
    return false;
}

void ContentItem::play() { }

void ContentItem::pause() { }

void ContentItem::stop() { }

void ContentItem::updateFromElement() { }

void ContentItem::onResourceReady() { }

void ContentItem::onElementChanged(int) { }

void ContentItem::updateCursor()
{
    setCursor(m_item->cursor());
}

void ContentItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsItem::hoverEnterEvent(event);
    event->ignore();
}

void ContentItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsItem::hoverLeaveEvent(event);
    event->ignore();
}

void ContentItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mousePressEvent(event);
    // An ignored press is offered to the items below, the parent among them. The one that accepts
    // it becomes the mouse grabber and also receives the moves and the release.
    event->ignore();
}

void ContentItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseMoveEvent(event);
    event->ignore();
}

void ContentItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
    event->ignore();
}

} // namespace kivqplayer
