/*
 * Checks ElementTable and the parts it is made of: rows of cells, headers with section sizes, and
 * default styles for new cells. A change of row or column count has to reach the grid, the headers
 * and the table property together. New cells copy the defaults in force when they are made, and
 * later changes to those defaults leave them alone. Much of the rest concerns ownership, so that a
 * copied table or row works after its source has been destroyed, and indexes outside the grid.
 */
#include "model/elementtable.h"
#include "model/propertybordertable.h"
#include "model/propertytable.h"
#include "model/propertytext.h"
#include "model/tableheader.h"
#include "model/tableitem.h"
#include "model/tablerow.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace kiv;

namespace {

PropertyText FontSize(int size)
{
    PropertyText style;
    style.fontSize = size;
    return style;
}

TEST(ElementTable, NewTableIsEmpty)
{
    const ElementTable table(1, nullptr);
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(table.GetHorizontalDefaultSectionSize(), 50);
    EXPECT_EQ(table.GetVerticalDefaultSectionSize(), 50);
    // With no cells to compare, the maximum is the lowest int, so a caller cannot take it for a
    // real z-order without checking.
    EXPECT_EQ(table.GetMaxZorder(), std::numeric_limits<int>::min());
    EXPECT_EQ(table.GetDefaultTextStyleOption()->fontSize, 24);
    EXPECT_FALSE(table.GetPropertyTable()->serializable);
    EXPECT_FALSE(table.GetDefaultTextStyleOption()->serializable);
    EXPECT_FALSE(table.GetDefaultBorderStyleOption()->serializable);
}

TEST(ElementTable, CountsKeepGridHeadersAndPropertyInStep)
{
    ElementTable table(1, nullptr);
    // Columns are set while there are no rows yet; the rows added next must still come with three
    // cells.
    table.SetColumnCount(3);
    table.SetRowCount(2);
    EXPECT_EQ(table.GetPropertyTable()->rows, 2);
    EXPECT_EQ(table.GetPropertyTable()->columns, 3);
    EXPECT_EQ(table.GetVerticalSectionSize(1), 50);
    EXPECT_EQ(table.GetHorizontalSectionSize(2), 50);
    // Sections run from 0 to 2, and a section that does not exist has size 0.
    EXPECT_EQ(table.GetHorizontalSectionSize(3), 0);
    for (int row = 0; row < 2; ++row) {
        // An assertion rather than an expectation, because the inner loop dereferences the cells
        // and would crash on a short row.
        ASSERT_EQ(table.GetRowAt(row)->GetColumnCount(), 3);
        for (int column = 0; column < 3; ++column) {
            const TableItem *item = table.GetItem(row, column);
            EXPECT_EQ(item->GetRowSpan(), 1);
            EXPECT_EQ(item->GetColumnSpan(), 1);
            EXPECT_EQ(item->GetSkewType(), 0);
            EXPECT_EQ(item->GetBorderMask(), 15);
            EXPECT_EQ(item->GetZorder(), 0);
            EXPECT_EQ(item->GetTextStyleOption().fontSize, 24);
            EXPECT_FALSE(item->GetTextStyleOption().serializable);
            EXPECT_EQ(item->GetBorderStyleOption().color, "#ff000000");
        }
    }

    // Taken together, these inserts and the row removal leave one row more than before, 3 instead
    // of 2.
    table.InsertRow(10);
    table.InsertRow(-1);
    table.RemoveRow(3);
    table.RemoveColumn(-1);
    EXPECT_EQ(table.GetRowCount(), 3);
    // Index 3 equals the column count, and the table accepts it as an append. The count goes from
    // 3 to 4, then 5 with the insert at 0, and back to 4 with the removal.
    table.InsertColumn(3);
    table.InsertColumn(0);
    table.RemoveColumn(1);
    EXPECT_EQ(table.GetColumnCount(), 4);
    EXPECT_EQ(table.GetRowAt(2)->GetColumnCount(), 4);
    table.RemoveRow(0);
    // A negative count empties the table, and the property follows it down to 0.
    table.SetRowCount(-5);
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetPropertyTable()->rows, 0);
    EXPECT_EQ(table.GetVerticalSectionSize(0), 0);
}

TEST(ElementTable, NewCellsTakeTheDefaultsOfTheMoment)
{
    ElementTable table(1, nullptr);
    table.SetColumnCount(1);
    table.SetRowCount(1);
    // Cell (0, 0) already exists and keeps 24. The column and row added after this line produce
    // cells with 30.
    table.SetDefaultTextStyleOption(FontSize(30));
    table.AppendColumn();
    table.AppendRow();
    EXPECT_EQ(table.GetItem(0, 0)->GetTextStyleOption().fontSize, 24);
    EXPECT_EQ(table.GetItem(0, 1)->GetTextStyleOption().fontSize, 30);
    EXPECT_EQ(table.GetItem(1, 0)->GetTextStyleOption().fontSize, 30);
}

