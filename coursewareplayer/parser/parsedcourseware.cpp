/*
 * Keeps one parsed XML document so that the resource list and the model can be read from it in
 * separate calls. Parse must succeed before either reading, and both are const, so they can be
 * repeated.
 */
#include "parsedcourseware.h"

#include "documentxml_p.h"
#include "playerparser_p.h"
#include "xmltext_p.h"

#include "model/courseware.h"
#include "model/resourcemanager.h"

#include <tinyxml.h>

namespace kivparser {

ParsedCourseware::ParsedCourseware() = default;
// Defined here because destroying the unique_ptr needs the full TiXmlDocument type, which the
// header just declares.
ParsedCourseware::~ParsedCourseware() = default;

bool ParsedCourseware::Parse(std::string text)
{
    auto document = std::make_unique<TiXmlDocument>();
    // The former parse is dropped before the new text is tried, so after a failure IsParsed
    // returns false.
    m_document.reset();
    if (!ParseXmlText(text, *document) || !CoursewareElement(*document))
        return false;
    m_document = std::move(document);
    return true;
}

bool ParsedCourseware::IsParsed() const
{
    return bool(m_document);
}

void ParsedCourseware::Clear()
{
    m_document.reset();
}

int ParsedCourseware::ReadResources(kiv::ResourceManager &table, std::string &laserResId) const
{
    table.Clear();
    if (!m_document)
        return -1;
    ReadPlayerResources(CoursewareElement(*m_document), table, laserResId);
    return 0;
}

int ParsedCourseware::Build(kiv::Courseware &courseware,
                            kiv::ElementFactoryManager &factories) const
{
    courseware.Clear();
    if (!m_document)
        return -1;
    BuildPlayerCourseware(CoursewareElement(*m_document), courseware, factories);
    return 0;
}

} // namespace kivparser
