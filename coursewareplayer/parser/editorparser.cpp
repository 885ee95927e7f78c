/*
 * Reads and writes whole coursewares, pages, layers and single elements in the editor's XML form,
 * leaving shared document parts to the helpers in documentxml_p.h. Parsing fills resources and
 * pages first and the stories afterwards, because stories refer to pages that must already be in
 * the page store. Writing goes the other way: the stories decide which pages are written and how
 * they are numbered, and pages that other pages refer to follow behind. The page reader and writer
 * serve both these paths and outside callers, so the document-wide page number is added by the
 * courseware writer alone.
 */
#include "editorparser.h"

#include "decimal_p.h"
#include "documentxml_p.h"
#include "elementxml.h"
#include "layerxml_p.h"
#include "mediaxml.h"
#include "pagexml.h"
#include "primarymedia_p.h"
#include "resourcexml.h"
#include "themecolors_p.h"
#include "triggerxml.h"
#include "utility.h"
#include "xmlbuild_p.h"
#include "xmltext_p.h"
#include "xmltime_p.h"
#include "xmlutility.h"

#include "model/courseware.h"
#include "model/element.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/propertylayout.h"
#include "model/resource.h"
#include "model/story.h"
#include "model/trigger.h"
#include "model/utility.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace kivparser {

namespace {

using X = XmlUtility;

// Without stories every page of the store plays, in store order, with every primary medium.
void MakeStartStory(kiv::Courseware &courseware, const std::vector<PrimaryMediaEntry> &entries)
{
    kiv::Story &story = *courseware.AppendStory(0);
    story.isStart = true;
    // Passing false also brings in pages numbered -1, the number WritePages gives to pages reached
    // only by reference. The pages go in before the media because ReadPrimarySpan below is handed
    // the story.
    AppendStorePages(story, *courseware.GetPageManager(), false);
    for (const PrimaryMediaEntry &entry : entries) {
        kiv::Resource &record = *courseware.GetPrimaryResourceManager().Append(entry.first);
        ReadPrimaryResource(entry.second, record);
        AppendEntrySlice(story, record, entry.first, ReadPrimarySpan(entry.second, story), true);
    }
}

void ReadStories(const TiXmlElement *xml, kiv::Courseware &courseware)
{
    // The entries come from the "primary" element and are used twice: to fill the primary resource
    // records here, and then to give each story, or the start story made below, its media.
    const std::vector<PrimaryMediaEntry> entries = PrimaryEntries(xml);
    for (const PrimaryMediaEntry &entry : entries)
        ReadPrimaryResource(entry.second,
                            *courseware.GetPrimaryResourceManager().Append(entry.first));
    kiv::PageManager &pages = *courseware.GetPageManager();
    if (const TiXmlElement *stories = xml->FirstChildElement("stories")) {
        // Every child element counts as a story, whatever its tag is.
        for (const TiXmlElement *storyXml = stories->FirstChildElement(); storyXml;
             storyXml = storyXml->NextSiblingElement()) {
            kiv::Story &story = *courseware.AppendStory(0);
            // The story body is read by the player's reader; title and sign are the editor's
            // additions, so they are set after it.
            player::DeserializeStory(storyXml, story, pages, entries);
            story.title = X::GetAttrChar(storyXml, "title");
            story.sign = X::GetAttrChar(storyXml, "sign");
        }
    } else if (kiv::Page *first = pages.GetPageAt(0)) {
        // This must come before MakeStartStory, whose page references take over the pages' own
        // times: a first page stored with a start of 3000 enters the made story at 0. A "stories"
        // element that is present but empty skips this step.
        first->startTime = 0;
    }
    // After this the courseware has at least one story and one marked as start. An empty list gets
    // a story made from the whole store; a list without a mark has its first story marked.
    if (courseware.GetStoryCount() == 0)
        MakeStartStory(courseware, entries);
    else if (!courseware.HasStartStory())
        courseware.GetStoryAt(0)->isStart = true;
}

void WritePageNumbered(kiv::Page &page, TiXmlElement *pagesXml, int number)
{
    TiXmlElement *xml = AppendElement(pagesXml, "normalPage");
    EditorParser::SerializePage(page, xml);
    // SerializePage writes no number, and the reader takes a missing one as -1, so a page played
    // by a story needs it added here.
    xml->SetAttribute("number", number);
}

// Writes one element per page reference of the stories, then one per page id collected from them.
// A page of the store that no story holds and no collected id names is not written. For stories
// with pages A, B and then A again, the numbers are 1, 2 and 3, so A appears twice under the same
// id.
void WritePages(kiv::Courseware &courseware, TiXmlElement *pagesXml)
{
    std::set<int> shown;
    int number = 0;
    for (int s = 0; s < courseware.GetStoryCount(); ++s) {
        const kiv::Story &story = *courseware.GetStoryAt(s);
        for (int i = 0; i < story.GetPageCount(); ++i) {
            kiv::Page *page = story.GetPageAt(i).GetPage();
            if (!page)
                continue;
            // The count runs on across stories and rises only for references that have a page, so
            // a skipped reference leaves no gap.
            WritePageNumbered(*page, pagesXml, ++number);
            EnumRefPages(*page, shown);
        }
    }
    const kiv::PageManager &store = *courseware.GetPageManager();
    // The set gives each id once, in ascending order; ids that the store does not know are passed
    // over.
    for (const int id : shown) {
        const kiv::SharedPtr<kiv::Page> page = store.GetById(id);
        if (!page)
            continue;
        TiXmlElement *xml = AppendElement(pagesXml, "normalPage");
        EditorParser::SerializePage(*page, xml);
        // These calls must follow SerializePage: setting an attribute again replaces its value,
        // which is how the times it wrote become empty.
        xml->SetAttribute("number", -1);
        xml->SetAttribute("startTime", "");
        xml->SetAttribute("endTime", "");
    }
}

} // namespace

