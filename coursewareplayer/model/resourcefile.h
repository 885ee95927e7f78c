#pragma once

#include <cstdint>
#include <string>

namespace kiv {

// One entry of a resource folder; it stands for the resource res.
struct ResourceFile
{
    // 0 is a plain file entry, whose res counts as a use of the resource.
    std::int32_t type = 0;
    std::string res;
    std::string name;
    std::string content;
    std::string snapshot;
    // Free text that mentions further resources the entry uses.
    std::string relatedResources;
    std::string tags;
};

} // namespace kiv
