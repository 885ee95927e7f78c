/*
 * Converts the editor form of page elements to and from XML: properties, drawn points, picture
 * clips and table cells. SerializeEditorElement and DeserializeEditorElement work on a whole
 * element: they look up its type number, stop for types that store nothing, and handle the common
 * part before the part tied to the kind. The paint, clip and table functions test the dynamic type
 * themselves and return quietly when it is not theirs. Readers and writers come in pairs that
 * share tag names, so a change to one needs the same change in the other.
 */
#include "elementxml.h"
#include "elementxml_p.h"

#include "textformatxml_p.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/element.h"
#include "model/elementpaintbase.h"
#include "model/elementpic.h"
#include "model/elementtable.h"
#include "model/propertybordertable.h"
#include "model/propertylayout.h"
#include "model/propertyoral.h"
#include "model/propertytable.h"
#include "model/propertytext.h"
#include "model/tableitem.h"
#include "model/tablerow.h"

#include <tinyxml.h>

#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

constexpr int kWhiteboard = 10;

// The local value, or the older underscored attribute when that one is not 0.
int LocalValue(const TiXmlElement *style, const char *name, const char *oldName)
{
    const int old = X::GetAttrInt(style, oldName, 0);
    // Gives 7 when local_x is 7 and localX is 5, and 5 when local_x is 0 or absent. WriteLayout
    // stores only the newer names.
    return old != 0 ? old : X::GetAttrInt(style, name, 0);
}

void ReadLayout(const TiXmlElement *style, const TiXmlElement *xml, kiv::PropertyLayout &layout)
{
    DeserializeProperty(style, xml, layout);
    layout.localX = LocalValue(style, "localX", "local_x");
    layout.localY = LocalValue(style, "localY", "local_y");
    layout.localRotation = LocalValue(style, "localRotation", "local_rotation");
    layout.isAutoAdjust = X::GetAttrBoolean(style, "isAutoAdjust", false);
    layout.flipHorizontal = X::GetAttrBoolean(style, "flipHorizontal", false);
    layout.flipVertical = X::GetAttrBoolean(style, "flipVertical", false);
}

void WriteLayout(const kiv::PropertyLayout &layout, TiXmlElement *style, TiXmlElement *xml)
{
    SerializeProperty(layout, style, xml);
    style->SetAttribute("localX", layout.localX);
    style->SetAttribute("localY", layout.localY);
    style->SetAttribute("localRotation", layout.localRotation);
    X::SetAttrBoolean(style, "flipHorizontal", layout.flipHorizontal);
    X::SetAttrBoolean(style, "flipVertical", layout.flipVertical);
}

void ReadOral(const TiXmlElement *xml, kiv::PropertyOral &oral)
{
    oral.SetShowReference(X::GetAttrBoolean(xml, "showReference", true));
    oral.SetShowPronunciation(X::GetAttrBoolean(xml, "showPronunciation", false));
    // The attribute autoShowResult decides whenever it is present, even when it is false. Only
    // without it is showResultWidget consulted, and with neither the result is true.
    oral.SetAutoShowResult(X::ExistAttr(xml, "autoShowResult")
                               ? X::GetAttrBoolean(xml, "autoShowResult", true)
                               : X::GetAttrBoolean(xml, "showResultWidget", true));
    // The recordings belong to the text the property holds before the reference is read.
    const std::string text = oral.GetOralText();
    oral.SetPronunciationRes(text, X::GetAttrChar(xml, "res"));
    // The custom resource and file count only together with the custom flag. WriteOral writes both
    // attributes regardless, so their presence alone means nothing.
    if (X::GetAttrBoolean(xml, "custom", false))
        oral.SetCustomPronunciationRes(text, X::GetAttrChar(xml, "customRes"),
                                       X::GetAttrChar(xml, "customFile"));
    if (const TiXmlElement *reference = xml->FirstChildElement("reference")) {
        oral.SetReferenceText(X::GetNodeChar(reference));
        oral.SetReferenceRef(X::GetAttrInt(reference, "ref", 0),
                             X::GetChildNodeChar(xml, "ref_content"),
                             X::GetAttrBoolean(reference, "use_ref", true));
    }
}

