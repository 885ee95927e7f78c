#pragma once

#include "elementitem.h"

#include <QImage>

namespace kivqplayer {

// What the radio button and check box items share: a picture of the checked or unchecked
// state at the item's size, a toggle on a left click, and events 22 and 23 when the element's
// checked state changes, whoever changed it.
class ToggleElementItem : public ElementItem
{
public:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void onElementChanged(int code) override;
    // The pointing hand, whether or not the element has triggers.
    void updateCursor() override;

protected:
    ToggleElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

    virtual bool isChecked() const = 0;
    // A left click.
    virtual void toggle() = 0;
    // Loaded once per process; null when the resource tree lacks them.
    virtual const QImage &picture(bool checked) const = 0;

private:
    // The picture last painted, at the item's size, and for which state.
    QImage m_scaled;
    bool m_scaledChecked = false;
};

} // namespace kivqplayer