int EditorParser::ParseCourseware(const char *text, kiv::Courseware &courseware,
                                  kiv::ElementFactoryManager &factories)
{
    TiXmlDocument document;
    TiXmlElement *xml = OpenCourseware(text, courseware, document);
    if (!xml)
        return -1;
    ReadCoursewareHeader(xml, courseware, true);
    // The "version" attribute stands in only when the header reader found no version name.
    if (courseware.versionName.empty())
        courseware.versionName = X::GetAttrChar(xml, "version");
    if (const TiXmlElement *primary = xml->FirstChildElement("primaryResources"))
        DeserializeResources(primary, courseware.GetPrimaryResourceManager());
    if (const TiXmlElement *media = xml->FirstChildElement("mediaResources"))
        DeserializeMediaResources(media, courseware.GetMediaResourceManager());
    if (const TiXmlElement *colors = xml->FirstChildElement("themeColors"))
        courseware.GetStyleLibrary().themeColors = ReadThemeColors(X::GetAttrChar(colors, "value"));
    kiv::PageManager &pages = *courseware.GetPageManager();
    // Auto release stays off from the first page read until the stories hold their page
    // references. A return added between the two calls would have to switch it on again.
    pages.SetAutoRelease(false);
    // This removes the page elements from the tree, so whatever needs their XML has to run
    // earlier. ReadStories only needs "stories" and "primary".
    ReadPagesDeletingTheirXml(xml, courseware, factories, &EditorParser::DeserializePage);
    ReadStories(xml, courseware);
    pages.SetAutoRelease(true);
    return 0;
}