void WriteOral(const kiv::PropertyOral &oral, TiXmlElement *xml)
{
    X::SetAttrBoolean(xml, "showReference", oral.IsShowReference());
    X::SetAttrBoolean(xml, "showPronunciation", oral.IsShowPronunciation());
    X::SetAttrBoolean(xml, "autoShowResult", oral.IsAutoShowResult());
    xml->SetAttribute("res", oral.GetPronunciationRes());
    X::SetAttrBoolean(xml, "custom", oral.IsCustomPronunciation());
    xml->SetAttribute("customRes", oral.CustomPronunciationRes());
    xml->SetAttribute("customFile", oral.CustomPronunciationFileName());
    X::SetChildNode(xml, "reference", oral.GetReferenceText().c_str(), true);
    // The element added by SetChildNode has to be looked up again before attributes can be put on
    // it. The result is used at once without a test, so a reference child must exist here even
    // when the text is empty.
    TiXmlElement *reference = xml->LastChild("reference")->ToElement();
    reference->SetAttribute("ref", oral.GetReferenceRef());
    X::SetAttrBoolean(reference, "use_ref", oral.IsReferenceUseRef());
}

// Returns the sizes in document order, or an empty vector when the header or its sections element
// is missing. A section without its attribute counts as 0 and still takes its place, so later
// sizes do not shift to another row or column.
std::vector<int> ReadSections(const TiXmlElement *xml, const char *header)
{
    std::vector<int> sizes;
    const TiXmlElement *headerXml = xml->FirstChildElement(header);
    const TiXmlElement *sections = headerXml ? headerXml->FirstChildElement("sections") : nullptr;
    if (!sections)
        return sizes;
    for (const TiXmlElement *section = sections->FirstChildElement(); section;
         section = section->NextSiblingElement())
        sizes.push_back(X::GetAttrInt(section, "section", 0));
    return sizes;
}

// One function serves both axes: the caller passes the member that returns a size, and it is
// called on table for 0 up to count - 1. With a count of 0 the header and sections elements are
// still written.
void WriteSections(TiXmlElement *xml, const char *header, int count,
                   int (kiv::ElementTable::*size)(int) const, const kiv::ElementTable &table)
{
    TiXmlElement *sections = AppendElement(AppendElement(xml, header), "sections");
    for (int i = 0; i < count; ++i)
        AppendElement(sections, "section")->SetAttribute("section", (table.*size)(i));
}

void ReadCell(const TiXmlElement *column, kiv::TableItem &cell)
{
    if (const TiXmlElement *text = column->FirstChildElement("text")) {
        cell.SetText(X::GetAttrChar(text, "content"));
        if (const TiXmlElement *format = text->FirstChildElement("textFormat"))
            ReadTextFormat(format, cell.GetTextStyleOption());
    }
    cell.SetRowSpan(X::GetAttrInt(column, "rowSpan", 0));
    cell.SetColumnSpan(X::GetAttrInt(column, "columnSpan", 0));
    cell.SetSkewType(X::GetAttrInt(column, "skewType", 0));
    cell.SetBorderMask(X::GetAttrInt(column, "borderMask", 15));
    if (const TiXmlElement *border = column->FirstChildElement("border"))
        ReadBorder(border, cell.GetBorderStyleOption());
    cell.SetZorder(X::GetAttrInt(column, "zorder", 0));
    // Must stay after the border is read, because the background is copied from the fill colour in
    // the border options. Without a border element the cell takes whatever fill those options
    // already hold.
    cell.SetBackgroundColor(cell.GetBorderStyleOption().fillColor);
}

void WriteCell(const kiv::TableItem &cell, TiXmlElement *column)
{
    TiXmlElement *text = AppendElement(column, "text");
    text->SetAttribute("content", cell.GetText());
    WriteTextFormat(cell.GetTextStyleOption(), AppendElement(text, "textFormat"));
    column->SetAttribute("rowSpan", cell.GetRowSpan());
    column->SetAttribute("columnSpan", cell.GetColumnSpan());
    column->SetAttribute("skewType", cell.GetSkewType());
    column->SetAttribute("zorder", cell.GetZorder());
    column->SetAttribute("borderMask", cell.GetBorderMask());
    WriteBorder(cell.GetBorderStyleOption(), AppendElement(column, "border"));
}

} // namespace

