/*
 * Checks the elements drawn on a page: shapes, lines and pictures. Elements are made by type name
 * through the registry or built directly; the tests read the defaults, change values through
 * setters, then clone and make sure the clone has the values as its own. Style values sit in a
 * property object attached to the element, so some checks look at that object too. The resource
 * tests follow ids through the calls that ask whether one is used, replace it and collect the ids
 * in a set.
 */
#include "model/effect.h"
#include "model/elementfactorymanager.h"
#include "model/elementpic.h"
#include "model/linekinds.h"
#include "model/propertylinestyle.h"
#include "model/propertypicture.h"
#include "model/propertyshape.h"
#include "model/shapekinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kiv;

namespace {

// The parameter is the type name given to the registry, so one test body covers each listed kind.
class ShapeKindTest : public testing::TestWithParam<const char *>
{
protected:
    std::unique_ptr<Element> Create() const
    {
        // The caller owns the element the registry returns; the unique_ptr deletes it at the end
        // of the test, even when an assertion leaves early.
        return std::unique_ptr<Element>(m_registry.CreateElement(GetParam(), 0, nullptr));
    }

    ElementFactoryManager m_registry;
};

TEST_P(ShapeKindTest, DefaultsAndCopiesOfTheShapeStyle)
{
    const std::unique_ptr<Element> element = Create();
    // The cast gives null for a missing element as well as for one that isn't a shape, so the
    // assertion has to come before the first use.
    auto *shape = dynamic_cast<ElementShape *>(element.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetThickness(), 1);
    EXPECT_EQ(shape->GetRoundRadius(), 0);
    EXPECT_EQ(shape->GetLineType(), 0);
    EXPECT_EQ(shape->GetLineColor(), "#ff000000");
    EXPECT_EQ(shape->GetFillColor(), "#ff000000");
    EXPECT_EQ(shape->GetOriginAlpha(), 100);
    EXPECT_EQ(shape->GetPointCount(), 0);
    // Points at the property inside the shape, so the later check on style->lineColor sees what
    // the setter wrote. Shape and line styles are marked as not serializable, unlike the picture
    // property, and a clone has to keep that mark.
    const auto *style = static_cast<PropertyShape *>(shape->GetPropertyByType(PropertyType::Shape));
    EXPECT_FALSE(style->serializable);

    shape->SetLineColor("#ff123456");
    shape->SetThickness(4);
    shape->SetResId("drawn");
    shape->SetOriginWidth(80);
    shape->AppendPoint({ 1, 2 });
    EXPECT_EQ(style->lineColor, "#ff123456");
    // Line and fill start with the same colour but are separate values; setting one leaves the
    // other.
    EXPECT_EQ(shape->GetFillColor(), "#ff000000");

    const std::unique_ptr<Element> clone(shape->Clone());
    auto *copy = dynamic_cast<ElementShape *>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone has to be of the same concrete kind, not just some shape, so its type name is
    // compared with the parameter.
    EXPECT_EQ(copy->GetTypeName(), GetParam());
    EXPECT_EQ(copy->GetLineColor(), "#ff123456");
    EXPECT_EQ(copy->GetThickness(), 4);
    EXPECT_EQ(copy->GetResId(), "drawn");
    EXPECT_EQ(copy->GetOriginWidth(), 80);
    EXPECT_EQ(copy->GetPointAt(0), (Point { 1, 2 }));
    // Changed after cloning: if both elements shared one property object, the copy would show the
    // new colour here.
    shape->SetLineColor("#ff000001");
    EXPECT_EQ(copy->GetLineColor(), "#ff123456");
    EXPECT_FALSE(copy->GetPropertyByType(PropertyType::Shape)->serializable);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShapeKindTest,
                         testing::Values("circle", "circleHint", "rect", "rectHint", "roundRect",
                                         "roundRectHint", "triangle", "arrow", "bidirectionalArrow",
                                         "star"));

// Takes over Create and the registry, with line names as parameters. The tests written for
// ShapeKindTest don't run for it, because GoogleTest ties them to the suite named in TEST_P.
class LineKindTest : public ShapeKindTest
{
};

TEST_P(LineKindTest, DefaultsAndCopiesOfTheLineStyle)
{
    const std::unique_ptr<Element> element = Create();
    auto *line = dynamic_cast<ElementLineBase *>(element.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetThickness(), 1);
    EXPECT_EQ(line->GetLineColor(), "#ff000000");
    EXPECT_EQ(line->GetOriginAlpha(), 100);
    line->SetThickness(6);
    line->SetLineType(2);
    const std::unique_ptr<Element> clone(line->Clone());
    auto *copy = dynamic_cast<ElementLineBase *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeName(), GetParam());
    EXPECT_EQ(copy->GetThickness(), 6);
    EXPECT_EQ(copy->GetLineType(), 2);
    EXPECT_FALSE(copy->GetPropertyByType(PropertyType::LineStyle)->serializable);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineKindTest,
                         testing::Values("line", "lineSegment", "oneArrowLine", "oneSegmentLine",
                                         "twoArrowLine", "twoSegmentLine", "arc", "oneArrowArc",
                                         "twoArrowArc", "bracket"));

