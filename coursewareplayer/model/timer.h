#pragma once

#include <cstdint>

namespace kiv {

// A point on a page's time line where playback stops; an auto-playing timer resumes it after
// the duration.
struct Timer
{
    // The primary media slice of the page the timer belongs to.
    std::int32_t mediaIndex = 0;
    std::int64_t start = 0;
    // Milliseconds.
    std::int32_t duration = 0;
    bool autoPlaying = false;
};

} // namespace kiv
