/*
 * Converts the resource table to and from its XML list, one record per child element. Reading
 * empties the table first and repairs two fields on the way, the extension and the name. Both
 * written forms share one loop and differ only in whether the tag is included.
 */
#include "resourcexml.h"

#include "xmlattributes_p.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/resourcemanager.h"

#include <tinyxml.h>

#include <string>

namespace kivparser {

namespace {

// Cuts only a final, lower-case ".ttf": "Arial.ttf" becomes "Arial", while "Arial.TTF" and
// "a.ttf.bak" stay as they are. Only one suffix is removed.
std::string WithoutFontSuffix(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.compare(dot, std::string::npos, ".ttf") == 0)
        return name.substr(0, dot);
    return name;
}

} // namespace

void DeserializeResources(const TiXmlElement *resources, kiv::ResourceManager &table)
{
    table.Clear();
    // Child elements are taken whatever their tag name, so each of them becomes a record.
    for (const TiXmlElement *res = resources->FirstChildElement(); res;
         res = res->NextSiblingElement()) {
        const XmlAttributes attributes(res);
        const std::string url = attributes.Text("url");
        std::string extension = attributes.Text("extension");
        const std::size_t dot = url.rfind('.');
        // The url supplies the extension only when the attribute is missing or empty:
        // "media/a.png" gives "png". A url ending in a dot gives an empty one, as substr accepts a
        // start at the very end.
        if (extension.empty() && dot != std::string::npos)
            extension = url.substr(dot + 1);
        table.Append(attributes.Text("id"), extension, WithoutFontSuffix(attributes.Text("name")),
                     url, attributes.Int("size", 0), attributes.Text("tag"),
                     attributes.Text("type"), attributes.Int("location", 0));
    }
}

namespace {

// Goes through the table by position; withTags is the sole difference between the two dialects.
void SerializeRecords(const kiv::ResourceManager &table, TiXmlElement *resources, bool withTags)
{
    for (int i = 0; i < table.GetCount(); ++i) {
        const kiv::Resource &resource = *table.GetAt(i);
        TiXmlElement *res = AppendElement(resources, "res");
        res->SetAttribute("id", resource.id);
        res->SetAttribute("extension", resource.extension);
        res->SetAttribute("size", resource.size);
        res->SetAttribute("url", resource.url);
        res->SetAttribute("type", resource.type);
        if (withTags)
            res->SetAttribute("tag", resource.tag);
        res->SetAttribute("name", resource.name);
        res->SetAttribute("location", resource.location);
    }
}

} // namespace

void SerializeEditorResources(const kiv::ResourceManager &table, TiXmlElement *resources)
{
    SerializeRecords(table, resources, true);
}

namespace player {

void SerializeResources(const kiv::ResourceManager &table, TiXmlElement *resources)
{
    SerializeRecords(table, resources, false);
}

} // namespace player
} // namespace kivparser
