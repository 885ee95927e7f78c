/*
 * Keeps a radio button's checked state apart from the document's and enforces one checked button
 * per group. A change goes through setCurrentChecked, which stores it, notifies, and then unchecks
 * the rest of the group.
 */
#include "radiobuttonelement.h"

#include "layer.h"

#include "model/elementradiobutton.h"

namespace kivqplayer {

RadioButtonElement::RadioButtonElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
    , m_currentChecked(documentChecked())
    , m_recordedChecked(m_currentChecked)
{
}

void RadioButtonElement::discard()
{
    Element::discard();
    // Resetting through the setter notifies of the change and, if the document has this button
    // checked, unchecks the others. The recorded flag is copied afterwards so that both match the
    // document.
    setCurrentChecked(documentChecked(), nullptr);
    m_recordedChecked = m_currentChecked;
}

void RadioButtonElement::setCurrentChecked(bool checked, void *trigger)
{
    if (checked == m_currentChecked)
        return;
    m_currentChecked = checked;
    notify(CheckedChange, trigger);
    if (checked)
        uncheckOthers();
}

int RadioButtonElement::radioGroupId() const
{
    const auto *radio = dynamic_cast<const kiv::ElementRadioButton *>(coreElement);
    return radio ? radio->GetRadioGroupId() : 0;
}

void RadioButtonElement::uncheckOthers()
{
    if (!layer())
        return;
    const auto uncheck = [this](Element *candidate) {
        auto *radio = dynamic_cast<RadioButtonElement *>(candidate);
        if (!radio || radio == this || radio->radioGroupId() != radioGroupId()
            || !radio->m_currentChecked)
            return;
        // The null trigger marks this as a side effect; the trigger that checked the first button
        // is not passed on.
        radio->m_currentChecked = false;
        radio->notify(CheckedChange, nullptr);
    };
    for (Element *element : layer()->elements()) {
        uncheck(element);
        // The search goes one level below the layer's elements, to their direct children.
        for (Element *child : element->children)
            uncheck(child);
    }
}

bool RadioButtonElement::documentChecked() const
{
    const auto *radio = dynamic_cast<const kiv::ElementRadioButton *>(coreElement);
    return radio && radio->GetChecked();
}

} // namespace kivqplayer
