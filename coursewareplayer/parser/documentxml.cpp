/*
 * Reads and writes the parts of courseware XML that do not depend on how a page's own content is
 * parsed: header, variables, knowledge points, page list, layers, page flags, timers and stories.
 * Reading starts with OpenCourseware, which clears the model and yields the courseware element;
 * ReadCoursewareHeader should follow before the pages are read, because the courseware's width and
 * height are handed to every page reader. The page readers come in as callbacks, and flags such as
 * withPageIds, relative and numberedOnly select what differs between callers. The writing
 * functions append to an element the caller passes in, using the attribute names the reading
 * functions look up.
 */
#include "documentxml_p.h"

#include "editorparser.h"
#include "layerxml.h"
#include "resourcexml.h"
#include "utility.h"
#include "xmlbuild_p.h"
#include "xmltext_p.h"
#include "xmltime_p.h"
#include "xmlutility.h"

#include "model/courseware.h"
#include "model/knowledgepointlist.h"
#include "model/lasermanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/resource.h"
#include "model/story.h"
#include "model/timermanager.h"
#include "model/utility.h"
#include "model/variablemanager.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace kivparser {

namespace {

using X = XmlUtility;

// A size above this in "style" replaces the courseware's own.
constexpr int kMinimumSize = 200;

// Append refuses a variable whose id or name is already in the table, and its result is ignored
// here, so the first of two duplicates wins. A missing id reads as 0, so of several variables
// without an id only one can be stored.
void ReadVariables(const TiXmlElement *variables, kiv::VariableManager &table)
{
    for (const TiXmlElement *xml = variables->FirstChildElement(); xml;
         xml = xml->NextSiblingElement()) {
        kiv::Variable variable;
        variable.id = X::GetAttrInt(xml, "id", 0);
        variable.name = X::GetAttrChar(xml, "name");
        variable.persistent = X::GetAttrBoolean(xml, "persistent", true);
        // The numbers must stay in step with the order of s_types in WriteVariables, which uses
        // them as array indexes.
        const std::string type = X::GetAttrChar(xml, "type");
        // A type of no known name reads as text.
        variable.type = type == "number" ? 1 : type == "bool" ? 2 : 0;
        variable.value = X::GetAttrChar(xml, "value");
        table.Append(variable);
    }
}

void ReadKnowledgePoints(const TiXmlElement *points, kiv::KnowledgePointList &list,
                         bool withPageIds)
{
    for (const TiXmlElement *xml = points->FirstChildElement("point"); xml;
         xml = xml->NextSiblingElement()) {
        kiv::KnowledgePoint point;
        point.name = X::GetAttrChar(xml, "name");
        point.position = Utility::StringToMsecs(X::GetAttrChar(xml, "pos"));
        // Without page ids the attribute is not looked at and the point keeps its default pageId.
        if (withPageIds)
            point.pageId = X::GetAttrInt(xml, "pageId", 0);
        list.Append(point);
    }
}

// Only the first chapter is looked at. Xml is deduced as const or non-const, so the result allows
// changes to the tree exactly when the argument does. Null when a level of the path is absent.
template<typename Xml> Xml *PagesElement(Xml *courseware)
{
    Xml *chapters = courseware->FirstChildElement("chapters");
    Xml *chapter = chapters ? chapters->FirstChildElement("chapter") : nullptr;
    return chapter ? chapter->FirstChildElement("pages") : nullptr;
}

// A const tree keeps the pages' elements; a tree read once loses each as its page is read, so
// that the model grows in the memory the tree gives back instead of beside the whole tree.
template<typename Xml>
void ReadPagesOf(Xml *xml, kiv::Courseware &courseware, kiv::ElementFactoryManager &factories,
                 PageReader reader)
{
    Xml *pagesXml = PagesElement(xml);
    if (!pagesXml)
        return;
    kiv::PageManager &pages = *courseware.GetPageManager();
    // Keeps a reference to each page while toRead works with raw pointers, so that no page can be
    // destroyed before its reader has run.
    std::vector<kiv::SharedPtr<kiv::Page>> held;
    std::vector<std::pair<kiv::Page *, Xml *>> toRead;
    std::unordered_set<const kiv::Page *> remembered;
    // Two passes ask for the pages with a number of 0 or more first and the negative ones after
    // them, each group in document order. Numbers 1, -1, 2 are therefore requested as 1, 2, -1. A
    // page without the attribute counts as 0 and belongs to the first pass.
    for (const bool numbered : { true, false }) {
        for (Xml *pageXml = pagesXml->FirstChildElement(); pageXml;
             pageXml = pageXml->NextSiblingElement()) {
            const XmlAttributes attributes(pageXml);
            if ((attributes.Int("number", 0) >= 0) != numbered)
                continue;
            kiv::SharedPtr<kiv::Page> page = pages.NewPage(attributes.Int("id", 0));
            if (!page)
                continue;
            // When NewPage hands back a page that was seen before, its later element is not
            // queued, so a page is filled from one element only.
            if (remembered.insert(page.Get()).second)
                toRead.emplace_back(page.Get(), pageXml);
            held.push_back(page);
        }
    }
    // Reading starts only after NewPage has been called for all elements, so a reader that looks
    // into the page manager does not depend on the order of the pages in the document.
    for (const auto &[page, pageXml] : toRead) {
        // The reader may overwrite the page's id, for instance from the XML. The id the page had
        // in the store is put back afterwards, and the trigger list gets it as owner, so that the
        // event conditions target the page under that id.
        const int storeId = page->id;
        reader(pageXml, factories, pages, *page, courseware.width, courseware.height);
        page->id = storeId;
        page->GetTriggerList().SetOwnerId(storeId);
        // Deleting is possible here because the loop walks toRead and not the sibling links. The
        // pointer in toRead dangles from now on and must not be used again. Elements that were not
        // queued stay in the tree.
        if constexpr (!std::is_const_v<Xml>)
            pagesXml->RemoveChild(pageXml);
    }
}

// The name of the root element is not checked; only its courseware child counts. Null when either
// is absent.
template<typename Document> auto *CoursewareElementOf(Document &document)
{
    auto *root = document.FirstChildElement();
    return root ? root->FirstChildElement("courseware") : nullptr;
}

} // namespace

