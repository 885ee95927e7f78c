/*
 * Keeps a check box's current state beside a recorded one, both starting from the document's
 * checked flag.
 */
#include "checkboxelement.h"

#include "model/elementcheckbox.h"

namespace kivqplayer {

CheckBoxElement::CheckBoxElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
    , m_currentChecked(documentChecked())
    , m_recordedChecked(m_currentChecked)
{
}

void CheckBoxElement::discard()
{
    Element::discard();
    // Uses the setter so that a real change notifies; the recorded state then follows without a
    // notification.
    setCurrentChecked(documentChecked(), nullptr);
    m_recordedChecked = m_currentChecked;
}

void CheckBoxElement::setCurrentChecked(bool checked, void *trigger)
{
    if (checked == m_currentChecked)
        return;
    m_currentChecked = checked;
    notify(CheckedChange, trigger);
}

bool CheckBoxElement::documentChecked() const
{
    // A core of another type, or none, counts as unchecked.
    const auto *box = dynamic_cast<const kiv::ElementCheckBox *>(coreElement);
    return box && box->GetChecked();
}

} // namespace kivqplayer
