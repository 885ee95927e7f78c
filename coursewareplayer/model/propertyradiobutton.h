#pragma once

#include "property.h"

namespace kiv {

// A radio button's group and whether it is checked; buttons of one layer with one group id
// form a group.
class PropertyRadioButton : public Property
{
public:
    PropertyRadioButton()
        : Property(PropertyType::RadioButton)
    {
    }
    Property *Clone() const override { return new PropertyRadioButton(*this); }

    int GetRadioGroupId() const { return m_radioGroupId; }
    void SetRadioGroupId(int radioGroupId) { m_radioGroupId = radioGroupId; }
    bool GetChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

private:
    std::int32_t m_radioGroupId = 0;
    bool m_checked = false;
};

} // namespace kiv
