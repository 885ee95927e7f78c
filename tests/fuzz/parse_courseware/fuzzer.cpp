// Any text read as player-dialect courseware, and the model it gives written back: never a
// crash, a leak or undefined behaviour, and no recursion deeper than the nesting limit.

#include "parser/playerparser.h"

#include "model/courseware.h"
#include "model/elementfactorymanager.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static kiv::ElementFactoryManager s_factories;
    const std::string text(reinterpret_cast<const char *>(data), size);
    kiv::Courseware courseware(&s_factories);
    if (kivparser::PlayerParser::ParseCourseware(text.c_str(), courseware, s_factories) == 0) {
        TiXmlDocument document;
        kivparser::PlayerParser::SerializeCourseware(document, courseware);
    }
    return 0;
}
