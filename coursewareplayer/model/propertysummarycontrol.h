#pragma once

#include "property.h"

namespace kiv {

// Whether the closing summary shows the learner's accuracy.
class PropertySummaryControl : public Property
{
public:
    PropertySummaryControl()
        : Property(PropertyType::SummaryControl)
    {
    }
    Property *Clone() const override { return new PropertySummaryControl(*this); }

    bool accuracyVisible = true;
};

} // namespace kiv
