#pragma once

#include <cstdint>

class TiXmlElement;

namespace kiv {
class MediaResourceManager;
class Story;
} // namespace kiv

namespace kivparser {

// Replaces the list by the slices of a "mediaResources" element that end after they start.
void DeserializeMediaResources(const TiXmlElement *element, kiv::MediaResourceManager &slices);

// One "mediaResource" per slice, the editor dialect's list.
void SerializeMediaResources(const kiv::MediaResourceManager &slices, TiXmlElement *element);

namespace player {

// One "res" per slice whose generated resource the courseware's primary table holds, placed on
// the story's joined time line, with the story's controller spans over it.
void SerializePrimaryMedia(const kiv::Story &story, TiXmlElement *primary);
void SerializeController(TiXmlElement *element, std::int64_t start, std::int64_t end, bool visible,
                         bool fullScreen);
void DeserializeController(const TiXmlElement *controller, std::int64_t &start, std::int64_t &end,
                           bool &visible, bool &fullScreen);

} // namespace player
} // namespace kivparser