TEST(ElementPaintBase, PointsByIndex)
{
    ElementStar star(1, nullptr);
    for (int i = 0; i < 3; ++i)
        star.AppendPoint({ i, i });
    // With three points the valid indexes are 0 to 2. Setting index 3 doesn't append, and removing
    // -1 or 3 is ignored, so the count stays 3.
    star.SetPoint(3, { 9, 9 });
    star.RemovePoint(-1);
    star.RemovePoint(3);
    EXPECT_EQ(star.GetPointCount(), 3);
    // The points behind the removed one move down, which brings (1, 1) to index 0.
    star.RemovePoint(0);
    ASSERT_EQ(star.GetPointCount(), 2);
    EXPECT_EQ(star.GetPointAt(0), (Point { 1, 1 }));
    star.SetPoint(1, { 7, 8 });
    EXPECT_EQ(star.GetPointAt(1), (Point { 7, 8 }));
    // Reading past the end gives a default point, not an error.
    EXPECT_EQ(star.GetPointAt(2), Point());
}

TEST(ElementPaintBase, ResourceOfThePreDrawnImage)
{
    ElementLine line(1, nullptr);
    EXPECT_TRUE(line.IsResourceUsed(""));
    std::set<std::string> none;
    // Without an image id the element adds nothing to the set, so whoever collects ids gets no
    // blank entry from it.
    line.GetResourceList(none);
    EXPECT_TRUE(none.empty());

    line.SetResId("old");
    // An effect has a resource of its own, which the use lookup and the collected set cover beside
    // the image. Replacing "old" by "new" leaves it alone, as its id doesn't match.
    line.GetEffectList().Append()->res = "effect";
    line.MapNewResource("old", "new");
    EXPECT_EQ(line.GetResId(), "new");
    EXPECT_TRUE(line.IsResourceUsed("new"));
    EXPECT_TRUE(line.IsResourceUsed("effect"));
    EXPECT_FALSE(line.IsResourceUsed("old"));
    std::set<std::string> resources;
    line.GetResourceList(resources);
    EXPECT_EQ(resources, (std::set<std::string> { "effect", "new" }));
}

// A picture's shown and original ids, the replacement to apply, and the two ids expected
// afterwards.
struct PictureCase
{
    const char *res;
    const char *originRes;
    const char *from;
    const char *to;
    const char *mappedRes;
    const char *mappedOrigin;
};

class PictureResourceTest : public testing::TestWithParam<PictureCase>
{
};

TEST_P(PictureResourceTest, ShownAndOriginalImagesMapSeparately)
{
    ElementPic picture(1, nullptr);
    picture.SetResId(GetParam().res);
    picture.SetOriginResId(GetParam().originRes);
    EXPECT_TRUE(picture.IsResourceUsed(GetParam().res));
    EXPECT_TRUE(picture.IsResourceUsed(GetParam().originRes));
    picture.MapNewResource(GetParam().from, GetParam().to);
    EXPECT_EQ(picture.GetResId(), GetParam().mappedRes);
    EXPECT_EQ(picture.GetOriginResId(), GetParam().mappedOrigin);
    std::set<std::string> resources;
    picture.GetResourceList(resources);
    // The expected set shrinks to one id when both fields end up equal, as in the second row.
    EXPECT_EQ(resources, (std::set<std::string> { GetParam().mappedRes, GetParam().mappedOrigin }));
}

// In the first row just the original matches "b", giving "a" and "c". In the second both are "a",
// and one call changes both to "d". In the third "x" matches neither, so nothing changes.
INSTANTIATE_TEST_SUITE_P(Ids, PictureResourceTest,
                         testing::Values(PictureCase { "a", "b", "b", "c", "a", "c" },
                                         PictureCase { "a", "a", "a", "d", "d", "d" },
                                         PictureCase { "a", "b", "x", "y", "a", "b" }));

TEST(ElementPic, CloneKeepsTheClipAndOwnsItsPicture)
{
    ElementPic picture(12, nullptr);
    picture.SetResId("shown");
    picture.SetEnlargeable(true);
    picture.SetShadow(2);
    // The clip values are plain fields of the element, apart from those behind setters, so Clone
    // has to carry both groups.
    picture.isClipped = true;
    picture.clipInfo.width = 30;
    picture.clipInfo.originResId = "raw";
    // Clone returns a base pointer that the caller owns. The static cast relies on the clone of a
    // picture being a picture.
    const std::unique_ptr<ElementPic> clone(static_cast<ElementPic *>(picture.Clone()));
    EXPECT_EQ(clone->id, 12);
    EXPECT_TRUE(clone->isClipped);
    EXPECT_EQ(clone->clipInfo.width, 30);
    EXPECT_EQ(clone->clipInfo.originResId, "raw");
    EXPECT_EQ(clone->GetResId(), "shown");
    EXPECT_TRUE(clone->IsEnlargeable());
    EXPECT_EQ(clone->GetShadow(), 2);
    const Property *property = clone->GetPropertyByType(PropertyType::Picture);
    // The clone needs a property object of its own, or a setter called on one picture would change
    // both.
    EXPECT_NE(property, picture.GetPropertyByType(PropertyType::Picture));
    EXPECT_TRUE(property->serializable);
    // The original id inside the clip info is copied but isn't part of the use lookup. Code that
    // drops resources by this answer won't see "raw" as held.
    EXPECT_FALSE(clone->IsResourceUsed("raw"));
}

} // namespace
