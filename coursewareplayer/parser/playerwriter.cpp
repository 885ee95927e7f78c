/*
 * Turns a courseware model into player XML, from the header through resources, variables and pages
 * down to stories and primary media. Pages are written in two passes: first the running order,
 * numbered from 1, then the pages shown inside dynamic panels, whose ids are gathered during the
 * first pass. Both passes go through one page writer, which adds layers, timers and triggers. The
 * model is touched on the way: layer indices change for good, a panel page's background only while
 * it is written.
 */
#include "playerparser.h"

#include "documentxml_p.h"
#include "layerxml.h"
#include "mediaxml.h"
#include "pagexml.h"
#include "resourcexml.h"
#include "triggerxml.h"
#include "utility.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/courseware.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/story.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>
#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

// Sorts a copy of the pointers, so the page keeps its own layer order while the XML follows the
// index. Positions then replace the indices, which closes gaps and separates equal values: layers
// with indices 5, 2, 5 end up with 2, 1, 3.
void WriteLayers(kiv::Page &page, TiXmlElement *xml)
{
    if (page.GetLayerCount() == 0)
        return;
    std::vector<kiv::Layer *> layers;
    for (int i = 0; i < page.GetLayerCount(); ++i)
        layers.push_back(page.GetLayerAt(i));
    // Stable, so that layers sharing an index stay in the page's order instead of swapping
    // unpredictably.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const kiv::Layer *a, const kiv::Layer *b) { return a->index < b->index; });
    TiXmlElement *slideLayers = AppendElement(xml, "slideLayers");
    int position = 0;
    for (kiv::Layer *layer : layers) {
        layer->index = ++position;
        player::SerializeLayer(*layer, AppendElement(slideLayers, "slideLayer"));
    }
}

// Returns the new element so that WritePanelPage can overwrite attributes on it.
TiXmlElement *WritePage(kiv::Page &page, int number, TiXmlElement *pagesXml)
{
    TiXmlElement *xml
        = AppendElement(pagesXml, page.ContainsObsoleteExercise() ? "questionPage" : "normalPage");
    xml->SetAttribute("id", page.id);
    xml->SetAttribute("startTime", Utility::MsecsToString(page.startTime));
    xml->SetAttribute("endTime", Utility::MsecsToString(page.endTime));
    WritePageFlags(page, xml);
    xml->SetAttribute("number", number);
    TiXmlElement *style = AppendElement(xml, "style");
    // Image and colour exclude each other: a page with an image gets no backgroundColor attribute.
    if (!page.backgroundImage.empty())
        style->SetAttribute("backgroundImage", page.backgroundImage);
    else
        style->SetAttribute("backgroundColor", page.backgroundColor);
    style->SetAttribute("x", 0);
    style->SetAttribute("y", 0);
    style->SetAttribute("width", page.width);
    style->SetAttribute("height", page.height);
    WriteLayers(page, xml);
    WriteTimers(page.GetTimers(), xml);
    TiXmlElement *triggers = AppendElement(xml, "triggers");
    for (int i = 0; i < page.GetTriggerList().GetCount(); ++i)
        player::SerializeTrigger(*page.GetTriggerList().GetAt(i),
                                 AppendElement(triggers, "trigger"));
    return xml;
}

// A page that a dynamic panel shows is written apart, transparent and out of the sequence.
void WritePanelPage(kiv::Page &page, bool singleStory, TiXmlElement *pagesXml)
{
    // The page belongs to the model, so its background is saved here and put back once the element
    // is written.
    const std::string color = page.backgroundColor;
    const std::string rawImage = page.backgroundRawImage;
    const std::string image = page.backgroundImage;
    page.backgroundColor = "#00ffffff";
    // WritePage prefers an image to the colour, so the image must go for the transparent colour to
    // be written. Without exactly one story, an existing image stays and is written instead.
    if (singleStory) {
        page.backgroundRawImage.clear();
        page.backgroundImage.clear();
    }
    TiXmlElement *xml = WritePage(page, -1, pagesXml);
    // SetAttribute replaces the times WritePage has just written, so these two lines must come
    // after that call.
    xml->SetAttribute("startTime", "");
    xml->SetAttribute("endTime", "");
    page.backgroundColor = color;
    page.backgroundRawImage = rawImage;
    page.backgroundImage = image;
}

void WritePages(kiv::Courseware &courseware, TiXmlElement *pagesXml)
{
    const kiv::PageManager &store = *courseware.GetPageManager();
    std::vector<kiv::Page *> sequence;
    // A single story dictates the page order. Otherwise the pages used by the stories follow the
    // order of the page store, each once.
    if (courseware.GetStoryCount() == 1) {
        const kiv::Story &story = *courseware.GetStoryAt(0);
        for (int i = 0; i < story.GetPageCount(); ++i) {
            if (kiv::Page *page = story.GetPageAt(i).GetPage())
                sequence.push_back(page);
        }
    } else {
        std::set<int> used;
        courseware.GetPageIds(used);
        for (int i = 0; i < store.GetCount(); ++i) {
            kiv::Page *page = store.GetPageAt(i);
            if (used.count(page->id) != 0)
                sequence.push_back(page);
        }
    }
    // A set, so a panel page referred to from several pages is written once, in ascending id
    // order; ids the store does not know are skipped.
    std::set<int> shown;
    int number = 0;
    for (kiv::Page *page : sequence) {
        WritePage(*page, ++number, pagesXml);
        EnumRefPages(*page, shown);
    }
    for (const int id : shown) {
        const kiv::SharedPtr<kiv::Page> page = store.GetById(id);
        if (page)
            WritePanelPage(*page, courseware.GetStoryCount() == 1, pagesXml);
    }
}

} // namespace

void PlayerParser::SerializeCourseware(TiXmlDocument &document, kiv::Courseware &courseware)
{
    TiXmlElement *xml = WriteCoursewareHeader(document, courseware, "1.6");
    player::SerializeResources(courseware.GetResourceManager(), AppendElement(xml, "resources"));
    WriteVariables(courseware.GetVariableManager(), xml);
    WriteKnowledgePoints(courseware.GetKnowledgePointList(), xml, false);
    TiXmlElement *chapter = AppendElement(AppendElement(xml, "chapters"), "chapter");
    WritePages(courseware, AppendElement(chapter, "pages"));
    const int storyCount = courseware.GetStoryCount();
    // The stories element appears only from two stories on; primary is written even when there are
    // none.
    TiXmlElement *stories = storyCount >= 2 ? AppendElement(xml, "stories") : nullptr;
    TiXmlElement *primary = AppendElement(xml, "primary");
    for (int i = 0; i < storyCount; ++i) {
        const kiv::Story &story = *courseware.GetStoryAt(i);
        if (stories)
            WriteStory(story, stories);
        player::SerializePrimaryMedia(story, primary);
    }
}

} // namespace kivparser
