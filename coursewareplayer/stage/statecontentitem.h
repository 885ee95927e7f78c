#pragma once

#include "contentitem.h"

#include <QList>

namespace kivqplayer {

class ElementState;

// The content of a named state: the element items of the state's elements, made through the
// factory and not entered with the layer item, so element changes do not reach them.
class StateContentItem : public ContentItem
{
public:
    enum { Type = QGraphicsItem::UserType + 2001 };

    StateContentItem(ElementState *state, ElementItem *item);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_stateRect; }
    QString name() const override;
    void updateCursor() override;

    const QList<ElementItem *> &stateItems() const { return m_stateItems; }

private:
    ElementState *m_state;
    QRectF m_stateRect;
    QList<ElementItem *> m_stateItems;
};

} // namespace kivqplayer
