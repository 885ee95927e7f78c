#pragma once

#include "property.h"

namespace kiv {

// The row and column counts of a table, kept equal to its grid by the table element.
class PropertyTable : public Property
{
public:
    PropertyTable()
        : Property(PropertyType::Table)
    {
    }
    Property *Clone() const override { return new PropertyTable(*this); }

    std::int32_t rows = 0;
    std::int32_t columns = 0;
};

} // namespace kiv
