/*
 * Copies text formats and table borders between their model objects and XML attributes, field by
 * field. Each reader has a writer using the same attribute names, so a name changed on one side
 * must be changed on the other. The readers assign every field they know and do not merge with
 * earlier values.
 */
#include "textformatxml_p.h"

#include "xmlutility.h"

#include "model/propertybordertable.h"
#include "model/propertytext.h"

#include <tinyxml.h>

namespace kivparser {

namespace {

using X = XmlUtility;

// Smallest line height accepted from the text; it is itself still valid.
constexpr int kSmallestLineHeight = 50;

} // namespace

// Call this before setting anything that should override the text, because an attribute that is
// missing resets its field instead of keeping it.
void ReadTextFormat(const TiXmlElement *format, kiv::PropertyText &text)
{
    text.fontSize = X::GetAttrInt(format, "fontSize", 0);
    text.fontColor = X::GetAttrChar(format, "fontColor");
    text.listType = X::GetAttrInt(format, "listType", 0);
    text.fontFamily = X::GetAttrChar(format, "fontFamily");
    text.hAlign = X::GetAttrInt(format, "hAlign", 0);
    text.vAlign = X::GetAttrInt(format, "vAlign", 0);
    const int lineHeight = X::GetAttrInt(format, "lineHeight", 0);
    // Anything too small is replaced by 100, not raised to the limit: 49 gives 100, 50 stays 50,
    // and a missing attribute, read as 0, also gives 100.
    text.lineHeight = lineHeight < kSmallestLineHeight ? 100 : lineHeight;
    text.bold = X::GetAttrBoolean(format, "bold", false);
    text.underline = X::GetAttrBoolean(format, "underline", false);
    text.italic = X::GetAttrBoolean(format, "italic", false);
    text.strikeOut = X::GetAttrBoolean(format, "strikeOut", false);
    text.textArea = X::GetAttrBoolean(format, "textArea", false);
    text.script = X::GetAttrInt(format, "script", 0);
}

// The line height is written as it stands, so a model value of 30 would come back as 100.
void WriteTextFormat(const kiv::PropertyText &text, TiXmlElement *format)
{
    format->SetAttribute("fontSize", text.fontSize);
    format->SetAttribute("fontColor", text.fontColor);
    format->SetAttribute("listType", text.listType);
    format->SetAttribute("fontFamily", text.fontFamily);
    format->SetAttribute("hAlign", text.hAlign);
    format->SetAttribute("vAlign", text.vAlign);
    format->SetAttribute("lineHeight", text.lineHeight);
    X::SetAttrBoolean(format, "bold", text.bold);
    X::SetAttrBoolean(format, "underline", text.underline);
    X::SetAttrBoolean(format, "italic", text.italic);
    X::SetAttrBoolean(format, "strikeOut", text.strikeOut);
    X::SetAttrBoolean(format, "textArea", text.textArea);
    format->SetAttribute("script", text.script);
}

// An element without attributes gives line type 0, thickness 0 and empty colours.
void ReadBorder(const TiXmlElement *border, kiv::PropertyBorderTable &style)
{
    style.lineType = X::GetAttrInt(border, "lineType", 0);
    style.color = X::GetAttrChar(border, "color");
    style.fillColor = X::GetAttrChar(border, "fillColor");
    style.thickness = X::GetAttrInt(border, "thickness", 0);
    style.borderType = X::GetAttrInt(border, "borderType", 0);
    style.skewType = X::GetAttrInt(border, "skewType", 0);
}

// All six values are written, zeros and empty colours included, so the text states the complete
// border.
void WriteBorder(const kiv::PropertyBorderTable &style, TiXmlElement *border)
{
    border->SetAttribute("lineType", style.lineType);
    border->SetAttribute("color", style.color);
    border->SetAttribute("fillColor", style.fillColor);
    border->SetAttribute("thickness", style.thickness);
    border->SetAttribute("borderType", style.borderType);
    border->SetAttribute("skewType", style.skewType);
}

} // namespace kivparser