void EditorParser::SerializeCourseware(TiXmlDocument &document, kiv::Courseware &courseware)
{
    TiXmlElement *xml = WriteCoursewareHeader(document, courseware, "1.8");
    SerializeEditorResources(courseware.GetResourceManager(), AppendElement(xml, "resources"));
    WriteVariables(courseware.GetVariableManager(), xml);
    WriteKnowledgePoints(courseware.GetKnowledgePointList(), xml, true);
    SerializeEditorResources(courseware.GetPrimaryResourceManager(),
                             AppendElement(xml, "primaryResources"));
    SerializeMediaResources(courseware.GetMediaResourceManager(),
                            AppendElement(xml, "mediaResources"));
    TiXmlElement *chapter = AppendElement(AppendElement(xml, "chapters"), "chapter");
    WritePages(courseware, AppendElement(chapter, "pages"));
    TiXmlElement *stories = AppendElement(xml, "stories");
    // All stories write their media into this one element beside "stories", and PrimaryEntries
    // collects it from there on reading.
    TiXmlElement *primary = AppendElement(xml, "primary");
    for (int i = 0; i < courseware.GetStoryCount(); ++i) {
        const kiv::Story &story = *courseware.GetStoryAt(i);
        TiXmlElement *storyXml = WriteStory(story, stories);
        storyXml->SetAttribute("title", story.title);
        storyXml->SetAttribute("sign", story.sign);
        player::SerializePrimaryMedia(story, primary);
    }
}

void EditorParser::SerializePage(kiv::Page &page, TiXmlElement *element)
{
    element->SetAttribute("id", page.id);
    element->SetAttribute("startTime", Utility::MsecsToString(page.startTime));
    element->SetAttribute("endTime", Utility::MsecsToString(page.endTime));
    element->SetAttribute("title", page.name);
    // The reader takes the cursor back as an int, hence the clamp.
    element->SetAttribute("timeCursor", ClampToInt(page.timeCursor));
    element->SetAttribute("snapshot", page.snapshot);
    WritePageFlags(page, element);
    X::SetAttrBoolean(element, "primaryFullscreen", page.primaryFullscreen);
    SerializeMediaResources(page.GetPrimaryMedia(), AppendElement(element, "mediaResources"));
    TiXmlElement *style = AppendElement(element, "style");
    // The raw image decides: with one, both image names are written and the colour is left out;
    // without one, only the colour is written.
    if (!page.backgroundRawImage.empty()) {
        style->SetAttribute("backgroundRawImage", page.backgroundRawImage);
        style->SetAttribute("backgroundImage", page.backgroundImage);
    } else {
        style->SetAttribute("backgroundColor", page.backgroundColor);
    }
    style->SetAttribute("x", 0);
    style->SetAttribute("y", 0);
    style->SetAttribute("width", page.width);
    style->SetAttribute("height", page.height);
    // The "r" mark tells DeserializePage that the timers are relative. Without it they would be
    // read as absolute and converted.
    WriteTimers(page.GetTimers(), element)->SetAttribute("r", "true");
    TiXmlElement *layers = AppendElement(element, "slideLayers");
    for (int i = 0; i < page.GetLayerCount(); ++i)
        SerializeLayer(*page.GetLayerAt(i), AppendElement(layers, "slideLayer"));
    // A trigger that nothing fires and that does nothing is left out.
    if (page.GetTriggerList().GetCount() > 0)
        SerializeEditorTriggerList(page.GetTriggerList(), element, true);
}