// Picks the format by the dynamic type of the property. The first matching cast wins, so a class
// derived from another one tested here would have to come before its base. Types without a branch
// go to DeserializeProperty. A missing textFormat or border child leaves the property as it is.
void ReadEditorProperty(const TiXmlElement *style, const TiXmlElement *xml, kiv::Property &property)
{
    if (auto *layout = dynamic_cast<kiv::PropertyLayout *>(&property)) {
        ReadLayout(style, xml, *layout);
    } else if (auto *text = dynamic_cast<kiv::PropertyText *>(&property)) {
        if (const TiXmlElement *format = xml->FirstChildElement("textFormat"))
            ReadTextFormat(format, *text);
    } else if (auto *table = dynamic_cast<kiv::PropertyTable *>(&property)) {
        // ReadEditorTable sizes its grid from the table property, so these counts have to be read
        // before the cells. Absent counts give 0 rows and 0 columns.
        table->rows = X::GetAttrInt(xml, "row", 0);
        table->columns = X::GetAttrInt(xml, "column", 0);
    } else if (auto *border = dynamic_cast<kiv::PropertyBorderTable *>(&property)) {
        if (const TiXmlElement *borderXml = xml->FirstChildElement("border"))
            ReadBorder(borderXml, *border);
    } else if (auto *oral = dynamic_cast<kiv::PropertyOral *>(&property)) {
        ReadOral(xml, *oral);
    } else {
        DeserializeProperty(style, xml, property);
    }
}

// Has to test the same types as ReadEditorProperty, or a property would be written in one form and
// read in another. Text and border go into a child of xml, table counts and oral settings onto xml
// itself; only the layout branch and the fallback are given style.
void WriteEditorProperty(const kiv::Property &property, TiXmlElement *style, TiXmlElement *xml)
{
    if (const auto *layout = dynamic_cast<const kiv::PropertyLayout *>(&property)) {
        WriteLayout(*layout, style, xml);
    } else if (const auto *text = dynamic_cast<const kiv::PropertyText *>(&property)) {
        WriteTextFormat(*text, AppendElement(xml, "textFormat"));
    } else if (const auto *table = dynamic_cast<const kiv::PropertyTable *>(&property)) {
        xml->SetAttribute("row", table->rows);
        xml->SetAttribute("column", table->columns);
    } else if (const auto *border = dynamic_cast<const kiv::PropertyBorderTable *>(&property)) {
        WriteBorder(*border, AppendElement(xml, "border"));
    } else if (const auto *oral = dynamic_cast<const kiv::PropertyOral *>(&property)) {
        WriteOral(*oral, xml);
    } else {
        SerializeProperty(property, style, xml);
    }
}

// Does nothing for an element that is not a paint element, so it can be called for other kinds
// too. Points are appended in document order, and nothing here clears points the element already
// has.
void ReadEditorPaint(const TiXmlElement *xml, kiv::Element &element)
{
    auto *paint = dynamic_cast<kiv::ElementPaintBase *>(&element);
    if (!paint)
        return;
    if (const TiXmlElement *points = xml->FirstChildElement("points")) {
        for (const TiXmlElement *point = points->FirstChildElement(); point;
             point = point->NextSiblingElement())
            paint->AppendPoint({ X::GetAttrInt(point, "x", 0), X::GetAttrInt(point, "y", 0) });
    }
    if (const TiXmlElement *origin = xml->FirstChildElement("originStyle")) {
        paint->SetOriginX(X::GetAttrInt(origin, "x", 0));
        paint->SetOriginY(X::GetAttrInt(origin, "y", 0));
        paint->SetOriginWidth(X::GetAttrInt(origin, "width", 0));
        paint->SetOriginHeight(X::GetAttrInt(origin, "height", 0));
        paint->SetOriginAlpha(X::GetAttrInt(origin, "alpha", 0));
        paint->SetOriginRotation(X::GetAttrInt(origin, "rotation", 0));
    }
}

