// Any text read as editor-dialect courseware, and the model it gives written back.

#include "parser/editorparser.h"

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
    if (kivparser::EditorParser::ParseCourseware(text.c_str(), courseware, s_factories) == 0) {
        TiXmlDocument document;
        kivparser::EditorParser::SerializeCourseware(document, courseware);
    }
    return 0;
}
