#pragma once

#include "property.h"

#include <string>

namespace kiv {

// When a video starts by itself and whether the page turns when it ends.
class PropertyVideo : public Property
{
public:
    PropertyVideo()
        : Property(PropertyType::Video)
    {
    }
    Property *Clone() const override { return new PropertyVideo(*this); }

    std::string autoPlayTime = "00:00.000";
    bool autoFlip = false;
    bool autoPlay = false;
};

} // namespace kiv
