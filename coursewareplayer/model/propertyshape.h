#pragma once

#include "property.h"

#include <string>

namespace kiv {

// Outline and fill of a shape, and the frame of a text element.
class PropertyShape : public Property
{
public:
    PropertyShape()
        : Property(PropertyType::Shape)
    {
    }
    Property *Clone() const override { return new PropertyShape(*this); }

    LineType lineType = 0;
    std::string fillColor = "#ff000000";
    std::int32_t thickness = 1;
    std::int32_t roundRadius = 0;
    std::string lineColor = "#ff000000";
};

} // namespace kiv
