// The nesting scan must never see less depth than TinyXML builds, nor let an element with
// more attributes through than the bound: it is what keeps deep outside text from recursing
// and many attributes from taking quadratic time. The text is parsed as the readers parse it,
// and whatever tree TinyXML built, also from text it then reports as damaged, is measured.
#include "parser/xmltext_p.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TreeSize
{
    int depth = 0;
    int attributes = 0; // of the element that has the most
};

int AttributeCount(const TiXmlElement &element)
{
    int count = 0;
    for (const TiXmlAttribute *a = element.FirstAttribute(); a; a = a->Next())
        ++count;
    return count;
}

TreeSize Measure(const TiXmlNode &root)
{
    TreeSize size;
    std::vector<std::pair<const TiXmlNode *, int>> pending { { &root, 0 } };
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlElement *child = node->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            size.depth = std::max(size.depth, depth + 1);
            size.attributes = std::max(size.attributes, AttributeCount(*child));
            pending.emplace_back(child, depth + 1);
        }
    }
    return size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *text = reinterpret_cast<const char *>(data);
    const int scanned = kivparser::ScanNestingDepth(text, size);
    TiXmlDocument document;
    kivparser::ParseXmlText(text, size, document);
    const TreeSize built = Measure(document);
    if (built.depth > std::min(scanned, kivparser::kMaxNestingDepth)
        || built.attributes > kivparser::kMaxAttributes)
        __builtin_trap();
    return 0;
}
