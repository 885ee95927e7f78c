/*
 * Holds a table as rows of cells, with one header for the row sections, one for the column
 * sections and a property with the two counts. Each change of shape updates the header, the rows
 * and the stored count in the same call, because sizes, cells and counts are read from different
 * places. Rows are given pointers to the table's default border and text styles, so those two
 * objects must stay in place while the rows use them.
 */
#include "elementtable.h"

#include "ownedlist_p.h"
#include "propertybordertable.h"
#include "propertytable.h"
#include "propertytext.h"
#include "tableitem.h"
#include "tablerow.h"

#include <algorithm>
#include <limits>

namespace kiv {

ElementTable::ElementTable(int id, Element *parent)
    : Element(kType, id, parent)
    , m_table(OwnUnserialized(new PropertyTable))
    , m_defaultTextStyle(OwnUnserialized(new PropertyText))
    , m_defaultBorderStyle(OwnUnserialized(new PropertyBorderTable))
{
}

ElementTable::ElementTable(const ElementTable &other)
    : Element(other)
    , m_resId(other.m_resId)
    , m_table(Own(new PropertyTable(*other.m_table)))
    , m_horizontalHeader(other.m_horizontalHeader)
    , m_verticalHeader(other.m_verticalHeader)
    , m_rows(CopyItems(other.m_rows))
    , m_defaultTextStyle(Own(new PropertyText(*other.m_defaultTextStyle)))
    , m_defaultBorderStyle(Own(new PropertyBorderTable(*other.m_defaultBorderStyle)))
{
    // Points the copied rows at this table's own default styles, so that they do not depend on
    // those of the table they were copied from, which may be gone first.
    for (const auto &row : m_rows)
        row->UseDefaultStyles(m_defaultBorderStyle, m_defaultTextStyle);
}

ElementTable::~ElementTable() = default;

bool ElementTable::IsResourceUsed(const std::string &resId) const
{
    return resId == m_resId || Element::IsResourceUsed(resId);
}

void ElementTable::MapNewResource(const std::string &oldId, const std::string &newId)
{
    if (m_resId == oldId)
        m_resId = newId;
    Element::MapNewResource(oldId, newId);
}

void ElementTable::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    if (!m_resId.empty())
        resources.insert(m_resId);
}

int ElementTable::GetColumnCount() const
{
    return m_table->columns;
}

TableRow *ElementTable::GetRowAt(int index) const
{
    return ItemAt(m_rows, index);
}

// Makes a row as wide as the stored column count, so that count has to be right before rows are
// added. The caller takes ownership.
TableRow *ElementTable::NewRow() const
{
    return new TableRow(m_table->columns, m_defaultBorderStyle, m_defaultTextStyle);
}

void ElementTable::SetRowCount(int count)
{
    // A negative count becomes 0 and so empties the table.
    count = std::max(count, 0);
    if (count == GetRowCount())
        return;
    m_verticalHeader.SetSectionCount(count);
    if (GetRowCount() > count)
        m_rows.resize(static_cast<std::size_t>(count));
    // At most one of the two steps does anything: going from 5 rows to 3 drops the last two, going
    // from 3 to 5 adds two at the end.
    while (GetRowCount() < count)
        m_rows.emplace_back(NewRow());
    m_table->rows = count;
}

void ElementTable::AppendRow()
{
    m_verticalHeader.AppendSection();
    m_rows.emplace_back(NewRow());
    ++m_table->rows;
}

// An index at or past the end appends, so InsertRow(7) on three rows makes row 3; a negative index
// does nothing. InsertColumn follows the same rule.
void ElementTable::InsertRow(int index)
{
    if (index >= GetRowCount())
        return AppendRow();
    if (index < 0)
        return;
    m_verticalHeader.InsertSection(index);
    m_rows.emplace(m_rows.begin() + index, NewRow());
    ++m_table->rows;
}

void ElementTable::RemoveRow(int index)
{
    // The header and the count change only after a row has really gone, so an index out of range
    // leaves all three as they were.
    if (!RemoveItemAt(m_rows, index))
        return;
    m_verticalHeader.RemoveSection(index);
    --m_table->rows;
}

