/*
 * Checks the defaults, setters and clones of the text element and the form controls. A text
 * element keeps its styles in a property list, including a shape that serves as its frame, and its
 * setters turn down unusable values. Clones are changed after they are made to show that they
 * share no state with their source.
 */
#include "model/elementcheckbox.h"
#include "model/elementinputtext.h"
#include "model/elementradiobutton.h"
#include "model/elementtext.h"
#include "model/propertyshape.h"
#include "model/propertytext.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kiv;

namespace {

TEST(ElementText, NewTextHasATransparentFrame)
{
    const ElementText text(1, nullptr);
    ASSERT_EQ(text.GetPropertyList().GetCount(), 3);
    PropertyShape *frame = text.GetPropertyShape();
    // The frame is the third entry of the list itself, not a separate copy, so a change through
    // either route affects the same object.
    EXPECT_EQ(frame, text.GetPropertyList().GetAt(2));
    EXPECT_EQ(frame->fillColor, "#00ffffff");
    EXPECT_EQ(frame->lineColor, "#00ffffff");
    EXPECT_EQ(frame->thickness, 0);
    EXPECT_TRUE(frame->serializable);
    EXPECT_TRUE(text.GetPropertyList().GetAt(0)->serializable);
    EXPECT_FALSE(text.GetPropertyList().GetAt(1)->serializable);
    EXPECT_EQ(text.GetFontSize(), 24);
    EXPECT_EQ(text.GetLineHeight(), 100);
}

// Pairs the value passed to the setter with the one the getter must return.
struct LineHeightCase
{
    int given;
    int stored;
};

class LineHeightTest : public testing::TestWithParam<LineHeightCase>
{
};

TEST_P(LineHeightTest, BelowFiftyMeansTheDefault)
{
    ElementText text(1, nullptr);
    text.SetLineHeight(GetParam().given);
    EXPECT_EQ(text.GetLineHeight(), GetParam().stored);
}

// 49 and 50 lie on both sides of the limit: 50 is stored as it is, while 49, zero and negative
// values turn into 100.
INSTANTIATE_TEST_SUITE_P(Heights, LineHeightTest,
                         testing::Values(LineHeightCase { 49, 100 }, LineHeightCase { 50, 50 },
                                         LineHeightCase { 0, 100 }, LineHeightCase { -20, 100 },
                                         LineHeightCase { 180, 180 }));

TEST(ElementText, EmptyFamilyAndLineLettersKeepTheOldValue)
{
    ElementText text(1, nullptr);
    text.SetFontFamily("Serif");
    // An empty family is ignored, so a font once set cannot be cleared this way. Line letters
    // follow the same rule, and a later non-empty value replaces the old one instead of joining
    // it.
    text.SetFontFamily("");
    EXPECT_EQ(text.GetFontFamily(), "Serif");
    text.SetLineLetters("ab");
    text.SetLineLetters("");
    EXPECT_EQ(text.GetLineLetters(), "ab");
    text.SetLineLetters("cd");
    EXPECT_EQ(text.GetLineLetters(), "cd");
}

TEST(ElementText, CloneOwnsItsStyles)
{
    ElementText source(5, nullptr);
    source.content = "<p>a</p>";
    source.playerContent = "<p>b</p>";
    source.SetLineLetters("x");
    source.SetBold(true);
    source.SetTextVAlign(2);
    const std::unique_ptr<ElementText> clone(static_cast<ElementText *>(source.Clone()));
    EXPECT_EQ(clone->id, 5);
    EXPECT_EQ(clone->content, "<p>a</p>");
    EXPECT_EQ(clone->playerContent, "<p>b</p>");
    EXPECT_EQ(clone->GetLineLetters(), "x");
    EXPECT_TRUE(clone->IsBold());
    EXPECT_EQ(clone->GetTextVAlign(), 2);
    // Both changes go to the clone, and the source must still show its original size and fill.
    clone->SetFontSize(40);
    clone->GetPropertyShape()->fillColor = "#ff000000";
    EXPECT_EQ(source.GetFontSize(), 24);
    EXPECT_EQ(source.GetPropertyShape()->fillColor, "#00ffffff");
    // The count must remain 3; copying the source's properties on top of a set made by the
    // constructor would give more.
    EXPECT_EQ(clone->GetPropertyList().GetCount(), 3);
}

TEST(FormControls, DefaultsAndClones)
{
    ElementInputText input(1, nullptr);
    EXPECT_EQ(input.GetFontSize(), 20);
    EXPECT_EQ(input.GetMaxLength(), -1);
    EXPECT_TRUE(input.GetPlaceholderText().empty() && input.GetText().empty());
    EXPECT_FALSE(input.GetDigitalOnly());
    input.SetPlaceholderText("type here");
    // Zero differs from the default of -1 and has to survive cloning as a real value, not be taken
    // for unset.
    input.SetMaxLength(0);
    input.SetDigitalOnly(true);
    input.SetText("42");
    const std::unique_ptr<ElementInputText> inputClone(
        static_cast<ElementInputText *>(input.Clone()));
    EXPECT_EQ(inputClone->GetPlaceholderText(), "type here");
    EXPECT_EQ(inputClone->GetMaxLength(), 0);
    EXPECT_TRUE(inputClone->GetDigitalOnly());
    EXPECT_EQ(inputClone->GetText(), "42");

    ElementCheckBox check(2, nullptr);
    EXPECT_FALSE(check.GetChecked());
    check.SetChecked(true);
    // The temporary pointer owns the clone until the end of the full expression, so the check
    // reads a live object and nothing leaks.
    EXPECT_TRUE(std::unique_ptr<ElementCheckBox>(static_cast<ElementCheckBox *>(check.Clone()))
                    ->GetChecked());

    ElementRadioButton radio(3, nullptr);
    EXPECT_FALSE(radio.GetChecked());
    EXPECT_EQ(radio.GetRadioGroupId(), 0);
    radio.SetChecked(true);
    radio.SetRadioGroupId(8);
    const std::unique_ptr<ElementRadioButton> radioClone(
        static_cast<ElementRadioButton *>(radio.Clone()));
    EXPECT_TRUE(radioClone->GetChecked());
    EXPECT_EQ(radioClone->GetRadioGroupId(), 8);
    // Unchecking the clone must leave the original checked, even though both carry group id 8.
    radioClone->SetChecked(false);
    EXPECT_TRUE(radio.GetChecked());
}

} // namespace
