#pragma once

#include <cstdint>

namespace kiv {

// A stretch of a story's time line and how the primary video shows during it.
struct ControllerNode
{
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool visible = false;
    bool fullScreen = false;
};

} // namespace kiv
