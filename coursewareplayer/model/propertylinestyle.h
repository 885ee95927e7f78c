#pragma once

#include "property.h"

#include <string>

namespace kiv {

// The stroke of a line element.
class PropertyLineStyle : public Property
{
public:
    PropertyLineStyle()
        : Property(PropertyType::LineStyle)
    {
    }
    Property *Clone() const override { return new PropertyLineStyle(*this); }

    LineType lineType = 0;
    std::string color = "#ff000000";
    std::int32_t thickness = 1;
};

} // namespace kiv
