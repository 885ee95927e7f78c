#pragma once

#include <cstdint>
#include <string>

namespace kiv {

// A named mark on the courseware's time line.
struct KnowledgePoint
{
    // 0 when not given.
    std::int32_t pageId = 0;
    std::string name;
    std::int64_t position = 0;
};

} // namespace kiv
