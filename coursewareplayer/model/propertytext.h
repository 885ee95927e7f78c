#pragma once

#include "property.h"

#include <string>

namespace kiv {

// A text style: of a text element, of a table by default, or of one table cell.
class PropertyText : public Property
{
public:
    PropertyText()
        : Property(PropertyType::Text)
    {
    }
    Property *Clone() const override { return new PropertyText(*this); }

    std::int32_t fontSize = 24;
    std::string fontColor;
    std::int32_t listType = 0;
    std::string fontFamily;
    TextHAlign hAlign = 0;
    TextVAlign vAlign = 1;
    TextScript script = 0;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool textArea = false;
    bool strikeOut = false;
    // Percent.
    std::int32_t lineHeight = 100;
    std::int32_t textAdjust = 0;
};

} // namespace kiv
