/*
 * Tests pages and their layers, from construction and layer ownership to cloning, lookups,
 * duration, resources and timers. A page owns the layers it accepts, and each layer brings its
 * element list, triggers and a drag-and-drop exercise, so most page queries pass down through all
 * of these. The page's primary media forms a joined line of slices that decides duration,
 * visibility and timer positions. Several tests turn on whether a layer is matched by id or by
 * being the same object.
 */
#include "probeelement.h"

#include "model/effect.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/soundeffectaction.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/utility.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kiv;

namespace {

// The action is allocated here and handed to the case, which is why nothing deletes it in this
// function.
Trigger SoundTrigger(const std::string &res)
{
    Trigger trigger;
    auto *sound = new SoundEffectAction;
    sound->res = res;
    trigger.AppendCase("c")->AppendAction(sound);
    return trigger;
}

// Only endTime is set. startTime keeps its default, so the given length is the slice's duration,
// as the page duration cases confirm.
MediaResource Slice(int type, std::int64_t length, const std::string &res = "",
                    const std::string &genRes = "")
{
    MediaResource slice;
    slice.type = type;
    slice.endTime = length;
    slice.res = res;
    slice.genRes = genRes;
    return slice;
}

TEST(Page, NewPageDefaults)
{
    const Page page(3);
    EXPECT_EQ(page.id, 3);
    EXPECT_EQ(page.GetType(), Object::ObjectType::Page);
    EXPECT_EQ(page.startTime, -1);
    EXPECT_EQ(page.endTime, -1);
    EXPECT_EQ(page.number, -1);
    EXPECT_EQ(page.width + page.height, 0);
    EXPECT_TRUE(page.pipEnabled && page.pageBackwardEnabled && page.pageForwardEnabled
                && page.seekEnabled && page.playPauseEnabled);
    EXPECT_FALSE(page.primaryFullscreen || page.recordLeavingStateEnabled || page.hidePlayControls
                 || page.prohibitSkipPage);
    EXPECT_EQ(page.GetLayerCount(), 0);
}

TEST(Layer, NewLayerDefaults)
{
    const Layer first(1);
    const Layer second(2);
    EXPECT_EQ(first.GetType(), Object::ObjectType::Layer);
    EXPECT_TRUE(first.penetrable);
    EXPECT_FALSE(first.baseLayer || first.visible || first.sceneVisible);
    // Each exercise takes the next free id as its layer is built, so two layers created in a row
    // have consecutive exercise ids.
    EXPECT_EQ(second.GetDragDropExercise().id, first.GetDragDropExercise().id + 1);
    // The exercise's trigger list must carry the exercise's id as owner, not the layer's.
    EXPECT_EQ(first.GetDragDropExercise().triggers.GetOwnerId(), first.GetDragDropExercise().id);
}

TEST(Page, InsertLayerMakesTheFirstTheBaseLayer)
{
    Page page(1);
    auto *base = new Layer(10);
    // Position 5 is past the end of an empty page, so the layer is appended. Being first, it
    // becomes the base layer: visible, no longer penetrable, and with index 0 rather than 5.
    EXPECT_TRUE(page.InsertLayer(5, base));
    EXPECT_TRUE(base->baseLayer && base->visible && base->sceneVisible);
    EXPECT_FALSE(base->penetrable);
    EXPECT_EQ(base->index, 0);

    auto *top = new Layer(11);
    EXPECT_TRUE(page.InsertLayer(5, top));
    EXPECT_EQ(page.GetLayerAt(1), top);
    // The index field keeps the requested 5 although the layer actually stands at position 1, so
    // it must not be used as a list position.
    EXPECT_EQ(top->index, 5);
    EXPECT_FALSE(top->baseLayer);

    auto *bottom = new Layer(12);
    EXPECT_TRUE(page.InsertLayer(0, bottom));
    EXPECT_EQ(page.GetLayerAt(0), bottom);
    EXPECT_EQ(bottom->index, 0);
    // The order is now bottom, base, top, which puts top at 2.
    EXPECT_EQ(page.IndexOfLayer(top), 2);

    // Lives on the stack with the id of top. A refused layer stays with the caller, so the page
    // must not keep or delete it.
    Layer twin(11);
    EXPECT_FALSE(page.InsertLayer(0, &twin));
    EXPECT_FALSE(page.AppendLayer(&twin));
    EXPECT_FALSE(page.InsertLayer(0, nullptr));
    // ContainsLayer compares ids and finds the twin's id, while IndexOfLayer looks for the object
    // itself and returns -1.
    EXPECT_TRUE(page.ContainsLayer(&twin));
    EXPECT_EQ(page.IndexOfLayer(&twin), -1);
    EXPECT_EQ(page.GetLayerCount(), 3);
}

TEST(Page, NewLayerSkipsIdsTheLayersHold)
{
    Page page(1);
    // Ids are expressed relative to a freshly drawn one, because the generator's current value
    // depends on what ran before.
    const int drawn = Utility::GenUniqueId();
    page.AppendLayer(new Layer(drawn + 2));
    page.AppendLayer(new Layer(drawn + 3));
    // An id of 0 asks for a generated one and -1 appends. With drawn + 2 and drawn + 3 in use, the
    // result is drawn + 4, and the next generated id is drawn + 5.
    Layer *layer = page.NewLayer(-1, 0);
    EXPECT_EQ(layer->id, drawn + 4);
    EXPECT_EQ(page.GetLayerAt(2), layer);
    EXPECT_EQ(page.GenNewLayerId(), drawn + 3 + 2);
}

TEST(Page, NewLayerWithATakenIdBelongsToTheCaller)
{
    Page page(1);
    page.NewLayer(0, 9);
    // NewLayer returns the object even when its id is taken and the page has refused it. The page
    // will not delete such a layer, so the caller has to.
    std::unique_ptr<Layer> refused(page.NewLayer(0, 9));
    EXPECT_EQ(refused->id, 9);
    EXPECT_EQ(page.IndexOfLayer(refused.get()), -1);
    EXPECT_EQ(page.GetLayerCount(), 1);
}

TEST(Page, RemoveLayerDeletesOnlyItsOwn)
{
    Page page(1);
    Layer *layer = page.NewLayer(-1, 4);
    layer->GetElementList().AppendElement(new ProbeElement(1));
    // Read after the probe is added, so the check below measures a difference and is unaffected by
    // other live probes.
    const int alive = ProbeElement::Alive();
    Layer stranger(4);
    // Shares id 4 with the stored layer but is another object, so removing it must fail and leave
    // the page untouched.
    EXPECT_FALSE(page.RemoveLayer(&stranger));
    EXPECT_TRUE(page.RemoveLayer(layer));
    EXPECT_EQ(page.GetLayerCount(), 0);
    // Removing the layer also deletes its elements; the count drops by exactly the one probe.
    EXPECT_EQ(ProbeElement::Alive(), alive - 1);
}

TEST(Page, CopyKeepsIdsButNotTheSnapshot)
{
    Page source(5);
    source.name = "Intro";
    source.snapshot = "thumb";
    source.backgroundImage = "bg";
    source.number = 2;
    source.prohibitSkipPage = true;
    source.GetTimers().Append(Timer { 0, 100, 5, true });
    source.GetPrimaryMedia().Append(Slice(2, 10));
    Layer *layer = source.NewLayer(-1, 8);
    layer->GetElementList().AppendElement(new ProbeElement(80));
    // The exercise points to its button by element id, so the reference holds in the copy only
    // because element ids are kept.
    layer->GetDragDropExercise().submitButton = 80;

    const std::unique_ptr<Page> copy(source.Clone());
    EXPECT_EQ(copy->id, 5);
    EXPECT_EQ(copy->name, "Intro");
    // The snapshot is the one field here that a copy leaves out.
    EXPECT_TRUE(copy->snapshot.empty());
    EXPECT_EQ(copy->backgroundImage, "bg");
    EXPECT_EQ(copy->number, 2);
    EXPECT_TRUE(copy->prohibitSkipPage);
    EXPECT_EQ(copy->GetTimers().GetCount(), 1);
    EXPECT_EQ(copy->GetPrimaryMedia().GetCount(), 1);
    ASSERT_EQ(copy->GetLayerCount(), 1);
    const Layer *copiedLayer = copy->GetLayerAt(0);
    EXPECT_NE(copiedLayer, layer);
    EXPECT_EQ(copiedLayer->id, 8);
    EXPECT_TRUE(copiedLayer->baseLayer);
    EXPECT_EQ(copiedLayer->GetElementList().GetElementAt(0)->id, 80);
    EXPECT_NE(copiedLayer->GetElementList().GetElementAt(0),
              layer->GetElementList().GetElementAt(0));
    EXPECT_EQ(copiedLayer->GetDragDropExercise().submitButton, 80);
    // Building a layer gives its exercise a new id, so the copy has to take over the source's id
    // explicitly.
    EXPECT_EQ(copiedLayer->GetDragDropExercise().id, layer->GetDragDropExercise().id);
}

TEST(Page, ElementsAndKindsAcrossLayers)
{
    Page page(1);
    Layer *lower = page.NewLayer(-1, 1);
    Layer *upper = page.NewLayer(-1, 2);
    // Both layers hold an element with id 7, so the lookup has to choose; the lower layer is
    // searched first.
    auto *low = new Element("text", 7, nullptr);
    auto *high = new Element("choiceQuestion", 7, nullptr);
    lower->GetElementList().AppendElement(low);
    upper->GetElementList().AppendElement(high);
    auto *group = new Element("group", 20, nullptr);
    new Element("image", 21, group);
    upper->GetElementList().AppendElement(group);

    EXPECT_EQ(page.GetElementById(7, false), low);
    // The image is inside a group. The second argument decides whether groups are searched, and
    // without it only top-level elements are found.
    EXPECT_EQ(page.GetElementById(21, false), nullptr);
    EXPECT_NE(page.GetElementById(21, true), nullptr);
    EXPECT_TRUE(page.ContainsElement("choiceQuestion"));
    // The search by kind does not look into groups, so the nested image is missed.
    EXPECT_FALSE(page.ContainsElement("image"));
    EXPECT_TRUE(page.ContainsObsoleteExercise());
    EXPECT_FALSE(lower->ContainsExerciseWidget());
}

// Start and end of the page, length of its primary media, and the expected duration; a media value
// of 0 means that no slice is added.
struct DurationCase
{
    std::int64_t start;
    std::int64_t end;
    std::int64_t media;
    std::int64_t duration;
};

class PageDurationTest : public testing::TestWithParam<DurationCase>
{
};

TEST_P(PageDurationTest, LargerOfSpanAndPrimaryMedia)
{
    Page page(1);
    page.startTime = GetParam().start;
    page.endTime = GetParam().end;
    if (GetParam().media > 0)
        page.GetPrimaryMedia().Append(Slice(1, GetParam().media));
    EXPECT_EQ(page.GetDuration(), GetParam().duration);
}

// A span of 5000 - 1000 = 4000 loses to 6000 of media but beats 3000. Unset times of -1 give 0.
// The last case spans the whole 64-bit range, where the subtraction is capped at the largest value
// instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageDurationTest,
    testing::Values(DurationCase { 1000, 5000, 6000, 6000 },
                    DurationCase { 1000, 5000, 3000, 4000 }, DurationCase { -1, -1, 0, 0 },
                    DurationCase { std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max(), 0,
                                   std::numeric_limits<std::int64_t>::max() }));