TEST(ElementTable, CellsOutsideTheGrid)
{
    ElementTable table(1, nullptr);
    table.SetColumnCount(3);
    table.SetRowCount(1);
    EXPECT_EQ(table.GetItem(0, 5), nullptr);
    EXPECT_EQ(table.GetItem(-1, 0), nullptr);
    // A missing cell reports a span of 1, so span lookups need no null check first.
    EXPECT_EQ(table.GetRowSpan(0, 5), 1);
    EXPECT_EQ(table.GetColumnSpan(-1, 0), 1);
    table.SetSpan(0, 5, 3, 3);
    // The span is stored as given and not cut to the grid: 4 rows are kept although the table has
    // one.
    table.SetSpan(0, 1, 4, 2);
    EXPECT_EQ(table.GetRowSpan(0, 1), 4);
    EXPECT_EQ(table.GetColumnSpan(0, 1), 2);
}

TEST(ElementTable, MaxZorderOfTheCells)
{
    ElementTable table(1, nullptr);
    table.SetColumnCount(3);
    table.SetRowCount(1);
    table.GetItem(0, 0)->SetZorder(2);
    table.GetItem(0, 1)->SetZorder(7);
    table.GetItem(0, 2)->SetZorder(-1);
    EXPECT_EQ(table.GetMaxZorder(), 7);
}

TEST(ElementTable, CopyOwnsItsGridAndItsDefaults)
{
    auto source = std::make_unique<ElementTable>(9, nullptr);
    source->SetColumnCount(3);
    source->SetRowCount(2);
    source->SetResId("drawn");
    source->SetHorizontalSectionSize(1, 120);
    source->GetItem(1, 2)->SetText("cell");
    source->SetSpan(0, 0, 2, 1);
    source->GetItem(0, 1)->SetZorder(5);

    const std::unique_ptr<ElementTable> copy(static_cast<ElementTable *>(source->Clone()));
    // Changing the source after cloning and then destroying it shows whether the copy still leans
    // on the source's styles. The copy must stay at 24 and at three columns.
    source->SetDefaultTextStyleOption(FontSize(40));
    source->AppendColumn();
    EXPECT_EQ(source->GetItem(0, 3)->GetTextStyleOption().fontSize, 40);
    source.reset();

    EXPECT_EQ(copy->id, 9);
    EXPECT_EQ(copy->GetResId(), "drawn");
    EXPECT_EQ(copy->GetRowCount(), 2);
    EXPECT_EQ(copy->GetColumnCount(), 3);
    EXPECT_EQ(copy->GetHorizontalSectionSize(1), 120);
    EXPECT_EQ(copy->GetItem(1, 2)->GetText(), "cell");
    EXPECT_EQ(copy->GetRowSpan(0, 0), 2);
    EXPECT_EQ(copy->GetMaxZorder(), 5);
    for (int row = 0; row < copy->GetRowCount(); ++row) {
        // Rows hold a pointer to the default style, and in a copy it must lead to the copy's own
        // object. A pointer left on the source would dangle after the reset above.
        EXPECT_EQ(copy->GetRowAt(row)->GetDefaultTextStyleOption(),
                  copy->GetDefaultTextStyleOption());
    }

    // The copy's new cells follow the copy's defaults, not the source's.
    copy->AppendColumn();
    EXPECT_EQ(copy->GetItem(0, 3)->GetTextStyleOption().fontSize, 24);
    copy->SetDefaultTextStyleOption(FontSize(33));
    // The copy has 4 columns here and gets a fifth at the front, so (0, 0) is a new cell. The
    // appended row is row 2, and its last cell is (2, 4).
    copy->InsertColumn(0);
    copy->AppendRow();
    EXPECT_EQ(copy->GetItem(0, 0)->GetTextStyleOption().fontSize, 33);
    EXPECT_EQ(copy->GetItem(2, 4)->GetTextStyleOption().fontSize, 33);
}

TEST(ElementTable, ResourceOfThePreDrawnImageOnly)
{
    ElementTable table(1, nullptr);
    table.SetColumnCount(1);
    table.SetRowCount(1);
    // Cell text that looks like a file name must not be reported as a resource; the table's own
    // resource id is the one that counts and gets renamed.
    table.GetItem(0, 0)->SetText("image.png");
    table.SetResId("grid");
    table.MapNewResource("grid", "grid2");
    EXPECT_TRUE(table.IsResourceUsed("grid2"));
    EXPECT_FALSE(table.IsResourceUsed("image.png"));
    std::set<std::string> resources;
    table.GetResourceList(resources);
    EXPECT_EQ(resources, std::set<std::string> { "grid2" });
}

