#pragma once

#include "property.h"

namespace kiv {

// Whether the player shows a close button and a move handle on a dynamic panel.
class PropertyDynamicPanel : public Property
{
public:
    PropertyDynamicPanel()
        : Property(PropertyType::DynamicPanel)
    {
    }
    Property *Clone() const override { return new PropertyDynamicPanel(*this); }

    bool closable = true;
    bool movable = false;
};

} // namespace kiv