TEST(Page, ResourcesOfBackgroundsMediaTriggersAndLayers)
{
    Page page(1);
    EXPECT_TRUE(page.IsResourceUsed("", true));
    page.backgroundRawImage = "raw";
    page.backgroundImage = "bg";
    page.snapshot = "snap";
    page.GetPrimaryMedia().Append(Slice(2, 10, "ref", "gen"));
    page.GetTriggerList().Append(SoundTrigger("page-sound"));
    Layer *layer = page.NewLayer(-1, 1);
    layer->GetTriggerList().Append(SoundTrigger("layer-sound"));
    DragDropExercise &exercise = layer->GetDragDropExercise();
    exercise.triggers.Append(SoundTrigger("exercise-sound"));
    // Exercises hold triggers at two levels, their own and one list per question, and both have to
    // be searched.
    exercise.questions.emplace_back();
    exercise.questions.back().triggers.Append(SoundTrigger("question-sound"));
    auto *element = new Element("group", 5, nullptr);
    element->GetEffectList().Append()->res = "effect";
    layer->GetElementList().AppendElement(element);

    EXPECT_FALSE(page.IsResourceUsed("", true));
    for (const char *used : { "raw", "bg", "snap", "page-sound", "layer-sound", "exercise-sound",
                              "question-sound", "effect" })
        EXPECT_TRUE(page.IsResourceUsed(used, true)) << used;
    // For primary media the flag selects the field compared: genRes when true, res when false. The
    // slice has a different name in each, so neither can pass for the other.
    EXPECT_TRUE(page.IsResourceUsed("gen", true));
    EXPECT_FALSE(page.IsResourceUsed("ref", true));
    EXPECT_TRUE(page.IsResourceUsed("ref", false));
    EXPECT_FALSE(page.IsResourceUsed("gen", false));
    EXPECT_TRUE(page.IsPrimaryResourceUsed("gen"));

    std::set<std::string> resources;
    // The collected set differs from the usage check: the snapshot is left out, and primary media
    // contributes ref, not gen.
    page.GetResourceList(resources);
    EXPECT_EQ(resources,
              (std::set<std::string> { "bg", "raw", "page-sound", "layer-sound", "effect",
                                       "question-sound", "exercise-sound", "ref" }));

    page.MapNewResource("bg", "bg2");
    // Mapping does reach the snapshot, although the resource list does not name it.
    page.MapNewResource("snap", "snap2");
    EXPECT_EQ(page.backgroundImage, "bg2");
    EXPECT_EQ(page.snapshot, "snap2");
    EXPECT_EQ(page.backgroundRawImage, "raw");
}