void EditorParser::DeserializePage(const TiXmlElement *element,
                                   kiv::ElementFactoryManager &factories, kiv::PageManager &pages,
                                   kiv::Page &page, int defaultWidth, int defaultHeight)
{
    page.id = X::GetAttrInt(element, "id", 0);
    page.GetTriggerList().SetOwnerId(page.id);
    page.startTime = GetAttrTime(element, "startTime");
    page.endTime = GetAttrTime(element, "endTime");
    page.name = X::GetAttrChar(element, "title");
    page.timeCursor = X::GetAttrInt(element, "timeCursor", 0);
    page.number = X::GetAttrInt(element, "number", -1);
    ReadPageFlags(XmlAttributes(element), page);
    page.primaryFullscreen = X::GetAttrBoolean(element, "primaryFullscreen", false);
    page.snapshot = X::GetAttrChar(element, "snapshot");
    // The defaults hold for a page without "style" and for each size attribute missing from it:
    // with defaults of 960 by 540, a style giving only a width of 1280 yields 1280 by 540.
    page.width = defaultWidth;
    page.height = defaultHeight;
    if (const TiXmlElement *style = element->FirstChildElement("style")) {
        page.backgroundColor = X::GetAttrChar(style, "backgroundColor");
        page.backgroundRawImage = X::GetAttrChar(style, "backgroundRawImage");
        page.backgroundImage = X::GetAttrChar(style, "backgroundImage");
        // SerializePage tests the raw image alone, so a page that names just backgroundImage would
        // otherwise lose its image when written again.
        if (page.backgroundRawImage.empty())
            page.backgroundRawImage = page.backgroundImage;
        page.width = X::GetAttrInt(style, "width", defaultWidth);
        page.height = X::GetAttrInt(style, "height", defaultHeight);
    }
    // A "screen" element overrides the primaryFullscreen attribute read above. Mode 0 means
    // fullscreen, and so does a missing mode.
    if (const TiXmlElement *screen = element->FirstChildElement("screen"))
        page.primaryFullscreen = X::GetAttrInt(screen, "mode", 0) == 0;
    if (const TiXmlElement *media = element->FirstChildElement("mediaResources"))
        DeserializeMediaResources(media, page.GetPrimaryMedia());
    if (const TiXmlElement *timers = element->FirstChildElement("timers"))
        ReadTimers(timers, page, X::GetAttrBoolean(timers, "r", false));
    // The layer reader gets the page but no separate size, so width and height are settled before
    // this call.
    ReadPageLayers(element, factories, pages, page, Dialect::Editor);
    if (const TiXmlElement *triggers = element->FirstChildElement("triggers"))
        DeserializeEditorTriggerList(triggers, page.GetTriggerList());
    // The end time read above is replaced by start plus the length of the page's primary media, so
    // this has to follow the media: a start of 2000 and a duration of 5000 give 7000.
    page.endTime = kiv::Utility::AddTimes(page.startTime, page.GetPrimaryMedia().GetDuration());
}

void EditorParser::SerializeLayer(kiv::Layer &layer, TiXmlElement *element)
{
    element->SetAttribute("name", layer.name);
    element->SetAttribute("color", layer.color);
    X::SetAttrBoolean(element, "sceneVisible", layer.sceneVisible);
    X::SetAttrBoolean(element, "expanded", layer.expanded);
    WriteLayerBody(layer, element, Dialect::Editor);
}

void EditorParser::DeserializeLayer(const TiXmlElement *element,
                                    kiv::ElementFactoryManager &factories, kiv::PageManager &pages,
                                    kiv::Layer &layer, int pageWidth, int pageHeight)
{
    layer.name = X::GetAttrChar(element, "name");
    layer.color = X::GetAttrChar(element, "color");
    // Flags missing from the XML read as false.
    layer.sceneVisible = X::GetAttrBoolean(element, "sceneVisible", false);
    layer.expanded = X::GetAttrBoolean(element, "expanded", false);
    ReadLayerBody(element, factories, pages, layer, pageWidth, pageHeight, Dialect::Editor);
}

void EditorParser::SerializeElement(TiXmlDocument &document, kiv::Element &element)
{
    SerializeEditorElement(element, AppendElement(&document, element.GetTypeName()));
}

void EditorParser::DeserializeElement(const char *text, kiv::ElementFactoryManager &factories,
                                      kiv::PageManager &pages, kiv::Element &element)
{
    TiXmlDocument document;
    // The null test comes first because strlen needs a real string. The root test covers text that
    // parses but holds no element.
    if (!text || !ParseXmlText(text, std::strlen(text), document) || !document.RootElement())
        return;
    DeserializeEditorElement(document.RootElement(), factories, pages, element);
    const std::string &name = element.GetTypeName();
    // This runs after the read so that it wins over the stored size: a check box saved 200 wide
    // comes back 60 wide. Its position is left as read.
    if (name == "radioButton" || name == "checkBox") {
        element.GetLayout()->width = 60;
        element.GetLayout()->height = 60;
    }
}

} // namespace kivparser
