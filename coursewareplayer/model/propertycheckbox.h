/*
 * Holds one flag, unchecked at first, that travels with the property when Clone copies it;
 * changing the copy leaves the source alone.
 */
#pragma once

#include "property.h"

namespace kiv {

// Whether a check box is checked.
class PropertyCheckBox : public Property
{
public:
    PropertyCheckBox()
        : Property(PropertyType::CheckBox)
    {
    }
    Property *Clone() const override { return new PropertyCheckBox(*this); }

    bool GetChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

private:
    bool m_checked = false;
};

} // namespace kiv
