#pragma once

#include "kivplayer_sdk_export.h"

#include <string>

class TiXmlDocument;

namespace kiv {
class Courseware;
class ElementFactoryManager;
class ResourceManager;
} // namespace kiv

namespace kivparser {

// Courseware XML in the player dialect ("1.6"), the form the player loads. Works in memory on
// the calling thread; the text is outside input and is parsed defensively.
class KIVPLAYER_SDK_EXPORT PlayerParser
{
public:
    // Empties the courseware and fills it from the text; elements come from the registry.
    // 0, or -1 for a null text (the courseware is left as it was) and for a text without a
    // "courseware" element under its first element, one that does not parse or one nested
    // deeper than 256 elements (the courseware is left empty).
    static int ParseCourseware(const char *text, kiv::Courseware &courseware,
                               kiv::ElementFactoryManager &factories);
    // Empties the table and fills it from the text's resource list alone; the laser track's
    // resource id goes into laserResId when the text names one. 0, or -1 as above.
    static int ParseResources(const std::string &text, kiv::ResourceManager &table,
                              std::string &laserResId);
    // Appends the courseware as a "kiv" element. Renumbers the layers of every page from 1 in
    // writing order and gives summary groups the ids 1 and 2; changes nothing else.
    static void SerializeCourseware(TiXmlDocument &document, kiv::Courseware &courseware);
};

} // namespace kivparser
