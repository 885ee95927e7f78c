#pragma once

#include <memory>
#include <string>

class TiXmlDocument;

namespace kiv {
class Courseware;
class ElementFactoryManager;
class ResourceManager;
} // namespace kiv

namespace kivparser {

// Player-dialect courseware XML parsed once: its resource list read first (what must be on
// disk before the model is built), then the model built from the same parse rather than from a
// second one. Each reading is that of PlayerParser's of the same name. Not copyable; one thread.
class ParsedCourseware
{
public:
    ParsedCourseware();
    ParsedCourseware(const ParsedCourseware &) = delete;
    ParsedCourseware &operator=(const ParsedCourseware &) = delete;
    ~ParsedCourseware();

    // False for text that does not parse, is nested too deeply or has no "courseware" element.
    // The text is parsed in its own buffer, without a copy when moved in with room to spare.
    bool Parse(std::string text);
    bool IsParsed() const;
    // Forgets the parse.
    void Clear();

    // Empties the table and fills it from the resource list; -1 when nothing was parsed.
    int ReadResources(kiv::ResourceManager &table, std::string &laserResId) const;
    // Empties the courseware and fills it; -1 (the courseware left empty) when nothing was
    // parsed.
    int Build(kiv::Courseware &courseware, kiv::ElementFactoryManager &factories) const;

private:
    std::unique_ptr<TiXmlDocument> m_document;
};

} // namespace kivparser