const TiXmlElement *CoursewareElement(const TiXmlDocument &document)
{
    return CoursewareElementOf(document);
}

// Null text returns before the courseware is touched, but text that fails to parse leaves it
// cleared. The returned element belongs to the document, which has to outlive every use of it.
TiXmlElement *OpenCourseware(const char *text, kiv::Courseware &courseware, TiXmlDocument &document)
{
    if (!text)
        return nullptr;
    courseware.Clear();
    if (!ParseXmlText(text, std::strlen(text), document))
        return nullptr;
    return CoursewareElementOf(document);
}

// Returns the courseware element, to which the caller appends the remaining sections. The version
// name comes from the argument and not from the model.
TiXmlElement *WriteCoursewareHeader(TiXmlDocument &document, const kiv::Courseware &courseware,
                                    const char *versionName)
{
    TiXmlElement *root = AppendElement(&document, "kiv");
    root->SetAttribute("editorVersion", "5.9.3");
    TiXmlElement *xml = AppendElement(root, "courseware");
    X::SetAttrBoolean(xml, "merge", courseware.merge);
    xml->SetAttribute("versionName", versionName);
    xml->SetAttribute("versionCode", 0);
    TiXmlElement *style = AppendElement(xml, "style");
    style->SetAttribute("width", courseware.width);
    style->SetAttribute("height", courseware.height);
    return xml;
}

void ReadCoursewareHeader(const TiXmlElement *xml, kiv::Courseware &courseware, bool withPageIds)
{
    courseware.versionName = X::GetAttrChar(xml, "versionName");
    courseware.versionCode = X::GetAttrInt(xml, "versionCode", 0);
    courseware.merge = X::GetAttrBoolean(xml, "merge", false);
    // Width and height are judged separately, and a missing one reads as 0. A style of 1280 by 200
    // replaces the width but keeps the height, since 200 is not above the limit.
    if (const TiXmlElement *style = xml->FirstChildElement("style")) {
        const int width = X::GetAttrInt(style, "width", 0);
        const int height = X::GetAttrInt(style, "height", 0);
        if (width > kMinimumSize)
            courseware.width = width;
        if (height > kMinimumSize)
            courseware.height = height;
    }
    kiv::LaserManager &laser = *courseware.GetLaserManager();
    // Cleared even when the document names no laser track, so nothing of an earlier one remains.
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
        ReadKnowledgePoints(points, courseware.GetKnowledgePointList(), withPageIds);
}

void ReadPages(const TiXmlElement *xml, kiv::Courseware &courseware,
               kiv::ElementFactoryManager &factories, PageReader reader)
{
    ReadPagesOf(xml, courseware, factories, reader);
}

// The non-const element is what selects deletion in ReadPagesOf. Pointers the caller holds into
// the page elements are invalid afterwards, and a second read of the same tree no longer finds the
// pages that were read.
void ReadPagesDeletingTheirXml(TiXmlElement *xml, kiv::Courseware &courseware,
                               kiv::ElementFactoryManager &factories, PageReader reader)
{
    ReadPagesOf(xml, courseware, factories, reader);
}

