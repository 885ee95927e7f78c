#pragma once

#include "kivplayer_sdk_export.h"

namespace kivqplayer {

// Which safe watermarks the page stage lays over the pages, with the learner's name as text;
// none while every flag is clear. The host fills it from its lesson settings.
struct KIVPLAYER_SDK_EXPORT SafeWatermarkInfo
{
    bool breathing = false;
    bool twill = false;
    bool marquee = false;
};

} // namespace kivqplayer
