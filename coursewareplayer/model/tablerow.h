#pragma once

#include <memory>
#include <vector>

namespace kiv {

class PropertyBorderTable;
class PropertyText;
class TableItem;

// One row of a table: its cells, left to right, and the styles new cells are made from. A row
// of a table refers to the table's default styles; a row copied on its own owns copies of the
// source row's, so a row and its copy never share a style.
class TableRow
{
public:
    TableRow(int columnCount, PropertyBorderTable *defaultBorderStyle,
             PropertyText *defaultTextStyle);
    TableRow(const TableRow &other);
    // Copies the cells; the row refers to the same table styles as the source, or owns copies
    // of the styles the source owns.
    TableRow &operator=(const TableRow &other);
    ~TableRow();

    PropertyBorderTable *GetDefaultBorderStyleOption() const { return m_defaultBorderStyle; }
    PropertyText *GetDefaultTextStyleOption() const { return m_defaultTextStyle; }

    int GetColumnCount() const { return static_cast<int>(m_items.size()); }
    TableItem *GetColumn(int index) const;
    // New cells are made from the row's default styles; the count is at least 0.
    void SetColumnCount(int count);
    void AppendColumn();
    // Before the cell at the index; nothing for an index outside 0 to count - 1.
    void InsertColumn(int index);
    void RemoveColumn(int index);
    void Clear();

private:
    friend class ElementTable;

    // Refers to these styles from now on and drops the copies it owned.
    void UseDefaultStyles(PropertyBorderTable *borderStyle, PropertyText *textStyle);
    void CopyDefaultStyles(const TableRow &other);
    std::unique_ptr<TableItem> NewItem() const;

    PropertyBorderTable *m_defaultBorderStyle;
    PropertyText *m_defaultTextStyle;
    std::unique_ptr<PropertyBorderTable> m_ownBorderStyle;
    std::unique_ptr<PropertyText> m_ownTextStyle;
    std::vector<std::unique_ptr<TableItem>> m_items;
};

} // namespace kiv