TEST(Page, PrimaryMediaIsVisibleInsideVideoSlices)
{
    Page page(1);
    page.GetPrimaryMedia().Append(Slice(2, 1000));
    page.GetPrimaryMedia().Append(Slice(1, 1000));
    EXPECT_TRUE(page.IsPrimaryMediaVisible(500));
    // Video fills 0 to 1000 and audio 1000 to 2000. The shared boundary counts as outside the
    // video, and 3000 is past the last slice.
    EXPECT_FALSE(page.IsPrimaryMediaVisible(1000));
    EXPECT_FALSE(page.IsPrimaryMediaVisible(1500));
    EXPECT_FALSE(page.IsPrimaryMediaVisible(3000));
}

TEST(Page, TimersMoveBetweenSliceAndJoinedLine)
{
    Page page(1);
    page.GetTimers().Append(Timer { 2, 10000, 0, false });
    // With no primary media there is no slice 2 to refer to, so the timer falls back to index 0
    // and keeps its start.
    page.AdjustTimerToRelativeTime();
    EXPECT_EQ(page.GetTimers().GetAt(0)->mediaIndex, 0);
    EXPECT_EQ(page.GetTimers().GetAt(0)->start, 10000);

    page.GetPrimaryMedia().Append(Slice(2, 4000));
    page.GetPrimaryMedia().Append(Slice(2, 8000));
    page.GetTimers().Append(Timer { 1, 300, 0, false });
    // Slice 0 is 4000 long, so a start of 300 in slice 1 becomes 4300 on the joined line.
    page.AdjustTimerToAbsoluteTime();
    EXPECT_EQ(page.GetTimers().GetAt(1)->start, 4300);
    page.AdjustTimerToRelativeTime();
    EXPECT_EQ(page.GetTimers().GetAt(1)->start, 300);
    // On the joined line, 10000 falls into the second slice, yet the timer does not become 6000.
    // It stays with index 0, whose offset is 0, so the conversion follows the stored slice and
    // does not pick one by time.
    EXPECT_EQ(page.GetTimers().GetAt(0)->start, 10000);
}

} // namespace
