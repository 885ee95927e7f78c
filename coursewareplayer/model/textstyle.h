#pragma once

#include "propertytext.h"

#include <string>

namespace kiv {

// A named text style of the style library. Clone is the text property's: it yields a plain
// PropertyText without name or sample; the library copies styles by copy construction.
class TextStyle : public PropertyText
{
public:
    std::string name;
    std::string sample;
};

} // namespace kiv
