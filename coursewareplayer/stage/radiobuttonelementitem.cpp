/*
 * Ties a radio button on the stage to its RadioButtonElement; the checked state is read from the
 * element each time and not kept here.
 */
#include "radiobuttonelementitem.h"

#include "runtime/radiobuttonelement.h"

namespace kivqplayer {

RadioButtonElementItem::RadioButtonElementItem(LayerItem *layerItem, Element *element,
                                               QGraphicsItem *parent)
    : ToggleElementItem(layerItem, element, parent)
{
}

bool RadioButtonElementItem::isChecked() const
{
    const auto *radio = dynamic_cast<const RadioButtonElement *>(element());
    // An element of another type counts as unchecked, and toggle leaves it alone.
    return radio && radio->isCurrentChecked();
}

void RadioButtonElementItem::toggle()
{
    auto *radio = dynamic_cast<RadioButtonElement *>(element());
    if (radio && !radio->isCurrentChecked())
        radio->setCurrentChecked(true, nullptr);
}

const QImage &RadioButtonElementItem::picture(bool checked) const
{
    // Loaded at the first call and kept for the process, so the returned reference stays valid.
    static const QImage on(
        QStringLiteral(":/kivqplayer/style/images/player/elements/radio_button_item_checked.png"));
    static const QImage off(
        QStringLiteral(":/kivqplayer/style/images/player/elements/radio_button_item.png"));
    return checked ? on : off;
}

} // namespace kivqplayer
