#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

// One slice of the primary media: a medium played from startTime to endTime inside it.
struct MediaResource
{
    // 1 audio, 2 video, 3 placeholder, 0 not set.
    std::int32_t type = 0;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    // The media length: the largest end the medium allows.
    std::int64_t maxEndTime = 0;
    // The resource in the courseware's primary resource table.
    std::string res;
    // The resource generated for the slice.
    std::string genRes;
    std::string name;
    // Set by the player at run time: the playlist address, the course id and raw bytes.
    std::string content;
    std::string contentTag;
    std::vector<char> contentData;
};

} // namespace kiv
