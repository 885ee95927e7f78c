/*
 * Wraps a PropertyRadioButton so that the checked flag and the radio group id are read and written
 * through the element.
 */
#pragma once

#include "element.h"
#include "propertyradiobutton.h"

namespace kiv {

// A radio button.
class ElementRadioButton : public Element
{
public:
    static constexpr const char *kType = "radioButton";

    ElementRadioButton(int id, Element *parent)
        : Element(kType, id, parent)
        , m_radio(Own(new PropertyRadioButton))
    {
    }
    ElementRadioButton(const ElementRadioButton &other)
        : Element(other)
        , m_radio(Own(new PropertyRadioButton(*other.m_radio)))
    {
    }

    Element *Clone() const override { return new ElementRadioButton(*this); }

    bool GetChecked() const { return m_radio->GetChecked(); }
    // The call goes to this button's property alone; nothing in this class unchecks other buttons
    // that have the same group id.
    void SetChecked(bool checked) { m_radio->SetChecked(checked); }
    int GetRadioGroupId() const { return m_radio->GetRadioGroupId(); }
    void SetRadioGroupId(int radioGroupId) { m_radio->SetRadioGroupId(radioGroupId); }

private:
    PropertyRadioButton *m_radio;
};

} // namespace kiv
