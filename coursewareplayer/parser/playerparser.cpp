#include "playerparser.h"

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
#include "model/utility.h"

#include <tinyxml.h>

#include <cstring>
#include <unordered_set>
#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

// A size above this in "style" replaces the courseware's own.
constexpr int kMinimumSize = 200;

// The "courseware" element under the document's first element, or null.
const TiXmlElement *CoursewareElement(const TiXmlDocument &document)
{
    const TiXmlElement *root = document.FirstChildElement();
    return root ? root->FirstChildElement("courseware") : nullptr;
}

void ReadVariables(const TiXmlElement *variables, kiv::VariableManager &table)
{
    for (const TiXmlElement *xml = variables->FirstChildElement(); xml;
         xml = xml->NextSiblingElement()) {
        kiv::Variable variable;
        variable.id = X::GetAttrInt(xml, "id", 0);
        variable.name = X::GetAttrChar(xml, "name");
        variable.persistent = X::GetAttrBoolean(xml, "persistent", true);
        const std::string type = X::GetAttrChar(xml, "type");
        // A type of no known name reads as text.
        variable.type = type == "number" ? 1 : type == "bool" ? 2 : 0;
        variable.value = X::GetAttrChar(xml, "value");
        table.Append(variable);
    }
}

void ReadKnowledgePoints(const TiXmlElement *points, kiv::KnowledgePointList &list)
{
    for (const TiXmlElement *xml = points->FirstChildElement("point"); xml;
         xml = xml->NextSiblingElement()) {
        kiv::KnowledgePoint point;
        point.name = X::GetAttrChar(xml, "name");
        point.position = Utility::StringToMsecs(X::GetAttrChar(xml, "pos"));
        list.Append(point);
    }
}

const TiXmlElement *PagesElement(const TiXmlElement *courseware)
{
    const TiXmlElement *chapters = courseware->FirstChildElement("chapters");
    const TiXmlElement *chapter = chapters ? chapters->FirstChildElement("chapter") : nullptr;
    return chapter ? chapter->FirstChildElement("pages") : nullptr;
}

// Pages numbered 0 or more come first in the store, the others after them; a repeated id
// names the page that an earlier element made, which alone is read.
void ReadPages(const TiXmlElement *pagesXml, kiv::Courseware &courseware,
               kiv::ElementFactoryManager &factories)
{
    kiv::PageManager &pages = *courseware.GetPageManager();
    std::vector<kiv::SharedPtr<kiv::Page>> held;
    std::vector<std::pair<kiv::Page *, const TiXmlElement *>> toRead;
    std::unordered_set<const kiv::Page *> remembered;
    for (const bool numbered : { true, false }) {
        for (const TiXmlElement *xml = pagesXml->FirstChildElement(); xml;
             xml = xml->NextSiblingElement()) {
            if ((X::GetAttrInt(xml, "number", 0) >= 0) != numbered)
                continue;
            kiv::SharedPtr<kiv::Page> page = pages.NewPage(X::GetAttrInt(xml, "id", 0));
            if (!page)
                continue;
            if (remembered.insert(page.Get()).second)
                toRead.emplace_back(page.Get(), xml);
            held.push_back(page);
        }
    }
    for (const auto &[page, xml] : toRead) {
        const int storeId = page->id;
        player::DeserializePage(xml, factories, pages, *page, courseware.width,
                                courseware.height);
        page->id = storeId;
        page->GetTriggerList().SetOwnerId(storeId);
    }
    if (kiv::Page *first = pages.GetPageAt(0))
        first->startTime = 0;
}

std::vector<PrimaryMediaEntry> PrimaryEntries(const TiXmlElement *courseware)
{
    std::vector<PrimaryMediaEntry> entries;
    const TiXmlElement *primary = courseware->FirstChildElement("primary");
    if (!primary)
        return entries;
    for (const TiXmlElement *res = primary->FirstChildElement("res"); res;
         res = res->NextSiblingElement("res")) {
        const std::string id = X::GetAttrChar(res, "id");
        if (!id.empty())
            entries.emplace_back(id, res);
    }
    return entries;
}

