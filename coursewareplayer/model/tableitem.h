#pragma once

#include "propertybordertable.h"
#include "propertytext.h"

#include <string>

namespace kiv {

// One cell of a table, with its own copies of a border style and a text style.
class TableItem
{
public:
    // The styles start from the property defaults and take every field of a given default;
    // the cell keeps no reference to them.
    TableItem(const PropertyBorderTable *defaultBorderStyle, const PropertyText *defaultTextStyle);

    const std::string &GetText() const { return m_text; }
    void SetText(const std::string &text) { m_text = text; }
    int GetRowSpan() const { return m_rowSpan; }
    void SetRowSpan(int rowSpan) { m_rowSpan = rowSpan; }
    int GetColumnSpan() const { return m_columnSpan; }
    void SetColumnSpan(int columnSpan) { m_columnSpan = columnSpan; }
    int GetSkewType() const { return m_skewType; }
    void SetSkewType(int skewType) { m_skewType = skewType; }
    // Which of the four borders are drawn; 15 draws all.
    int GetBorderMask() const { return m_borderMask; }
    void SetBorderMask(int borderMask) { m_borderMask = borderMask; }
    int GetZorder() const { return m_zorder; }
    void SetZorder(int zorder) { m_zorder = zorder; }

    const PropertyBorderTable &GetBorderStyleOption() const { return m_borderStyle; }
    PropertyBorderTable &GetBorderStyleOption() { return m_borderStyle; }
    const PropertyText &GetTextStyleOption() const { return m_textStyle; }
    PropertyText &GetTextStyleOption() { return m_textStyle; }
    void SetBorderStyleOption(const PropertyBorderTable &style) { m_borderStyle = style; }
    void SetTextStyleOption(const PropertyText &style) { m_textStyle = style; }
    // Both styles take the other cell's; text, spans, skew, mask and z-order stay.
    void CopyStyleOptions(const TableItem &other);

    const std::string &GetBackgroundColor() const { return m_borderStyle.fillColor; }
    void SetBackgroundColor(const std::string &color) { m_borderStyle.fillColor = color; }
    void SetBorderColor(const std::string &color) { m_borderStyle.color = color; }
    void SetBorderLineType(int lineType) { m_borderStyle.lineType = lineType; }
    void SetBorderThickness(int thickness) { m_borderStyle.thickness = thickness; }

    void SetFontSize(int fontSize) { m_textStyle.fontSize = fontSize; }
    void SetFontColor(const std::string &color) { m_textStyle.fontColor = color; }
    void SetFontFamily(const std::string &family) { m_textStyle.fontFamily = family; }
    void SetTextHAlign(TextHAlign align) { m_textStyle.hAlign = align; }
    void SetTextVAlign(TextVAlign align) { m_textStyle.vAlign = align; }
    void SetBold(bool bold) { m_textStyle.bold = bold; }
    void SetUnderline(bool underline) { m_textStyle.underline = underline; }
    void SetItalic(bool italic) { m_textStyle.italic = italic; }
    void SetStrikeOut(bool strikeOut) { m_textStyle.strikeOut = strikeOut; }

private:
    std::string m_text;
    int m_rowSpan = 1;
    int m_columnSpan = 1;
    int m_skewType = 0;
    PropertyBorderTable m_borderStyle;
    int m_borderMask = 15;
    PropertyText m_textStyle;
    int m_zorder = 0;
};

} // namespace kiv
