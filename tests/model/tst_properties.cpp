/*
 * Checks the property kinds and the list that holds them. The first tests pin the defaults of
 * freshly made properties. One parameterised test then covers cloning for ten kinds: each case
 * makes a property with changed fields, and the test clones it and compares kind, type, flag and
 * fields. The last tests cover lookups, removal and deep copying in PropertyList, which takes over
 * the objects appended to it.
 */
#include "dynamictype.h"

#include "model/propertyaudio.h"
#include "model/propertybackgroundborder.h"
#include "model/propertybordertable.h"
#include "model/propertylayout.h"
#include "model/propertylinestyle.h"
#include "model/propertylist.h"
#include "model/propertypicture.h"
#include "model/propertyshape.h"
#include "model/propertytable.h"
#include "model/propertytext.h"
#include "model/propertyvideo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kiv;

namespace {

TEST(Properties, DefaultsOfTheLayoutAndTextStyle)
{
    const PropertyLayout layout;
    EXPECT_EQ(layout.type, PropertyType::Layout);
    // The defaults that are not zero get a check of their own; the fields summed below all start
    // at zero.
    EXPECT_EQ(layout.alpha, 100);
    EXPECT_EQ(layout.x + layout.y + layout.width + layout.height + layout.rotation + layout.localX
                  + layout.localY + layout.localRotation,
              0);
    EXPECT_FALSE(layout.isAutoAdjust || layout.flipVertical || layout.flipHorizontal);

    const PropertyText text;
    EXPECT_EQ(text.fontSize, 24);
    EXPECT_EQ(text.vAlign, 1);
    EXPECT_EQ(text.lineHeight, 100);
    EXPECT_TRUE(text.fontColor.empty() && text.fontFamily.empty());
    EXPECT_FALSE(text.bold || text.underline || text.italic || text.textArea || text.strikeOut);
    EXPECT_TRUE(text.serializable);
}

TEST(Properties, DefaultsOfTheStyleKinds)
{
    EXPECT_EQ(PropertyShape().fillColor, "#ff000000");
    EXPECT_EQ(PropertyShape().lineColor, "#ff000000");
    EXPECT_EQ(PropertyShape().thickness, 1);
    EXPECT_EQ(PropertyBorderTable().color, "#ff000000");
    EXPECT_EQ(PropertyBorderTable().thickness, 1);
    EXPECT_EQ(PropertyLineStyle().color, "#ff000000");
    EXPECT_EQ(PropertyBackgroundBorder().backgroundColor, "#ffffffff");
    EXPECT_EQ(PropertyBackgroundBorder().borderColor, "#00dcdcdc");
    EXPECT_EQ(PropertyBackgroundBorder().borderThickness, 1);
    EXPECT_EQ(PropertyVideo().autoPlayTime, "00:00.000");
    EXPECT_FALSE(PropertyVideo().autoPlay);
    EXPECT_EQ(PropertyAudio().modeType, 0);
    EXPECT_FALSE(PropertyPicture().enlargeable);
    EXPECT_EQ(PropertyTable().rows + PropertyTable().columns, 0);
}

// Holds one clone test case with its kind hidden behind std::function, so that a single parameter
// type serves all kinds.
struct CloneCase
{
    const char *name;
    // The caller owns the new object; the test puts it straight into a unique_ptr.
    std::function<Property *()> make;
    PropertyType type;
    std::function<bool(const Property &, const Property &)> sameValues;
};

// Kind has to be named at the call, while the two callable types are deduced from the lambdas.
// Both callables are captured by value, because the case outlives this call.
template<typename Kind, typename Change, typename Equal>
CloneCase Case(const char *name, PropertyType type, Change change, Equal equal)
{
    return CloneCase { name,
                       [change] {
                           auto *property = new Kind;
                           // Set to false because properties start out serializable, as the text
                           // check above shows. A clone that forgot the flag would come back with
                           // true.
                           property->serializable = false;
                           change(*property);
                           return property;
                       },
                       type,
                       [equal](const Property &a, const Property &b) {
                           // The cast to a reference throws std::bad_cast if the clone is of
                           // another kind, so fields are never read through the wrong type.
                           return equal(dynamic_cast<const Kind &>(a),
                                        dynamic_cast<const Kind &>(b));
                       } };
}

class PropertyCloneTest : public testing::TestWithParam<CloneCase>
{
};

TEST_P(PropertyCloneTest, CloneKeepsKindTypeFlagAndFields)
{
    const std::unique_ptr<Property> original(GetParam().make());
    const std::unique_ptr<Property> clone(original->Clone());
    // Compares the runtime types, which catches a Clone that returns only a base of the kind.
    EXPECT_EQ(DynamicType(clone.get()), DynamicType(original.get()));
    EXPECT_EQ(clone->type, GetParam().type);
    EXPECT_FALSE(clone->serializable);
    EXPECT_TRUE(GetParam().sameValues(*clone, *original));
}

// The last argument names each test after its case, as in
// Kinds/PropertyCloneTest.CloneKeepsKindTypeFlagAndFields/Layout. The names must therefore be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertyCloneTest,
    testing::Values(
        Case<PropertyLayout>(
            "Layout", PropertyType::Layout,
            [](PropertyLayout &p) {
                // The values differ from the defaults on purpose. A clone that skipped x would
                // hold 0 instead of 3 and fail the comparison below; the other cases work the same
                // way.
                p.x = 3, p.rotation = 90, p.localY = 4, p.flipVertical = true;
            },
            [](const PropertyLayout &a, const PropertyLayout &b) {
                return a.x == b.x && a.rotation == b.rotation && a.localY == b.localY
                    && a.flipVertical == b.flipVertical;
            }),
        Case<PropertyAudio>(
            "Audio", PropertyType::Audio,
            [](PropertyAudio &p) { p.modeType = 1, p.autoFlip = true; },
            [](const PropertyAudio &a, const PropertyAudio &b) {
                return a.modeType == b.modeType && a.autoFlip == b.autoFlip;
            }),
        Case<PropertyVideo>(
            "Video", PropertyType::Video,
            [](PropertyVideo &p) { p.autoPlayTime = "00:02.000", p.autoPlay = true; },
            [](const PropertyVideo &a, const PropertyVideo &b) {
                // The default time is 00:00.000, so a match on 00:02.000 shows that the text was
                // copied.
                return a.autoPlayTime == b.autoPlayTime && a.autoPlay == b.autoPlay;
            }),
        Case<PropertyPicture>(
            "Picture", PropertyType::Picture,
            [](PropertyPicture &p) { p.res = "r", p.originRes = "o", p.shadow = 2; },
            [](const PropertyPicture &a, const PropertyPicture &b) {
                return a.res == b.res && a.originRes == b.originRes && a.shadow == b.shadow;
            }),
        Case<PropertyText>(
            "Text", PropertyType::Text,
            [](PropertyText &p) { p.fontFamily = "Serif", p.lineHeight = 150, p.italic = true; },
            [](const PropertyText &a, const PropertyText &b) {
                // The default line height is 100, so 150 can only come from the original.
                return a.fontFamily == b.fontFamily && a.lineHeight == b.lineHeight
                    && a.italic == b.italic;
            }),
        Case<PropertyShape>(
            "Shape", PropertyType::Shape,
            [](PropertyShape &p) { p.fillColor = "#ff112233", p.roundRadius = 6, p.lineType = 2; },
            [](const PropertyShape &a, const PropertyShape &b) {
                // The line colour is left alone by this case, so it is compared at its default of
                // #ff000000.
                return a.fillColor == b.fillColor && a.roundRadius == b.roundRadius
                    && a.lineType == b.lineType && a.lineColor == b.lineColor;
            }),
        Case<PropertyTable>(
            "Table", PropertyType::Table, [](PropertyTable &p) { p.rows = 2, p.columns = 3; },
            [](const PropertyTable &a, const PropertyTable &b) {
                return a.rows == b.rows && a.columns == b.columns;
            }),
        Case<PropertyBorderTable>(
            "BorderTable", PropertyType::BorderTable,
            [](PropertyBorderTable &p) { p.skewType = 1, p.borderType = 2, p.color = "#ff010101"; },
            [](const PropertyBorderTable &a, const PropertyBorderTable &b) {
                return a.skewType == b.skewType && a.borderType == b.borderType
                    && a.color == b.color;
            }),
        Case<PropertyLineStyle>(
            "LineStyle", PropertyType::LineStyle,
            [](PropertyLineStyle &p) { p.thickness = 4, p.color = "#ff020202"; },
            [](const PropertyLineStyle &a, const PropertyLineStyle &b) {
                return a.thickness == b.thickness && a.color == b.color;
            }),
        Case<PropertyBackgroundBorder>(
            "BackgroundBorder", PropertyType::BackgroundBorder,
            [](PropertyBackgroundBorder &p) { p.borderColor = "#ff030303", p.borderThickness = 0; },
            [](const PropertyBackgroundBorder &a, const PropertyBackgroundBorder &b) {
                // The default thickness is 1, so 0 is the value that tells a copied field from an
                // untouched one here.
                return a.borderColor == b.borderColor && a.borderThickness == b.borderThickness;
            })),
    [](const testing::TestParamInfo<CloneCase> &info) { return info.param.name; });

