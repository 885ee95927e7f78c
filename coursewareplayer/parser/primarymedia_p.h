#pragma once

#include <cstdint>

class TiXmlElement;

namespace kiv {
struct Resource;
class Story;
} // namespace kiv

namespace kivparser {

// Where one "res" of "primary" lies on the story's time line and where playing starts inside
// the medium. Absent times are -1 (0 for the medium start); present negative ones read as 0.
struct PrimarySpan
{
    std::int64_t start = -1;
    std::int64_t end = -1;
    std::int64_t mediaStart = 0;
};

// The medium's extension (lower case), url, tag and size; its type becomes "media".
void ReadPrimaryResource(const TiXmlElement *entry, kiv::Resource &record);
// Also adds the entry's controller spans to the story.
PrimarySpan ReadPrimarySpan(const TiXmlElement *entry, kiv::Story &story);

} // namespace kivparser