void ElementTable::SetColumnCount(int count)
{
    count = std::max(count, 0);
    if (count == m_horizontalHeader.GetSectionCount())
        return;
    m_table->columns = count;
    m_horizontalHeader.SetSectionCount(count);
    for (const auto &row : m_rows)
        row->SetColumnCount(count);
}

void ElementTable::AppendColumn()
{
    m_horizontalHeader.AppendSection();
    for (const auto &row : m_rows)
        row->AppendColumn();
    ++m_table->columns;
}

void ElementTable::InsertColumn(int index)
{
    if (index >= m_table->columns)
        return AppendColumn();
    if (index < 0)
        return;
    m_horizontalHeader.InsertSection(index);
    for (const auto &row : m_rows)
        row->InsertColumn(index);
    ++m_table->columns;
}

void ElementTable::RemoveColumn(int index)
{
    // The check comes first because the header and the rows are changed one after another, and
    // they must all lose the same column.
    if (index < 0 || index >= m_table->columns)
        return;
    m_horizontalHeader.RemoveSection(index);
    for (const auto &row : m_rows)
        row->RemoveColumn(index);
    --m_table->columns;
}

TableItem *ElementTable::GetItem(int row, int column) const
{
    const TableRow *cells = GetRowAt(row);
    return cells ? cells->GetColumn(column) : nullptr;
}

// A position without a cell reports 1, the span of an unmerged cell.
int ElementTable::GetRowSpan(int row, int column) const
{
    const TableItem *item = GetItem(row, column);
    return item ? item->GetRowSpan() : 1;
}

int ElementTable::GetColumnSpan(int row, int column) const
{
    const TableItem *item = GetItem(row, column);
    return item ? item->GetColumnSpan() : 1;
}

// Writes to the one cell only; the cells that the span covers are not altered here, and a position
// without a cell is ignored.
void ElementTable::SetSpan(int row, int column, int rowSpan, int columnSpan)
{
    if (TableItem *item = GetItem(row, column)) {
        item->SetRowSpan(rowSpan);
        item->SetColumnSpan(columnSpan);
    }
}

int ElementTable::GetHorizontalDefaultSectionSize() const
{
    return m_horizontalHeader.GetDefaultSectionSize();
}

void ElementTable::SetHorizontalDefaultSectionSize(int size)
{
    m_horizontalHeader.SetDefaultSectionSize(size);
}

int ElementTable::GetVerticalDefaultSectionSize() const
{
    return m_verticalHeader.GetDefaultSectionSize();
}

void ElementTable::SetVerticalDefaultSectionSize(int size)
{
    m_verticalHeader.SetDefaultSectionSize(size);
}

int ElementTable::GetHorizontalSectionSize(int index) const
{
    return m_horizontalHeader.GetSectionSize(index);
}

void ElementTable::SetHorizontalSectionSize(int index, int size)
{
    m_horizontalHeader.SetSectionSize(index, size);
}

int ElementTable::GetVerticalSectionSize(int index) const
{
    return m_verticalHeader.GetSectionSize(index);
}

void ElementTable::SetVerticalSectionSize(int index, int size)
{
    m_verticalHeader.SetSectionSize(index, size);
}

// Assigns into the existing object instead of replacing it, since the rows were given its address.
void ElementTable::SetDefaultTextStyleOption(const PropertyText &style)
{
    *m_defaultTextStyle = style;
}

void ElementTable::SetDefaultBorderStyleOption(const PropertyBorderTable &style)
{
    *m_defaultBorderStyle = style;
}

// Cells at 3, 7 and 5 give 7, and positions without a cell are skipped. If there is no cell at all
// the result is the lowest int, not 0, so a caller has to expect that value before doing
// arithmetic with it.
int ElementTable::GetMaxZorder() const
{
    int maximum = std::numeric_limits<int>::min();
    for (const auto &row : m_rows) {
        for (int column = 0; column < m_table->columns; ++column) {
            if (const TableItem *item = row->GetColumn(column))
                maximum = std::max(maximum, item->GetZorder());
        }
    }
    return maximum;
}

} // namespace kiv
