#pragma once

#include "property.h"

#include <string>

namespace kiv {

// The image an image element shows and the unprocessed source it came from.
class PropertyPicture : public Property
{
public:
    PropertyPicture()
        : Property(PropertyType::Picture)
    {
    }
    Property *Clone() const override { return new PropertyPicture(*this); }

    std::string originRes;
    PictureShadowType shadow = 0;
    std::string res;
    bool enlargeable = false;
};

} // namespace kiv
