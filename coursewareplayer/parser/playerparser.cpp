#include "playerparser.h"
#include "playerparser_p.h"

#include "documentxml_p.h"
#include "pagexml.h"
#include "primarymedia_p.h"
#include "resourcexml.h"
#include "utility.h"
#include "xmltext_p.h"
#include "xmlutility.h"

#include "model/courseware.h"
#include "model/lasermanager.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/story.h"

#include <tinyxml.h>

#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

// Expects the pages to be in the store, and appends them before the entries are handled because
// ReadPrimarySpan is given the story. A lone medium gets a slice even if its span is -1, whereas
// with two media the one lacking a start or an end is left out.
void MakeDefaultStory(kiv::Courseware &courseware, const std::vector<PrimaryMediaEntry> &entries)
{
    kiv::Story &story = *courseware.AppendStory(0);
    story.isStart = true;
    AppendStorePages(story, *courseware.GetPageManager(), true);
    for (const PrimaryMediaEntry &entry : entries) {
        const kiv::Resource &record = *courseware.GetPrimaryResourceManager().Append(entry.first);
        const PrimarySpan span = ReadPrimarySpan(entry.second, story);
        // With several media, one without its place on the time line has no slice.
        if (entries.size() > 1 && (span.start == -1 || span.end == -1))
            continue;
        AppendEntrySlice(story, record, entry.first, span, false);
    }
}

void ReadStories(const TiXmlElement *courseware, kiv::Courseware &model)
{
    const std::vector<PrimaryMediaEntry> entries = PrimaryEntries(courseware);
    // In the table whoever the stories are: a listed story's slices name these media too.
    for (const PrimaryMediaEntry &entry : entries)
        ReadPrimaryResource(entry.second, *model.GetPrimaryResourceManager().Append(entry.first));
    if (const TiXmlElement *stories = courseware->FirstChildElement("stories")) {
        // Children of stories are read whatever their tag, each into a newly appended story.
        for (const TiXmlElement *xml = stories->FirstChildElement(); xml;
             xml = xml->NextSiblingElement())
            player::DeserializeStory(xml, *model.AppendStory(0), *model.GetPageManager(), entries);
    }
    // Leaves the model with a start story in each case: the default story is marked when made, and
    // a list without a marked story gets its first one marked.
    if (model.GetStoryCount() == 0)
        MakeDefaultStory(model, entries);
    else if (!model.HasStartStory())
        model.GetStoryAt(0)->isStart = true;
}

// The reader of the pages decides whether their elements outlive the reading.
template<typename Xml>
void Build(Xml *xml, kiv::Courseware &courseware, kiv::ElementFactoryManager &factories,
           void (*readPages)(Xml *, kiv::Courseware &, kiv::ElementFactoryManager &, PageReader))
{
    ReadCoursewareHeader(xml, courseware, false);
    kiv::PageManager &pages = *courseware.GetPageManager();
    pages.SetAutoRelease(false);
    readPages(xml, courseware, factories, &player::DeserializePage);
    if (kiv::Page *first = pages.GetPageAt(0))
        first->startTime = 0;
    ReadStories(xml, courseware);
    // Indexed while every page is still certain to be in the store.
    courseware.GetLaserManager()->ResetLaserTime(&pages);
    pages.SetAutoRelease(true);
}

} // namespace

void BuildPlayerCourseware(const TiXmlElement *xml, kiv::Courseware &courseware,
                           kiv::ElementFactoryManager &factories)
{
    Build(xml, courseware, factories, &ReadPages);
}

// The table is emptied in each call, but laserResId is assigned only when addition has a laser
// child. Otherwise the caller's value stays, so it should be set to something known beforehand.
void ReadPlayerResources(const TiXmlElement *xml, kiv::ResourceManager &table,
                         std::string &laserResId)
{
    table.Clear();
    if (const TiXmlElement *addition = xml->FirstChildElement("addition")) {
        if (const TiXmlElement *track = addition->FirstChildElement("laser"))
            laserResId = X::GetAttrChar(track, "res");
    }
    if (const TiXmlElement *resources = xml->FirstChildElement("resources"))
        DeserializeResources(resources, table);
}

int PlayerParser::ParseCourseware(const char *text, kiv::Courseware &courseware,
                                  kiv::ElementFactoryManager &factories)
{
    TiXmlDocument document;
    TiXmlElement *xml = OpenCourseware(text, courseware, document);
    if (!xml)
        return -1;
    // This tree is read once.
    Build(xml, courseware, factories, &ReadPagesDeletingTheirXml);
    return 0;
}

int PlayerParser::ParseResources(const std::string &text, kiv::ResourceManager &table,
                                 std::string &laserResId)
{
    // Cleared before parsing, so a failure returns -1 with an empty table rather than the former
    // content. In that case laserResId is not touched.
    table.Clear();
    TiXmlDocument document;
    if (!ParseXmlText(text.data(), text.size(), document))
        return -1;
    const TiXmlElement *xml = CoursewareElement(document);
    if (!xml)
        return -1;
    ReadPlayerResources(xml, table, laserResId);
    return 0;
}

} // namespace kivparser
