#pragma once

#include <cstdint>
#include <string>

namespace kiv {

// Where a file of the courseware comes from and what it is. The model gives the type no
// meaning; the extension has no dot.
struct Resource
{
    std::string id;
    std::string type;
    std::string extension;
    std::string name;
    std::string url;
    std::int32_t size = 0;
    std::string tag;
    std::int32_t location = 0;
};

} // namespace kiv
