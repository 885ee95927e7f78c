/*
 * Fills pages and stories from the player's XML and collects the ids of pages that dynamic panels
 * show. A story refers to pages by id, so the pages must be in the page manager before
 * DeserializeStory runs. Its primary media do not come from the story element: the caller passes
 * the entries, and they are turned into slices when the story has a non-empty res attribute. The
 * id collectors add to the caller's set without clearing it, so results from several pages can be
 * gathered in one.
 */
#include "pagexml.h"

#include "documentxml_p.h"
#include "mediaxml.h"
#include "primarymedia_p.h"
#include "triggerxml.h"
#include "utility.h"
#include "xmltime_p.h"
#include "xmlutility.h"

#include "model/element.h"
#include "model/elementdynamicpanel.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/paneldata.h"
#include "model/resource.h"
#include "model/story.h"
#include "model/utility.h"

#include <tinyxml.h>

#include <memory>

namespace kivparser {

namespace {

using X = XmlUtility;

} // namespace

// Recurses through groups alone; children of other element types are not searched. It does not
// enter the shown pages either, so a panel on such a page goes unnoticed unless that page is
// passed to EnumRefPages too.
void EnumDynamicPanel(const kiv::Element &element, std::set<int> &pageIds)
{
    if (element.GetTypeName() == "dynamicPanel") {
        if (const auto *panel = dynamic_cast<const kiv::ElementDynamicPanel *>(&element)) {
            for (int i = 0; i < panel->GetPanelCount(); ++i) {
                // A panel may have no page, and then adds nothing. The set keeps one id when
                // several panels show the same page.
                if (const kiv::Page *shown = panel->GetPanelAt(i)->page.Get())
                    pageIds.insert(shown->id);
            }
        }
    } else if (element.GetTypeName() == "group") {
        for (int i = 0; i < element.GetChildCount(); ++i)
            EnumDynamicPanel(*element.GetChildAt(i), pageIds);
    }
}

void EnumRefPages(const kiv::Page &page, std::set<int> &pageIds)
{
    for (int i = 0; i < page.GetLayerCount(); ++i) {
        const kiv::ElementList &elements = page.GetLayerAt(i)->GetElementList();
        for (int j = 0; j < elements.GetElementCount(); ++j)
            EnumDynamicPanel(*elements.GetElementAt(j), pageIds);
    }
}

namespace player {

void DeserializePage(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                     kiv::PageManager &pages, kiv::Page &page, int defaultWidth, int defaultHeight)
{
    const XmlAttributes attributes(xml);
    page.id = attributes.Int("id", 0);
    // Must come after the id is read, as the trigger list takes it as its owner.
    page.GetTriggerList().SetOwnerId(page.id);
    page.startTime = GetAttrTime(attributes, "startTime");
    page.endTime = GetAttrTime(attributes, "endTime");
    page.number = attributes.Int("number", -1);
    ReadPageFlags(attributes, page);
    // Modes 0 and 1 give true. The cast turns a negative mode into a very large number, so -1
    // gives false like 2 and above. A screen element without a mode counts as 0, and without a
    // screen element the field is left alone.
    if (const TiXmlElement *screen = xml->FirstChildElement("screen"))
        page.primaryFullscreen = static_cast<unsigned>(X::GetAttrInt(screen, "mode", 0)) < 2;
    // The size is settled before the layers are read, because layer reading stretches choice
    // questions and whiteboards over the page.
    page.width = defaultWidth;
    page.height = defaultHeight;
    if (const TiXmlElement *style = xml->FirstChildElement("style")) {
        const XmlAttributes styleAttributes(style);
        page.backgroundColor = styleAttributes.Text("backgroundColor");
        page.backgroundImage = styleAttributes.Text("backgroundImage");
        page.width = styleAttributes.Int("width", defaultWidth);
        page.height = styleAttributes.Int("height", defaultHeight);
    }
    ReadPageLayers(xml, factories, pages, page, Dialect::Player);
    if (const TiXmlElement *timers = xml->FirstChildElement("timers"))
        ReadTimers(timers, page, false);
    if (const TiXmlElement *media = xml->FirstChildElement("mediaResources"))
        DeserializeMediaResources(media, page.GetPrimaryMedia());
    if (const TiXmlElement *triggers = xml->FirstChildElement("triggers"))
        DeserializeTriggerList(triggers, page.GetTriggerList(), true);
}

void DeserializeStory(const TiXmlElement *xml, kiv::Story &story, kiv::PageManager &pages,
                      const std::vector<PrimaryMediaEntry> &entries)
{
    story.Clear();
    story.id = X::GetAttrInt(xml, "id", 0);
    story.isStart = X::GetAttrBoolean(xml, "isStart", false);
    for (const TiXmlElement *ref = xml->FirstChildElement("page"); ref;
         ref = ref->NextSiblingElement("page")) {
        const XmlAttributes attributes(ref);
        kiv::PageRef reference;
        // A reference whose page is not found is skipped, so the story may end up with fewer pages
        // than the XML lists.
        reference.page = pages.GetById(attributes.Int("ref", 0));
        if (!reference.page)
            continue;
        reference.startTime = GetAttrTime(attributes, "startTime");
        reference.endTime = GetAttrTime(attributes, "endTime");
        story.Append(reference);
    }
    // The attribute works as a switch: its text is tested for being empty and not used further.
    if (std::string(X::GetAttrChar(xml, "res")).empty())
        return;
    for (const PrimaryMediaEntry &entry : entries) {
        // A temporary record, needed here for its extension; the story does not keep it.
        kiv::Resource record;
        record.id = entry.first;
        ReadPrimaryResource(entry.second, record);
        const PrimarySpan span = ReadPrimarySpan(entry.second, story);
        // An entry with a proper span gets that length, otherwise the story's whole duration. A
        // span of 2000 to 5000 with mediaStart 1000 gives a slice from 1000 to 4000.
        const std::int64_t length = span.start < span.end
            ? kiv::Utility::SubtractTimes(span.end, span.start)
            : story.GetDuration();
        kiv::MediaResource slice;
        // An exact match with mp3 gives 1, and other extensions give 2.
        slice.type = record.extension == "mp3" ? 1 : 2;
        slice.res = entry.first;
        // SerializePrimaryMedia looks the resource up by genRes, so this has to be the id under
        // which the primary table holds the medium.
        slice.genRes = entry.first;
        slice.startTime = span.mediaStart;
        slice.endTime = kiv::Utility::AddTimes(span.mediaStart, length);
        slice.maxEndTime = slice.endTime;
        story.GetPrimaryMedia().Append(slice);
    }
}

} // namespace player
} // namespace kivparser