// The page's width and height go to the layer reader, so they must be set before this call.
void ReadPageLayers(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                    kiv::PageManager &pages, kiv::Page &page, Dialect dialect)
{
    const auto read
        = dialect == Dialect::Editor ? &EditorParser::DeserializeLayer : &player::DeserializeLayer;
    if (const TiXmlElement *slideLayers = xml->FirstChildElement("slideLayers")) {
        // The editor form accepts a first child of whatever tag, the player form looks for a
        // slideLayer.
        const TiXmlElement *first = dialect == Dialect::Editor
            ? slideLayers->FirstChildElement()
            : slideLayers->FirstChildElement("slideLayer");
        for (const TiXmlElement *layerXml = first; layerXml;
             layerXml = layerXml->NextSiblingElement()) {
            auto layer = std::make_unique<kiv::Layer>(0);
            read(layerXml, factories, pages, *layer, page.width, page.height);
            // The page owns the layer only when AppendLayer returns true. Otherwise the unique_ptr
            // keeps it and deletes it at the end of the round.
            if (page.AppendLayer(layer.get()))
                layer.release();
        }
        // A slideLayers element without children also ends here, so such a page gets no layer and
        // is not taken for an old one.
        return;
    }
    // The page element itself is the only layer of an old page.
    auto layer = std::make_unique<kiv::Layer>(page.GenNewLayerId());
    read(xml, factories, pages, *layer, page.width, page.height);
    // Set after reading, because the reader works on the page element and these values have to win
    // over whatever it took from there.
    layer->index = 0;
    layer->penetrable = false;
    layer->baseLayer = true;
    layer->visible = true;
    layer->sceneVisible = true;
    if (page.AppendLayer(layer.get()))
        layer.release();
}

// The defaults decide what a document without the attribute means, so changing one changes how
// existing documents behave. Restrictions and extras such as prohibitSkipPage default to off, the
// ordinary controls to on.
void ReadPageFlags(const XmlAttributes &xml, kiv::Page &page)
{
    page.pipEnabled = xml.Boolean("pipEnabled", true);
    page.recordLeavingStateEnabled = xml.Boolean("recordLeavingStateEnabled", false);
    page.pageBackwardEnabled = xml.Boolean("pageBackwardEnabled", true);
    page.pageForwardEnabled = xml.Boolean("pageForwardEnabled", true);
    page.seekEnabled = xml.Boolean("seekEnabled", true);
    page.playPauseEnabled = xml.Boolean("playPauseEnabled", true);
    page.hidePlayControls = xml.Boolean("hidePlayControls", false);
    page.prohibitSkipPage = xml.Boolean("prohibitSkipPage", false);
}

void WritePageFlags(const kiv::Page &page, TiXmlElement *xml)
{
    X::SetAttrBoolean(xml, "pipEnabled", page.pipEnabled);
    X::SetAttrBoolean(xml, "recordLeavingStateEnabled", page.recordLeavingStateEnabled);
    X::SetAttrBoolean(xml, "pageBackwardEnabled", page.pageBackwardEnabled);
    X::SetAttrBoolean(xml, "pageForwardEnabled", page.pageForwardEnabled);
    X::SetAttrBoolean(xml, "seekEnabled", page.seekEnabled);
    X::SetAttrBoolean(xml, "playPauseEnabled", page.playPauseEnabled);
    X::SetAttrBoolean(xml, "hidePlayControls", page.hidePlayControls);
    X::SetAttrBoolean(xml, "prohibitSkipPage", page.prohibitSkipPage);
}

// The times are copied into each reference, so the pages must have their final times before this
// call; a later change to a page does not reach the story.
void AppendStorePages(kiv::Story &story, const kiv::PageManager &pages, bool numberedOnly)
{
    for (int i = 0; i < pages.GetCount(); ++i) {
        kiv::PageRef reference;
        reference.page = pages.GetAt(i);
        if (numberedOnly && reference.page->number < 0)
            continue;
        reference.startTime = reference.page->startTime;
        reference.endTime = reference.page->endTime;
        story.Append(reference);
    }
}

void AppendEntrySlice(kiv::Story &story, const kiv::Resource &record, const std::string &id,
                      const PrimarySpan &span, bool withRes)
{
    kiv::MediaResource slice;
    slice.type = record.extension == "mp3" ? 1 : 2;
    if (withRes)
        slice.res = id;
    slice.genRes = id;
    slice.name = record.name;
    slice.startTime = span.mediaStart;
    // The slice is as long as the span, counted from mediaStart. With mediaStart 5000 and a span
    // from 20000 to 32000 it ends at 5000 + 12000 = 17000. The Utility functions clamp to the
    // 64-bit range instead of overflowing.
    slice.endTime = kiv::Utility::AddTimes(span.mediaStart,
                                           kiv::Utility::SubtractTimes(span.end, span.start));
    slice.maxEndTime = slice.endTime;
    story.GetPrimaryMedia().Append(slice);
}

// Entries keep document order and may repeat an id; those without an id are left out. They point
// into the tree, so they are usable only while those elements exist.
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