TEST(TableRow, CopiesOwnTheirDefaultStyles)
{
    PropertyBorderTable border;
    PropertyText text = FontSize(18);
    // A row built from style pointers shares the caller's objects, so border and text must outlive
    // its use of them. Copying the row makes separate styles, which is why the copy still hands
    // out 18 after text changes to 50.
    auto source = std::make_unique<TableRow>(2, &border, &text);
    TableRow copy(*source);
    EXPECT_NE(copy.GetDefaultTextStyleOption(), &text);
    text.fontSize = 50;
    source.reset();
    copy.AppendColumn();
    EXPECT_EQ(copy.GetColumn(2)->GetTextStyleOption().fontSize, 18);

    TableRow assigned(0, &border, &text);
    assigned = copy;
    EXPECT_EQ(assigned.GetColumnCount(), 3);
    EXPECT_NE(assigned.GetDefaultTextStyleOption(), copy.GetDefaultTextStyleOption());
    TableRow sharing(1, &border, &text);
    // Assignment follows the source's kind of ownership: from a row with its own styles it makes
    // new ones, and from a sharing row it takes over the caller's pointer.
    assigned = sharing;
    EXPECT_EQ(assigned.GetDefaultTextStyleOption(), &text);
    EXPECT_EQ(assigned.GetColumnCount(), 1);
}

TEST(TableRow, CellsByIndex)
{
    TableRow row(2, nullptr, nullptr);
    // Unlike the table, a row ignores an insert at an index equal to its count, so it still has 2
    // columns.
    row.InsertColumn(2);
    EXPECT_EQ(row.GetColumnCount(), 2);
    row.InsertColumn(0);
    row.RemoveColumn(3);
    EXPECT_EQ(row.GetColumnCount(), 3);
    // Marks the middle of three cells; after the first is removed it must be found at index 0.
    row.GetColumn(1)->SetText("second");
    row.RemoveColumn(0);
    EXPECT_EQ(row.GetColumn(0)->GetText(), "second");
    EXPECT_EQ(row.GetColumn(-1), nullptr);
    row.SetColumnCount(-1);
    EXPECT_EQ(row.GetColumnCount(), 0);
    row.AppendColumn();
    row.Clear();
    EXPECT_EQ(row.GetColumnCount(), 0);
}

TEST(TableHeader, SectionsByIndex)
{
    TableHeader header(2);
    // Existing sections keep 50, and the new default applies to sections added from here on. The
    // appends give 50, 50, 30, 70. The insert at 4 equals the count and is ignored, and the insert
    // at 0 leads to 30, 50, 50, 30, 70.
    header.SetDefaultSectionSize(30);
    header.AppendSection();
    header.AppendSection(70);
    header.InsertSection(4);
    header.InsertSection(0);
    EXPECT_EQ(header.GetSectionCount(), 5);
    EXPECT_EQ(header.GetSectionSize(0), 30);
    EXPECT_EQ(header.GetSectionSize(1), 50);
    EXPECT_EQ(header.GetSectionSize(4), 70);
    EXPECT_EQ(header.GetSectionSize(5), 0);
    header.SetSectionSize(5, 1);
    header.RemoveSection(5);
    header.RemoveSection(0);
    EXPECT_EQ(header.GetSectionSize(0), 50);
    header.SetSectionCount(1);
    EXPECT_EQ(header.GetSectionCount(), 1);
}

TEST(TableItem, StylesComeFromTheDefaultsAndStayTheCellsOwn)
{
    PropertyBorderTable border;
    border.fillColor = "#ff101010";
    border.serializable = false;
    // The missing text default falls back to a size of 24, while the border default is copied
    // along with its serializable flag.
    const TableItem fromDefaults(&border, nullptr);
    EXPECT_EQ(fromDefaults.GetBackgroundColor(), "#ff101010");
    EXPECT_FALSE(fromDefaults.GetBorderStyleOption().serializable);
    EXPECT_EQ(fromDefaults.GetTextStyleOption().fontSize, 24);

    TableItem item(nullptr, nullptr);
    item.SetText("kept");
    item.SetBorderMask(3);
    // Copying styles brings the background color over but leaves the cell's text and border mask
    // as they were.
    item.CopyStyleOptions(fromDefaults);
    EXPECT_EQ(item.GetBackgroundColor(), "#ff101010");
    EXPECT_EQ(item.GetText(), "kept");
    EXPECT_EQ(item.GetBorderMask(), 3);
    item.SetFontSize(11);
    item.SetBold(true);
    item.SetBorderColor("#ff202020");
    EXPECT_EQ(item.GetTextStyleOption().fontSize, 11);
    EXPECT_TRUE(item.GetTextStyleOption().bold);
    EXPECT_EQ(item.GetBorderStyleOption().color, "#ff202020");
    // The border color set on the other cell must not show up here, since the two cells do not
    // share a style object.
    EXPECT_EQ(fromDefaults.GetBorderStyleOption().color, "#ff000000");
}

} // namespace
