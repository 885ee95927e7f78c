/*
 * Reads and writes the editor's two libraries: styles with their theme colours, and resources with
 * the folder tree that groups them. Both readers clear the library first, so a section absent from
 * the XML adds nothing to it. The folder functions come in pairs, one handling a single folder's
 * own data and one walking the tree with a stack of folder and element pairs. The names and the
 * split between attributes and child elements must stay the same in a writer and its reader.
 */
#include "editorparser.h"

#include "resourcexml.h"
#include "textformatxml_p.h"
#include "themecolors_p.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/resourcedir.h"
#include "model/resourcefile.h"
#include "model/resourcelibrary.h"
#include "model/stylelibrary.h"
#include "model/textstyle.h"

#include <tinyxml.h>

#include <memory>
#include <utility>
#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

// Short values become attributes of the file element, while content and relatedResources become
// child elements. ReadFolderContent looks for them in the same places.
void WriteFolderContent(const kiv::ResourceDir &folder, TiXmlElement *xml)
{
    xml->SetAttribute("name", folder.GetName());
    X::SetAttrBoolean(xml, "expanded", folder.IsExpanded());
    TiXmlElement *files = AppendElement(xml, "files");
    for (const kiv::ResourceFile &entry : folder.GetFiles()) {
        TiXmlElement *file = AppendElement(files, "file");
        file->SetAttribute("type", entry.type);
        file->SetAttribute("res", entry.res);
        file->SetAttribute("name", entry.name);
        file->SetAttribute("tags", entry.tags);
        file->SetAttribute("snapshot", entry.snapshot);
        X::SetChildNode(file, "content", entry.content.c_str(), true);
        X::SetChildNode(file, "related_resources", entry.relatedResources.c_str(), true);
    }
}

void ReadFolderContent(const TiXmlElement *xml, kiv::ResourceDir &folder)
{
    folder.SetName(X::GetAttrChar(xml, "name"));
    folder.SetExpanded(X::GetAttrBoolean(xml, "expanded", false));
    const TiXmlElement *files = xml->FirstChildElement("files");
    // Without a files element the start pointer is null and the loop is skipped, leaving the
    // folder with its name and expanded state.
    for (const TiXmlElement *file = files ? files->FirstChildElement("file") : nullptr; file;
         file = file->NextSiblingElement()) {
        // Built anew for each file, so nothing carries over from the file before.
        kiv::ResourceFile entry;
        entry.type = X::GetAttrInt(file, "type", 0);
        entry.res = X::GetAttrChar(file, "res");
        entry.name = X::GetAttrChar(file, "name");
        entry.tags = X::GetAttrChar(file, "tags");
        entry.snapshot = X::GetAttrChar(file, "snapshot");
        entry.content = X::GetChildNodeChar(file, "content");
        entry.relatedResources = X::GetChildNodeChar(file, "related_resources");
        folder.AddFile(entry);
    }
}

