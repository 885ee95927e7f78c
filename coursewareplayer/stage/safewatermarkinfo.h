#pragma once

namespace kivqplayer {

// Which kinds of the safe watermark the host asks for over the stage.
struct SafeWatermarkInfo
{
    bool breathing = false;
    bool twill = false;
    bool marquee = false;
};

} // namespace kivqplayer