void WriteEditorPaint(const kiv::Element &element, TiXmlElement *xml)
{
    const auto *paint = dynamic_cast<const kiv::ElementPaintBase *>(&element);
    if (!paint)
        return;
    TiXmlElement *points = AppendElement(xml, "points");
    // Points are written by rising index because they carry no number of their own; their place in
    // the XML is what restores the order on reading.
    for (int i = 0; i < paint->GetPointCount(); ++i) {
        TiXmlElement *point = AppendElement(points, "point");
        point->SetAttribute("x", paint->GetPointAt(i).x);
        point->SetAttribute("y", paint->GetPointAt(i).y);
    }
    TiXmlElement *origin = AppendElement(xml, "originStyle");
    origin->SetAttribute("x", paint->GetOriginX());
    origin->SetAttribute("y", paint->GetOriginY());
    origin->SetAttribute("width", paint->GetOriginWidth());
    origin->SetAttribute("height", paint->GetOriginHeight());
    origin->SetAttribute("alpha", paint->GetOriginAlpha());
    origin->SetAttribute("rotation", paint->GetOriginRotation());
}

void ReadEditorClip(const TiXmlElement *xml, kiv::Element &element)
{
    auto *picture = dynamic_cast<kiv::ElementPic *>(&element);
    if (!picture)
        return;
    picture->isClipped = X::GetAttrBoolean(xml, "isClipped", false);
    // The flag governs the details: with isClipped false, a clipInfo child is ignored and the
    // clipInfo of the picture stays as it was.
    const TiXmlElement *clip = picture->isClipped ? xml->FirstChildElement("clipInfo") : nullptr;
    if (!clip)
        return;
    kiv::ElementPic::ClipInfo &info = picture->clipInfo;
    info.x = X::GetAttrInt(clip, "x", 0);
    info.y = X::GetAttrInt(clip, "y", 0);
    info.width = X::GetAttrInt(clip, "width", 0);
    info.height = X::GetAttrInt(clip, "height", 0);
    info.rotation = X::GetAttrInt(clip, "rotation", 0);
    info.resId = X::GetAttrChar(clip, "resId");
    info.originX = X::GetAttrInt(clip, "originX", 0);
    info.originY = X::GetAttrInt(clip, "originY", 0);
    info.originWidth = X::GetAttrInt(clip, "originWidth", 0);
    info.originHeight = X::GetAttrInt(clip, "originHeight", 0);
    info.originRotation = X::GetAttrInt(clip, "originRotation", 0);
    info.originResId = X::GetAttrChar(clip, "originResId");
    info.shape = X::GetAttrInt(clip, "shape", 0);
}

void WriteEditorClip(const kiv::Element &element, TiXmlElement *xml)
{
    const auto *picture = dynamic_cast<const kiv::ElementPic *>(&element);
    if (!picture)
        return;
    X::SetAttrBoolean(xml, "isClipped", picture->isClipped);
    if (!picture->isClipped)
        return;
    const kiv::ElementPic::ClipInfo &info = picture->clipInfo;
    TiXmlElement *clip = AppendElement(xml, "clipInfo");
    clip->SetAttribute("x", info.x);
    clip->SetAttribute("y", info.y);
    clip->SetAttribute("width", info.width);
    clip->SetAttribute("height", info.height);
    clip->SetAttribute("rotation", info.rotation);
    clip->SetAttribute("resId", info.resId);
    clip->SetAttribute("originX", info.originX);
    clip->SetAttribute("originY", info.originY);
    clip->SetAttribute("originWidth", info.originWidth);
    clip->SetAttribute("originHeight", info.originHeight);
    clip->SetAttribute("originRotation", info.originRotation);
    clip->SetAttribute("originResId", info.originResId);
    clip->SetAttribute("shape", info.shape);
}

