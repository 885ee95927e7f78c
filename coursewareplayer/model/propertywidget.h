#pragma once

#include "property.h"

namespace kiv {

// The settings of a web widget.
class PropertyWidget : public Property
{
public:
    PropertyWidget()
        : Property(PropertyType::Widget)
    {
    }
    Property *Clone() const override { return new PropertyWidget(*this); }

    // The learner must interact with the widget before the page may be skipped.
    bool interacted = false;
    // The primary media pauses while the widget is shown.
    bool pauseOnDisplay = true;
    bool hidePipViewOnDisplay = true;
    // Stored and written back; the player does not act on it.
    bool hideHud = false;
    bool widgetReady = false;
};

} // namespace kiv
