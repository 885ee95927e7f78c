#pragma once

#include "property.h"

namespace kiv {

// The frame of an element: position, size, rotation in degrees and opacity in percent.
class PropertyLayout : public Property
{
public:
    PropertyLayout()
        : Property(PropertyType::Layout)
    {
    }
    Property *Clone() const override { return new PropertyLayout(*this); }

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rotation = 0;
    std::int32_t alpha = 100;
    // The local frame belongs to the editor dialect.
    std::int32_t localX = 0;
    std::int32_t localY = 0;
    std::int32_t localRotation = 0;
    // The player fits the element into the page, keeping its aspect ratio, and centres it.
    bool isAutoAdjust = false;
    // Editor dialect only.
    bool flipVertical = false;
    bool flipHorizontal = false;
};

} // namespace kiv
