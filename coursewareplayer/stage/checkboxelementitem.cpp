/*
 * Connects the toggle behaviour of the base to a CheckBoxElement: the checked state is read from
 * and written to the runtime element, and no copy is kept here.
 */
#include "checkboxelementitem.h"

#include "runtime/checkboxelement.h"

namespace kivqplayer {

CheckBoxElementItem::CheckBoxElementItem(LayerItem *layerItem, Element *element,
                                         QGraphicsItem *parent)
    : ToggleElementItem(layerItem, element, parent)
{
}

bool CheckBoxElementItem::isChecked() const
{
    // An element of another kind counts as unchecked, and toggle() leaves it alone.
    const auto *box = dynamic_cast<const CheckBoxElement *>(element());
    return box && box->isCurrentChecked();
}

void CheckBoxElementItem::toggle()
{
    if (auto *box = dynamic_cast<CheckBoxElement *>(element()))
        box->setCurrentChecked(!box->isCurrentChecked(), nullptr);
}

const QImage &CheckBoxElementItem::picture(bool checked) const
{
    // Both pictures are loaded at the first call and shared by all check boxes, so the returned
    // reference stays valid after the item is gone.
    static const QImage on(
        QStringLiteral(":/kivqplayer/style/images/player/elements/check_box_item_checked.png"));
    static const QImage off(
        QStringLiteral(":/kivqplayer/style/images/player/elements/check_box_item.png"));
    return checked ? on : off;
}

} // namespace kivqplayer
