/*
 * Checks how StyleLibrary stores, finds and copies text styles, and what a TextStyle turns into
 * when cloned. Styles enter through AppendStyle and are then reached by index or by comparing
 * their text settings with a PropertyText. The library owns its styles, so copies and assignments
 * must produce separate objects with equal content.
 */
#include "dynamictype.h"

#include "model/propertytext.h"
#include "model/stylelibrary.h"
#include "model/textstyle.h"

#include <gtest/gtest.h>

#include <memory>

using kiv::PropertyText;
using kiv::StyleLibrary;
using kiv::TextStyle;

namespace {

// Sets three fields and leaves the rest at their defaults, so two results with the same size
// differ in name alone.
TextStyle Style(const char *name, int fontSize)
{
    TextStyle style;
    style.name = name;
    style.sample = "Aa";
    style.fontSize = fontSize;
    return style;
}

TEST(StyleLibrary, StylesByIndex)
{
    StyleLibrary library;
    const TextStyle *first = library.AppendStyle(Style("a", 10));
    library.AppendStyle(Style("b", 20));
    library.AppendStyle(Style("c", 30));
    EXPECT_EQ(library.GetStyleAt(0), first);
    EXPECT_EQ(library.GetStyleAt(-1), nullptr);
    EXPECT_EQ(library.GetStyleAt(3), nullptr);
    // Three styles occupy indexes 0 to 2, so 3 and -1 are both out of range and must remove
    // nothing. Removing index 0 afterwards moves "b" and "c" down by one.
    library.RemoveStyle(3);
    library.RemoveStyle(-1);
    EXPECT_EQ(library.GetStyleCount(), 3);
    library.RemoveStyle(0);
    EXPECT_EQ(library.GetStyleAt(0)->name, "b");
    EXPECT_EQ(library.GetStyleAt(1)->name, "c");
}

TEST(StyleLibrary, ResourceUseNeedsAStyleAndTheMarker)
{
    StyleLibrary library;
    // The marker alone is not enough while the library holds no style. Once a style is there, a
    // path that contains the marker counts, but one lacking its last letter does not.
    EXPECT_FALSE(library.IsResourceUsed("style_library"));
    library.AppendStyle(TextStyle());
    EXPECT_TRUE(library.IsResourceUsed("res/style_library/1.png"));
    EXPECT_FALSE(library.IsResourceUsed("style_librar"));
    EXPECT_FALSE(library.IsResourceUsed(""));
}

TEST(StyleLibrary, MatchIgnoresListTypeLineHeightAndNames)
{
    StyleLibrary library;
    TextStyle first = Style("first", 18);
    // These two values differ from those of the text searched for below, yet the style still
    // matches. The second style would fit too, so the result also shows that the earlier one wins.
    first.lineHeight = 150;
    first.listType = 2;
    library.AppendStyle(first);
    library.AppendStyle(Style("second", 18));

    PropertyText text;
    text.fontSize = 18;
    EXPECT_EQ(library.MatchedStyle(text)->name, "first");
    text.bold = true;
    EXPECT_EQ(library.MatchedStyle(text), nullptr);
    // Bold goes back to its old value so that the color is the sole reason for the next mismatch.
    text.bold = false;
    text.fontColor = "#FF000000";
    EXPECT_EQ(library.MatchedStyle(text), nullptr);
}

TEST(StyleLibrary, CopiesAndAssignmentsOwnTheirStyles)
{
    StyleLibrary source;
    source.themeColors = { "#ff112233", "#ff445566" };
    source.AppendStyle(Style("a", 12));
    StyleLibrary copy(source);
    StyleLibrary assigned;
    // The target starts with its own style and color, which the assignment must replace rather
    // than extend: the count afterwards is 1, not 2.
    assigned.AppendStyle(Style("old", 40));
    assigned.themeColors = { "#ff000000" };
    assigned = source;
    for (const StyleLibrary *library : { &copy, &assigned }) {
        EXPECT_EQ(library->themeColors, source.themeColors);
        ASSERT_EQ(library->GetStyleCount(), 1);
        EXPECT_NE(library->GetStyleAt(0), source.GetStyleAt(0));
        EXPECT_EQ(library->GetStyleAt(0)->name, "a");
        EXPECT_EQ(library->GetStyleAt(0)->sample, "Aa");
        EXPECT_EQ(library->GetStyleAt(0)->fontSize, 12);
    }
    // Assigning a library to itself must keep its style; clearing the target before reading the
    // source would lose it.
    const StyleLibrary &same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.GetStyleCount(), 1);
    assigned.Clear();
    EXPECT_EQ(assigned.GetStyleCount(), 0);
    EXPECT_TRUE(assigned.themeColors.empty());
}

TEST(TextStyle, CloneIsAPlainTextProperty)
{
    const TextStyle style = Style("named", 33);
    const std::unique_ptr<kiv::Property> clone(style.Clone());
    // The exact runtime type is compared, so a TextStyle would fail here even though it has the
    // same text fields. It also justifies the static cast on the next line.
    EXPECT_EQ(DynamicType(clone.get()), typeid(PropertyText));
    EXPECT_EQ(static_cast<PropertyText &>(*clone).fontSize, 33);
}

} // namespace
