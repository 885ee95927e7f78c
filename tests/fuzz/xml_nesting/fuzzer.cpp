// The nesting scan must never see less depth than TinyXML builds: it is what keeps deep
// outside text from recursing. Text the scan passes is parsed and its tree measured.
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
    std::string text(reinterpret_cast<const char *>(data), size);
    const int scanned = kivparser::ScanNestingDepth(text.data(), text.size());
    if (scanned > kivparser::kMaxNestingDepth)
        return 0;
    text.append(16, '\0');
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (TreeDepth(document) > scanned)
        __builtin_trap();
    return 0;
}
