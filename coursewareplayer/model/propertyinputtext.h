#pragma once

#include "property.h"

#include <string>

namespace kiv {

// The settings of an input box.
class PropertyInputText : public Property
{
public:
    PropertyInputText()
        : Property(PropertyType::InputText)
    {
    }
    Property *Clone() const override { return new PropertyInputText(*this); }

    std::string placeholderText;
    std::int32_t fontSize = 20;
    // -1 for no limit.
    std::int32_t maxLength = -1;
    std::string text;
};

} // namespace kiv
