#pragma once

#include "property.h"

#include <string>

namespace kiv {

// Background and border of a dynamic panel; the border is fully transparent by default.
class PropertyBackgroundBorder : public Property
{
public:
    PropertyBackgroundBorder()
        : Property(PropertyType::BackgroundBorder)
    {
    }
    Property *Clone() const override { return new PropertyBackgroundBorder(*this); }

    std::string backgroundColor = "#ffffffff";
    LineType borderLineType = 0;
    std::string borderColor = "#00dcdcdc";
    std::int32_t borderThickness = 1;
};

} // namespace kiv
