#pragma once

#include "element.h"
#include "tableheader.h"

#include <memory>
#include <string>
#include <vector>

namespace kiv {

class PropertyBorderTable;
class PropertyTable;
class PropertyText;
class TableItem;
class TableRow;

// A table element. The player shows its pre-drawn image; the editor keeps the grid of cells
// with its section sizes and the default styles new cells take. The row count equals the table
// property's rows and the row sections; every row has the table property's columns cells, one
// per column section.
class ElementTable : public Element
{
public:
    static constexpr const char *kType = "table";

    ElementTable(int id, Element *parent);
    // The rows of the copy refer to the copy's own default styles.
    ElementTable(const ElementTable &other);
    ~ElementTable() override;

    bool IsResourceUsed(const std::string &resId) const override;
    void MapNewResource(const std::string &oldId, const std::string &newId) override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementTable(*this); }

    PropertyTable *GetPropertyTable() const { return m_table; }
    const std::string &GetResId() const { return m_resId; }
    void SetResId(const std::string &resId) { m_resId = resId; }

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const;
    TableRow *GetRowAt(int index) const;
    // Counts are at least 0; new rows and cells take the default styles of the moment.
    void SetRowCount(int count);
    void AppendRow();
    // An index at or past the count appends; a negative one does nothing.
    void InsertRow(int index);
    void RemoveRow(int index);
    void SetColumnCount(int count);
    void AppendColumn();
    void InsertColumn(int index);
    void RemoveColumn(int index);

    TableItem *GetItem(int row, int column) const;
    // 1 when there is no such cell.
    int GetRowSpan(int row, int column) const;
    int GetColumnSpan(int row, int column) const;
    // Spans are not checked against the size of the table.
    void SetSpan(int row, int column, int rowSpan, int columnSpan);

    int GetHorizontalDefaultSectionSize() const;
    void SetHorizontalDefaultSectionSize(int size);
    int GetVerticalDefaultSectionSize() const;
    void SetVerticalDefaultSectionSize(int size);
    int GetHorizontalSectionSize(int index) const;
    void SetHorizontalSectionSize(int index, int size);
    int GetVerticalSectionSize(int index) const;
    void SetVerticalSectionSize(int index, int size);

    PropertyText *GetDefaultTextStyleOption() const { return m_defaultTextStyle; }
    PropertyBorderTable *GetDefaultBorderStyleOption() const { return m_defaultBorderStyle; }
    // Cells made afterwards take the new values; existing cells keep theirs.
    void SetDefaultTextStyleOption(const PropertyText &style);
    void SetDefaultBorderStyleOption(const PropertyBorderTable &style);

    // The largest z-order of the cells; the smallest int when there is no cell.
    int GetMaxZorder() const;

private:
    TableRow *NewRow() const;

    std::string m_resId;
    PropertyTable *m_table;
    TableHeader m_horizontalHeader;
    TableHeader m_verticalHeader;
    std::vector<std::unique_ptr<TableRow>> m_rows;
    PropertyText *m_defaultTextStyle;
    PropertyBorderTable *m_defaultBorderStyle;
};

} // namespace kiv