// Replaces the page's timers. Pass relative as true when the document's start times already are
// relative to the page.
void ReadTimers(const TiXmlElement *timers, kiv::Page &page, bool relative)
{
    page.GetTimers().Clear();
    for (const TiXmlElement *xml = timers->FirstChildElement(); xml;
         xml = xml->NextSiblingElement()) {
        const XmlAttributes attributes(xml);
        kiv::Timer timer;
        timer.mediaIndex = attributes.Int("mediaIndex", 0);
        timer.start = GetAttrTime(attributes, "start");
        timer.duration = attributes.Int("duration", 0);
        timer.autoPlaying = attributes.Int("autoPlaying", 0) != 0;
        page.GetTimers().Append(timer);
    }
    // Done once after the loop, so that the adjustment covers all the timers just read.
    if (!relative)
        page.AdjustTimerToRelativeTime();
}

void WriteVariables(const kiv::VariableManager &table, TiXmlElement *courseware)
{
    TiXmlElement *variables = AppendElement(courseware, "variables");
    for (int i = 0; i < table.GetCount(); ++i) {
        const kiv::Variable &variable = *table.GetAt(i);
        TiXmlElement *xml = AppendElement(variables, "variable");
        xml->SetAttribute("id", variable.id);
        xml->SetAttribute("name", variable.name);
        X::SetAttrBoolean(xml, "persistent", variable.persistent);
        // Guards the array index below. A variable of another type is written without type and
        // value, and ReadVariables then takes it for text.
        if (variable.type < 0 || variable.type > 2)
            continue;
        static const char *const s_types[] = { "text", "number", "bool" };
        xml->SetAttribute("type", s_types[variable.type]);
        // Numbers and booleans need a value the player can read.
        const bool needsValue = variable.type != 0 && variable.value.empty();
        xml->SetAttribute("value", needsValue ? std::string("0") : variable.value);
    }
}

void WriteKnowledgePoints(const kiv::KnowledgePointList &list, TiXmlElement *courseware,
                          bool withPageIds)
{
    // An empty list writes no element at all, unlike variables and timers, whose container is
    // always written.
    if (list.GetPoints().empty())
        return;
    TiXmlElement *points = AppendElement(courseware, "knowledgePoints");
    for (const kiv::KnowledgePoint &point : list.GetPoints()) {
        TiXmlElement *xml = AppendElement(points, "point");
        xml->SetAttribute("name", point.name);
        xml->SetAttribute("pos", Utility::MsecsToString(point.position));
        if (withPageIds)
            xml->SetAttribute("pageId", point.pageId);
    }
}

// Start times are written as the model holds them; the adjustment made by ReadTimers is not undone
// here.
TiXmlElement *WriteTimers(const kiv::TimerManager &timers, TiXmlElement *page)
{
    TiXmlElement *timersXml = AppendElement(page, "timers");
    for (int i = 0; i < timers.GetCount(); ++i) {
        const kiv::Timer &timer = *timers.GetAt(i);
        TiXmlElement *timerXml = AppendElement(timersXml, "timer");
        timerXml->SetAttribute("mediaIndex", timer.mediaIndex);
        timerXml->SetAttribute("start", Utility::MsecsToString(timer.start));
        timerXml->SetAttribute("duration", timer.duration);
        timerXml->SetAttribute("autoPlaying", timer.autoPlaying ? 1 : 0);
    }
    return timersXml;
}

TiXmlElement *WriteStory(const kiv::Story &story, TiXmlElement *stories)
{
    TiXmlElement *xml = AppendElement(stories, "story");
    xml->SetAttribute("id", story.id);
    if (story.isStart)
        xml->SetAttribute("isStart", "true");
    const kiv::MediaResourceManager &media = story.GetPrimaryMedia();
    if (!media.IsEmpty()) {
        // Slices without a genRes leave no gap in the list: "a", "" and "b" give "a,b". If none
        // has one, the attribute is still written, but empty.
        std::string ids;
        for (int i = 0; i < media.GetCount(); ++i) {
            const std::string &genRes = media.GetAt(i)->genRes;
            if (genRes.empty())
                continue;
            if (!ids.empty())
                ids += ',';
            ids += genRes;
        }
        xml->SetAttribute("res", ids);
    }
    for (int i = 0; i < story.GetPageCount(); ++i) {
        const kiv::PageRef reference = story.GetPageAt(i);
        TiXmlElement *page = AppendElement(xml, "page");
        // A reference without a page is written as 0. The number below is the position within this
        // story, starting at 1, and not the page's own number.
        page->SetAttribute("ref", reference.page ? reference.page->id : 0);
        page->SetAttribute("startTime", Utility::MsecsToString(reference.startTime));
        page->SetAttribute("endTime", Utility::MsecsToString(reference.endTime));
        page->SetAttribute("number", i + 1);
    }
    return xml;
}

} // namespace kivparser
