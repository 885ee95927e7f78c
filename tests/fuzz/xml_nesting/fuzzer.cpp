// The nesting scan must never see less depth than TinyXML builds: it is what keeps deep
// outside text from recursing. The text is parsed as the readers parse it, and whatever tree
// TinyXML built, also from text it then reports as damaged, is measured.
#include "parser/xmltext_p.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

int TreeDepth(const TiXmlNode &root)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode *, int>> pending { { &root, 0 } };
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlElement *child = node->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            pending.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *text = reinterpret_cast<const char *>(data);
    const int scanned = kivparser::ScanNestingDepth(text, size);
    TiXmlDocument document;
    kivparser::ParseXmlText(text, size, document);
    if (TreeDepth(document) > std::min(scanned, kivparser::kMaxNestingDepth))
        __builtin_trap();
    return 0;
}
