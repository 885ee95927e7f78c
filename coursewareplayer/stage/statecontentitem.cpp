/*
 * Builds an item for each element of a state as its own child, and takes their joint extent as its
 * bounding rectangle once, at construction. The state must outlive this item, because name() reads
 * it on demand.
 */
#include "statecontentitem.h"
#include "elementitem.h"
#include "elementitemfactorymanager.h"
#include "layeritem.h"

#include "runtime/elementstate.h"

#include <QCursor>

namespace kivqplayer {

StateContentItem::StateContentItem(ElementState *state, ElementItem *item)
    : ContentItem(item)
    , m_state(state)
{
    // Starting from zero keeps the origin inside the rectangle: one child from (10, 20) to (40,
    // 60) gives (0, 0) to (40, 60).
    qreal left = 0, top = 0, right = 0, bottom = 0;
    LayerItem *layerItem = item->layerItem();
    for (Element *element : state->elements) {
        ElementItem *child = layerItem->factory().createItem(layerItem, element, this);
        if (!child)
            continue;
        child->updateFromElement();
        child->show();
        m_stateItems.append(child);
        const QRectF placed = child->parentRect();
        left = qMin(left, placed.left());
        top = qMin(top, placed.top());
        right = qMax(right, placed.right());
        bottom = qMax(bottom, placed.bottom());
    }
    m_stateRect = QRectF(QPointF(left, top), QPointF(right, bottom));
}

QString StateContentItem::name() const
{
    return m_state->name;
}

void StateContentItem::updateCursor()
{
    setCursor(elementItem()->cursor());
    for (ElementItem *child : qAsConst(m_stateItems))
        child->updateCursor();
}

} // namespace kivqplayer