void ReadEditorTable(const TiXmlElement *xml, kiv::Element &element)
{
    auto *table = dynamic_cast<kiv::ElementTable *>(&element);
    if (!table)
        return;
    const std::vector<int> columns = ReadSections(xml, "horizontalHeader");
    const std::vector<int> rows = ReadSections(xml, "verticalHeader");
    // The grid gets its size before section sizes and cells are applied, since the loops below are
    // bounded by these counts.
    table->SetRowCount(table->GetPropertyTable()->rows);
    table->SetColumnCount(table->GetPropertyTable()->columns);
    // The shorter list decides. With 3 columns and stored sizes 100 and 50, columns 0 and 1 are
    // set and column 2 keeps the size it has; with 5 stored sizes the last two are dropped.
    for (std::size_t i = 0; i < columns.size() && i < std::size_t(table->GetColumnCount()); ++i)
        table->SetHorizontalSectionSize(static_cast<int>(i), columns[i]);
    for (std::size_t i = 0; i < rows.size() && i < std::size_t(table->GetRowCount()); ++i)
        table->SetVerticalSectionSize(static_cast<int>(i), rows[i]);
    // Cells are read only when xml also has a style child, the same condition WriteEditorTable
    // applies before it writes them. Section sizes do not depend on it.
    const TiXmlElement *rowsXml
        = xml->FirstChildElement("style") ? xml->FirstChildElement("rows") : nullptr;
    if (!rowsXml)
        return;
    int index = 0;
    // Rows and cells are matched by position, not by tag name. A row without columns still uses up
    // its index, and elements beyond the row or column count are ignored: with 2 rows, a third row
    // element is never read.
    for (const TiXmlElement *rowXml = rowsXml->FirstChildElement();
         rowXml && index < table->GetRowCount(); rowXml = rowXml->NextSiblingElement()) {
        const kiv::TableRow &row = *table->GetRowAt(index++);
        const TiXmlElement *columnsXml = rowXml->FirstChildElement("columns");
        int cell = 0;
        for (const TiXmlElement *column = columnsXml ? columnsXml->FirstChildElement() : nullptr;
             column && cell < row.GetColumnCount(); column = column->NextSiblingElement())
            ReadCell(column, *row.GetColumn(cell++));
    }
}

void WriteEditorTable(const kiv::Element &element, TiXmlElement *xml)
{
    const auto *table = dynamic_cast<const kiv::ElementTable *>(&element);
    if (!table)
        return;
    WriteSections(xml, "horizontalHeader", table->GetColumnCount(),
                  &kiv::ElementTable::GetHorizontalSectionSize, *table);
    WriteSections(xml, "verticalHeader", table->GetRowCount(),
                  &kiv::ElementTable::GetVerticalSectionSize, *table);
    // The style child must already be in xml if the cells are to be stored; without it the output
    // ends after the two headers.
    if (!xml->FirstChildElement("style"))
        return;
    TiXmlElement *rows = AppendElement(xml, "rows");
    for (int i = 0; i < table->GetRowCount(); ++i) {
        const kiv::TableRow &row = *table->GetRowAt(i);
        TiXmlElement *columns = AppendElement(AppendElement(rows, "row"), "columns");
        for (int j = 0; j < row.GetColumnCount(); ++j)
            WriteCell(*row.GetColumn(j), AppendElement(columns, "column"));
    }
}

void SerializeEditorElement(kiv::Element &element, TiXmlElement *xml)
{
    // A whiteboard is only its tag: its recording lives in a resource.
    const int type = player::GetElementType(element.GetTypeName());
    if (type == 0 || type == kWhiteboard)
        return;
    WriteCommon(element, xml, Dialect::Editor);
    WriteKindData(type, element, xml, Dialect::Editor);
}

// The element must already be of the right kind, because its own type name, not the tag of xml,
// selects what is read. For type 0 and whiteboards it is left unchanged.
void DeserializeEditorElement(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                              kiv::PageManager &pages, kiv::Element &element)
{
    const int type = player::GetElementType(element.GetTypeName());
    if (type == 0 || type == kWhiteboard)
        return;
    ReadCommon(xml, factories, pages, element, Dialect::Editor);
    ReadKindData(type, xml, factories, pages, element, Dialect::Editor);
}

} // namespace kivparser
