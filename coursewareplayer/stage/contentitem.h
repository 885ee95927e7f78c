#pragma once

#include <QGraphicsItem>
#include <QString>

namespace kivqplayer {

class Element;
class ElementItem;

// What an element item currently shows: its own content or a named state's. A child of the
// element item; mouse and hover events go on to the element item. The base draws nothing
// (ItemHasNoContents); a kind that paints clears that flag. GUI thread only.
class ContentItem : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 2000 };

    explicit ContentItem(ElementItem *item);
    ContentItem(const ContentItem &) = delete;
    ContentItem &operator=(const ContentItem &) = delete;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    ElementItem *elementItem() const { return m_item; }
    Element *element() const;
    // The element item's origin rectangle.
    QRectF rect() const;

    // Empty for an element's own content; the state's name for a state's.
    virtual QString name() const;
    virtual bool isPlaying() const;
    virtual void play();
    virtual void pause();
    virtual void stop();
    virtual void updateFromElement();
    virtual void onResourceReady();
    virtual void onElementChanged(int code);
    virtual void updateCursor();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ElementItem *m_item;
};

} // namespace kivqplayer