void MakeDefaultStory(kiv::Courseware &courseware, const std::vector<PrimaryMediaEntry> &entries)
{
    kiv::Story &story = *courseware.AppendStory(0);
    story.isStart = true;
    kiv::PageManager &pages = *courseware.GetPageManager();
    for (int i = 0; i < pages.GetCount(); ++i) {
        kiv::PageRef reference;
        reference.page = pages.GetAt(i);
        if (reference.page->number < 0)
            continue;
        reference.startTime = reference.page->startTime;
        reference.endTime = reference.page->endTime;
        story.Append(reference);
    }
    for (const PrimaryMediaEntry &entry : entries) {
        kiv::Resource &record = *courseware.GetPrimaryResourceManager().Append(entry.first);
        ReadPrimaryResource(entry.second, record);
        const PrimarySpan span = ReadPrimarySpan(entry.second, story);
        // With several media, one without its place on the time line has no slice.
        if (entries.size() > 1 && (span.start == -1 || span.end == -1))
            continue;
        kiv::MediaResource slice;
        slice.type = record.extension == "mp3" ? 1 : 2;
        slice.genRes = entry.first;
        slice.name = record.name;
        slice.startTime = span.mediaStart;
        slice.endTime = kiv::Utility::AddTimes(
            span.mediaStart, kiv::Utility::SubtractTimes(span.end, span.start));
        slice.maxEndTime = slice.endTime;
        story.GetPrimaryMedia().Append(slice);
    }
}

void ReadStories(const TiXmlElement *courseware, kiv::Courseware &model)
{
    const std::vector<PrimaryMediaEntry> entries = PrimaryEntries(courseware);
    if (const TiXmlElement *stories = courseware->FirstChildElement("stories")) {
        for (const TiXmlElement *xml = stories->FirstChildElement(); xml;
             xml = xml->NextSiblingElement())
            player::DeserializeStory(xml, *model.AppendStory(0), *model.GetPageManager(),
                                     entries);
    }
    if (model.GetStoryCount() == 0)
        MakeDefaultStory(model, entries);
    else if (!model.HasStartStory())
        model.GetStoryAt(0)->isStart = true;
}

} // namespace

int PlayerParser::ParseCourseware(const char *text, kiv::Courseware &courseware,
                                  kiv::ElementFactoryManager &factories)
{
    if (!text)
        return -1;
    courseware.Clear();
    TiXmlDocument document;
    if (!ParseXmlText(text, std::strlen(text), document))
        return -1;
    const TiXmlElement *xml = CoursewareElement(document);
    if (!xml)
        return -1;
    courseware.versionName = X::GetAttrChar(xml, "versionName");
    courseware.versionCode = X::GetAttrInt(xml, "versionCode", 0);
    courseware.merge = X::GetAttrBoolean(xml, "merge", false);
    if (const TiXmlElement *style = xml->FirstChildElement("style")) {
        const int width = X::GetAttrInt(style, "width", 0);
        const int height = X::GetAttrInt(style, "height", 0);
        if (width > kMinimumSize)
            courseware.width = width;
        if (height > kMinimumSize)
            courseware.height = height;
    }
    kiv::LaserManager &laser = *courseware.GetLaserManager();
    laser.Clear();
    if (const TiXmlElement *addition = xml->FirstChildElement("addition")) {
        if (const TiXmlElement *track = addition->FirstChildElement("laser"))
            laser.SetResId(X::GetAttrChar(track, "res"));
    }
    if (const TiXmlElement *resources = xml->FirstChildElement("resources"))
        DeserializeResources(resources, courseware.GetResourceManager());
    if (const TiXmlElement *variables = xml->FirstChildElement("variables"))
        ReadVariables(variables, courseware.GetVariableManager());
    if (const TiXmlElement *points = xml->FirstChildElement("knowledgePoints"))
        ReadKnowledgePoints(points, courseware.GetKnowledgePointList());

    kiv::PageManager &pages = *courseware.GetPageManager();
    pages.SetAutoRelease(false);
    if (const TiXmlElement *pagesXml = PagesElement(xml))
        ReadPages(pagesXml, courseware, factories);
    ReadStories(xml, courseware);
    // Indexed while every page is still certain to be in the store.
    laser.ResetLaserTime(&pages);
    pages.SetAutoRelease(true);
    return 0;
}

int PlayerParser::ParseResources(const std::string &text, kiv::ResourceManager &table,
                                 std::string &laserResId)
{
    table.Clear();
    TiXmlDocument document;
    if (!ParseXmlText(text.data(), text.size(), document))
        return -1;
    const TiXmlElement *xml = CoursewareElement(document);
    if (!xml)
        return -1;
    if (const TiXmlElement *addition = xml->FirstChildElement("addition")) {
        if (const TiXmlElement *track = addition->FirstChildElement("laser"))
            laserResId = X::GetAttrChar(track, "res");
    }
    if (const TiXmlElement *resources = xml->FirstChildElement("resources"))
        DeserializeResources(resources, table);
    return 0;
}

} // namespace kivparser
