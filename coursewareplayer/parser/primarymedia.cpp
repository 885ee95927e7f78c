/*
 * Reads one entry of a story's primary media in two independent steps: the facts about the medium
 * go into a resource record, its placement in time into a span that is returned. Controller
 * children met during the second step are added straight to the story.
 */
#include "primarymedia_p.h"

#include "mediaxml.h"
#include "utility.h"
#include "xmlutility.h"

#include "model/resource.h"
#include "model/story.h"
#include "model/utility.h"

#include <tinyxml.h>

#include <algorithm>

namespace kivparser {

namespace {

// Tests for the attribute first, so that a missing time stays distinct from a written zero. Since
// present values are clamped, a start or end of -1 can only mean absent: a parsed -200 becomes 0.
std::int64_t SpanTime(const TiXmlElement *entry, const char *name, std::int64_t absent)
{
    if (!XmlUtility::ExistAttr(entry, name))
        return absent;
    return std::max<std::int64_t>(0, Utility::StringToMsecs(XmlUtility::GetAttrChar(entry, name)));
}

} // namespace

// The record's id is left for the caller to set.
void ReadPrimaryResource(const TiXmlElement *entry, kiv::Resource &record)
{
    record.extension = kiv::Utility::ToLower(XmlUtility::GetAttrChar(entry, "extension"));
    record.url = XmlUtility::GetAttrChar(entry, "url");
    record.tag = XmlUtility::GetAttrChar(entry, "tag");
    record.size = XmlUtility::GetAttrInt(entry, "size", 0);
    record.type = "media";
}

PrimarySpan ReadPrimarySpan(const TiXmlElement *entry, kiv::Story &story)
{
    PrimarySpan span;
    span.start = SpanTime(entry, "startTime", -1);
    span.end = SpanTime(entry, "endTime", -1);
    span.mediaStart = SpanTime(entry, "mediaStartTime", 0);
    for (const TiXmlElement *controller = entry->FirstChildElement("controller"); controller;
         controller = controller->NextSiblingElement("controller")) {
        // Declared inside the loop so that each controller starts from zero and false, not from
        // its predecessor's values.
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool visible = false;
        bool fullScreen = false;
        player::DeserializeController(controller, start, end, visible, fullScreen);
        story.AddControllerNode(start, end, visible, fullScreen);
    }
    return span;
}

} // namespace kivparser