// Folders nest as deep as their owner made them; both walks keep their own stack.
void WriteFolders(const kiv::ResourceDir &root, TiXmlElement *rootXml)
{
    std::vector<std::pair<const kiv::ResourceDir *, TiXmlElement *>> pending { { &root, rootXml } };
    while (!pending.empty()) {
        // Copied rather than bound by reference, because pop_back destroys the stack entry while
        // folder and xml are still needed.
        const auto [folder, xml] = pending.back();
        pending.pop_back();
        WriteFolderContent(*folder, xml);
        // Written for a folder without subfolders too, as an empty element.
        TiXmlElement *subs = AppendElement(xml, "subs");
        std::vector<std::pair<const kiv::ResourceDir *, TiXmlElement *>> children;
        // The sub elements are attached here in folder order, before they are filled, so the order
        // of the stack can't change the order in the document.
        for (int i = 0; i < folder->GetSubCount(); ++i)
            children.emplace_back(folder->GetSubAt(i), AppendElement(subs, "sub"));
        // Pushed in reverse so that the first child is popped first. With children A and B the
        // stack gets B, then A, and A's whole subtree is filled before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The root is filled in place from rootXml, which has the same shape as a sub element. Subfolders
// are popped last first, yet they keep their document order because AppendSub has already placed
// them.
void ReadFolders(const TiXmlElement *rootXml, kiv::ResourceDir &root)
{
    std::vector<std::pair<const TiXmlElement *, kiv::ResourceDir *>> pending { { rootXml, &root } };
    while (!pending.empty()) {
        const auto [xml, folder] = pending.back();
        pending.pop_back();
        ReadFolderContent(xml, *folder);
        const TiXmlElement *subs = xml->FirstChildElement("subs");
        for (const TiXmlElement *sub = subs ? subs->FirstChildElement("sub") : nullptr; sub;
             sub = sub->NextSiblingElement()) {
            // The new folder goes into the tree empty, and the returned pointer is used to fill it
            // in a later round. It must therefore stay valid while more siblings are appended.
            kiv::ResourceDir *child = folder->AppendSub(new kiv::ResourceDir());
            pending.emplace_back(sub, child);
        }
    }
}

} // namespace

// Takes a colour to be text that ends in a semicolon, which is how SerializeStyleLibrary writes
// it. "a;;b;c" gives a and b: the empty run between the two semicolons is skipped, and c is
// dropped because no semicolon follows it. A value with no semicolon gives an empty list.
std::vector<std::string> ReadThemeColors(const std::string &value)
{
    std::vector<std::string> colors;
    std::size_t start = 0;
    for (std::size_t cut = value.find(';'); cut != std::string::npos;
         start = cut + 1, cut = value.find(';', start)) {
        if (cut > start)
            colors.push_back(value.substr(start, cut - start));
    }
    return colors;
}

void EditorParser::SerializeStyleLibrary(const kiv::StyleLibrary &library, TiXmlElement *element)
{
    std::string value;
    // The last colour gets a semicolon as well, since ReadThemeColors ignores text after the final
    // one. An empty colour would not come back from reading.
    for (const std::string &color : library.themeColors)
        value += color + ';';
    AppendElement(element, "themeColors")->SetAttribute("value", value);
    TiXmlElement *styles = AppendElement(element, "styles");
    for (int i = 0; i < library.GetStyleCount(); ++i) {
        const kiv::TextStyle &style = *library.GetStyleAt(i);
        TiXmlElement *xml = AppendElement(styles, "style");
        xml->SetAttribute("name", style.name);
        xml->SetAttribute("sample", style.sample);
        WriteTextFormat(style, AppendElement(xml, "textFormat"));
    }
}

void EditorParser::DeserializeStyleLibrary(const TiXmlElement *element, kiv::StyleLibrary &library)
{
    library.Clear();
    if (const TiXmlElement *colors = element->FirstChildElement("themeColors"))
        library.themeColors = ReadThemeColors(X::GetAttrChar(colors, "value"));
    const TiXmlElement *styles = element->FirstChildElement("styles");
    // One record serves the whole list: a style without a format takes the one read before.
    kiv::TextStyle record;
    for (const TiXmlElement *xml = styles ? styles->FirstChildElement("style") : nullptr; xml;
         xml = xml->NextSiblingElement()) {
        // Name and sample are replaced for each style, so the format is what carries over. A first
        // style without a format keeps that of a default-constructed TextStyle.
        record.name = X::GetAttrChar(xml, "name");
        record.sample = X::GetAttrChar(xml, "sample");
        if (const TiXmlElement *format = xml->FirstChildElement("textFormat"))
            ReadTextFormat(format, record);
        library.AppendStyle(record);
    }
}

void EditorParser::SerializeResourceLibrary(const kiv::ResourceLibrary &library,
                                            TiXmlElement *element)
{
    SerializeEditorResources(library, AppendElement(element, "resources"));
    WriteFolders(library.GetRoot(), AppendElement(element, "dirs"));
}

void EditorParser::DeserializeResourceLibrary(const TiXmlElement *element,
                                              kiv::ResourceLibrary &library)
{
    library.Clear();
    if (const TiXmlElement *resources = element->FirstChildElement("resources"))
        DeserializeResources(resources, library);
    // The root folder is filled from the dirs element itself, so its name and expanded state are
    // attributes of dirs.
    if (const TiXmlElement *dirs = element->FirstChildElement("dirs"))
        ReadFolders(dirs, library.GetRoot());
}

} // namespace kivparser
