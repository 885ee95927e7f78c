#pragma once

class TiXmlElement;

namespace kiv {
class PropertyBorderTable;
class PropertyText;
} // namespace kiv

namespace kivparser {

// The editor's "textFormat" and "border" forms, shared by text elements, table cells and the
// style library. A missing attribute reads as 0 or empty; a line height below 50 as 100.
void ReadTextFormat(const TiXmlElement *format, kiv::PropertyText &text);
void WriteTextFormat(const kiv::PropertyText &text, TiXmlElement *format);
void ReadBorder(const TiXmlElement *border, kiv::PropertyBorderTable &style);
void WriteBorder(const kiv::PropertyBorderTable &style, TiXmlElement *border);

} // namespace kivparser