TEST(PropertyList, LookupsByPositionTypeAndObject)
{
    PropertyList list;
    // Two properties of the same type are needed to show that a lookup by type gives the first
    // one.
    auto *first = new PropertyText;
    auto *second = new PropertyText;
    list.Append(new PropertyLayout);
    list.Append(first);
    list.Append(second);
    // A null is not stored, so the count stays at 3 and the places run from 0 to 2.
    list.Append(nullptr);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetByType(PropertyType::Text), first);
    // No entry in the list has this type value, so the lookup gives null.
    EXPECT_EQ(list.GetByType(static_cast<PropertyType>(5)), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.IndexOf(second), 2);

    // This one lives on the stack and was never appended. Remove must leave it alone, since
    // deleting it would be undefined behaviour.
    PropertyShape foreign;
    EXPECT_EQ(list.IndexOf(&foreign), -1);
    list.Remove(&foreign);
    EXPECT_EQ(list.GetCount(), 3);
    // With the first text gone, the second becomes the one found by type. The pointer first must
    // not be used from here on.
    list.Remove(first);
    EXPECT_EQ(list.GetByType(PropertyType::Text), second);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(PropertyList, CopyHoldsNewObjectsOfTheSameKinds)
{
    // Kept on the heap by the test and alive to its end, so the source can still be read after its
    // copy is gone.
    auto source = std::make_unique<PropertyList>();
    auto *text = new PropertyText;
    text->fontSize = 31;
    source->Append(new PropertyLayout);
    source->Append(text);
    source->Append(new PropertyShape);
    {
        // The inner block destroys the copy before the source, so the last check can tell whether
        // the two shared any objects.
        const PropertyList copy(*source);
        // Stops the test if the count is wrong, because the checks below use places 0 to 2.
        ASSERT_EQ(copy.GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(copy.GetAt(i), source->GetAt(i));
            EXPECT_EQ(DynamicType(copy.GetAt(i)), DynamicType(source->GetAt(i)));
        }
        // The default size is 24, so 31 shows that the value came across along with the kind.
        EXPECT_EQ(static_cast<PropertyText *>(copy.GetAt(1))->fontSize, 31);
    }
    // If the copy had held the same pointers, its end would have deleted this text already.
    EXPECT_EQ(text->fontSize, 31);
}

} // namespace
