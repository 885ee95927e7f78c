/*
 * Owns the cells of a row and points to the default styles that new cells copy. Those defaults are
 * either borrowed from the caller or owned by the row itself; when owned, the default pointer must
 * refer to the owned object. Changing the defaults later leaves existing cells as they are.
 */
#include "tablerow.h"

#include "ownedlist_p.h"
#include "tableitem.h"

#include <algorithm>

namespace kiv {

namespace {

template<typename Style> std::unique_ptr<Style> CopyOf(const Style *style)
{
    return style ? std::make_unique<Style>(*style) : nullptr;
}

} // namespace

TableRow::TableRow(int columnCount, PropertyBorderTable *defaultBorderStyle,
                   PropertyText *defaultTextStyle)
    : m_defaultBorderStyle(defaultBorderStyle)
    , m_defaultTextStyle(defaultTextStyle)
{
    SetColumnCount(columnCount);
}

// The copy gets its own defaults even where the other row only borrows them, so it does not depend
// on how long they live.
TableRow::TableRow(const TableRow &other)
    : m_ownBorderStyle(CopyOf(other.m_defaultBorderStyle))
    , m_ownTextStyle(CopyOf(other.m_defaultTextStyle))
    , m_items(CopyItems(other.m_items))
{
    m_defaultBorderStyle = m_ownBorderStyle.get();
    m_defaultTextStyle = m_ownTextStyle.get();
}

TableRow &TableRow::operator=(const TableRow &other)
{
    if (this == &other)
        return *this;
    m_items = CopyItems(other.m_items);
    CopyDefaultStyles(other);
    return *this;
}

TableRow::~TableRow() = default;

// Unlike the copy constructor, shares borrowed styles by pointer, so they must outlive this row's
// use too. Owned ones are duplicated because they end with the other row.
void TableRow::CopyDefaultStyles(const TableRow &other)
{
    std::unique_ptr<PropertyBorderTable> border
        = other.m_ownBorderStyle ? CopyOf(other.m_ownBorderStyle.get()) : nullptr;
    std::unique_ptr<PropertyText> text
        = other.m_ownTextStyle ? CopyOf(other.m_ownTextStyle.get()) : nullptr;
    // Taken before the moves below, which leave border and text null but keep the objects at their
    // addresses.
    m_defaultBorderStyle = border ? border.get() : other.m_defaultBorderStyle;
    m_defaultTextStyle = text ? text.get() : other.m_defaultTextStyle;
    m_ownBorderStyle = std::move(border);
    m_ownTextStyle = std::move(text);
}

void TableRow::UseDefaultStyles(PropertyBorderTable *borderStyle, PropertyText *textStyle)
{
    m_defaultBorderStyle = borderStyle;
    m_defaultTextStyle = textStyle;
    // The styles passed in must not be the ones owned here, as those are deleted now.
    m_ownBorderStyle.reset();
    m_ownTextStyle.reset();
}

std::unique_ptr<TableItem> TableRow::NewItem() const
{
    return std::make_unique<TableItem>(m_defaultBorderStyle, m_defaultTextStyle);
}

TableItem *TableRow::GetColumn(int index) const
{
    return ItemAt(m_items, index);
}

void TableRow::SetColumnCount(int count)
{
    const auto size = static_cast<std::size_t>(std::max(count, 0));
    // resize serves only to shrink: growing with it would add null pointers instead of cells.
    if (m_items.size() > size)
        m_items.resize(size);
    while (m_items.size() < size)
        m_items.push_back(NewItem());
}

void TableRow::AppendColumn()
{
    m_items.push_back(NewItem());
}

void TableRow::InsertColumn(int index)
{
    if (index >= 0 && index < GetColumnCount())
        m_items.insert(m_items.begin() + index, NewItem());
}

void TableRow::RemoveColumn(int index)
{
    RemoveItemAt(m_items, index);
}

void TableRow::Clear()
{
    m_items.clear();
}

} // namespace kiv
