/*
 * Converts primary media between the model and XML in two forms. The mediaResources list stores
 * slices with their times inside the medium and is read and written field by field. The player's
 * form places the slices on the story's time line, one after another, and adds the controller
 * spans that the story reports for each stretch. For that form the story must belong to a
 * courseware, whose primary table supplies the resource details.
 */
#include "mediaxml.h"

#include "utility.h"
#include "xmlbuild_p.h"
#include "xmltime_p.h"
#include "xmlutility.h"

#include "model/courseware.h"
#include "model/mediaresourcemanager.h"
#include "model/story.h"
#include "model/utility.h"

#include <tinyxml.h>

namespace kivparser {

namespace {

// The times from and to lie on the story's time line, while mediaStart is a position inside the
// medium. The controller nodes are asked for with the same from and to as the entry.
void WriteEntry(const kiv::Story &story, const kiv::Resource &resource, std::int64_t from,
                std::int64_t to, std::int64_t mediaStart, TiXmlElement *primary)
{
    TiXmlElement *res = AppendElement(primary, "res");
    res->SetAttribute("id", resource.id);
    res->SetAttribute("extension", resource.extension);
    res->SetAttribute("url", resource.url);
    res->SetAttribute("size", resource.size);
    res->SetAttribute("tag", resource.tag);
    res->SetAttribute("type", "media");
    SetAttrTime(res, "startTime", from);
    SetAttrTime(res, "endTime", to);
    SetAttrTime(res, "mediaStartTime", mediaStart);
    for (const kiv::ControllerNode &node : story.GetControllerNodes(from, to))
        player::SerializeController(res, node.start, node.end, node.visible, node.fullScreen);
}

} // namespace

void DeserializeMediaResources(const TiXmlElement *element, kiv::MediaResourceManager &slices)
{
    slices.Clear();
    // Child elements are taken whatever their tag.
    for (const TiXmlElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const XmlAttributes attributes(child);
        kiv::MediaResource slice;
        slice.type = attributes.Int("type", 0);
        slice.startTime = GetAttrTime(attributes, "startTime");
        slice.endTime = GetAttrTime(attributes, "endTime");
        slice.maxEndTime = GetAttrTime(attributes, "maxEndTime");
        slice.res = attributes.Text("res");
        slice.genRes = attributes.Text("genRes");
        slice.name = attributes.Text("name");
        // A slice of zero or negative length is dropped: one from 500 to 500 does not reach the
        // list. Later code can then count on the end lying after the start for slices read here.
        if (slice.startTime < slice.endTime)
            slices.Append(slice);
    }
}

// Writes slices without checking their length, so one whose end is not after its start is written
// but dropped when read back.
void SerializeMediaResources(const kiv::MediaResourceManager &slices, TiXmlElement *element)
{
    for (int i = 0; i < slices.GetCount(); ++i) {
        const kiv::MediaResource &slice = *slices.GetAt(i);
        TiXmlElement *xml = AppendElement(element, "mediaResource");
        xml->SetAttribute("type", slice.type);
        SetAttrTime(xml, "startTime", slice.startTime);
        SetAttrTime(xml, "endTime", slice.endTime);
        SetAttrTime(xml, "maxEndTime", slice.maxEndTime);
        xml->SetAttribute("res", slice.res);
        xml->SetAttribute("genRes", slice.genRes);
        xml->SetAttribute("name", slice.name);
    }
}

namespace player {

void SerializePrimaryMedia(const kiv::Story &story, TiXmlElement *primary)
{
    const kiv::MediaResourceManager &slices = story.GetPrimaryMedia();
    const kiv::ResourceManager &table = story.GetCourseware()->GetPrimaryResourceManager();
    // A lone slice is stretched over the whole story, whatever its own length. A slice from 2000
    // to 5000 in a story of duration 10000 is written with startTime 0, endTime 10000 and
    // mediaStartTime 2000.
    if (slices.GetCount() == 1) {
        const kiv::MediaResource &slice = *slices.GetAt(0);
        if (const kiv::Resource *resource = table.GetById(slice.genRes))
            WriteEntry(story, *resource, 0, story.GetDuration(), slice.startTime, primary);
        return;
    }
    // Several slices are laid end to end. Slices of 1000 to 4000 and 0 to 2000 are written at 0 to
    // 3000 and 3000 to 5000, with mediaStartTime 1000 and 0.
    std::int64_t position = 0;
    for (int i = 0; i < slices.GetCount(); ++i) {
        const kiv::MediaResource &slice = *slices.GetAt(i);
        const std::int64_t end = kiv::Utility::AddTimes(
            position, kiv::Utility::SubtractTimes(slice.endTime, slice.startTime));
        if (const kiv::Resource *resource = table.GetById(slice.genRes))
            WriteEntry(story, *resource, position, end, slice.startTime, primary);
        // Moves on even when the resource was not found, so the missing slice leaves a gap and
        // later ones keep their place on the time line.
        position = end;
    }
}

void SerializeController(TiXmlElement *element, std::int64_t start, std::int64_t end, bool visible,
                         bool fullScreen)
{
    TiXmlElement *controller = AppendElement(element, "controller");
    SetAttrTime(controller, "startTime", start);
    SetAttrTime(controller, "endTime", end);
    XmlUtility::SetAttrBoolean(controller, "visible", visible);
    XmlUtility::SetAttrBoolean(controller, "fullScreen", fullScreen);
}

// All four outputs are overwritten. A missing visible or fullScreen attribute reads as false.
void DeserializeController(const TiXmlElement *controller, std::int64_t &start, std::int64_t &end,
                           bool &visible, bool &fullScreen)
{
    start = GetAttrTime(controller, "startTime");
    end = GetAttrTime(controller, "endTime");
    visible = XmlUtility::GetAttrBoolean(controller, "visible", false);
    fullScreen = XmlUtility::GetAttrBoolean(controller, "fullScreen", false);
}

} // namespace player
} // namespace kivparser
