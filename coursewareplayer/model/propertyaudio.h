#pragma once

#include "property.h"

namespace kiv {

// How an audio element looks and whether the page turns when it ends.
class PropertyAudio : public Property
{
public:
    PropertyAudio()
        : Property(PropertyType::Audio)
    {
    }
    Property *Clone() const override { return new PropertyAudio(*this); }

    AudioModeType modeType = 0;
    bool autoFlip = false;
};

} // namespace kiv
