#pragma once

#include "property.h"

#include <string>

namespace kiv {

// Border and background of a table cell, and the default of a table.
class PropertyBorderTable : public Property
{
public:
    PropertyBorderTable()
        : Property(PropertyType::BorderTable)
    {
    }
    Property *Clone() const override { return new PropertyBorderTable(*this); }

    LineType lineType = 0;
    std::string fillColor = "#ff000000";
    std::string color = "#ff000000";
    std::int32_t thickness = 1;
    std::int32_t skewType = 0;
    std::int32_t borderType = 0;
};

} // namespace kiv
