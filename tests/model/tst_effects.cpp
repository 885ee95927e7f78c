/*
 * Checks a single animation effect, with its ids, path points and total running time, and then the
 * list that holds such effects. Several tests are driven by tables, where each row gives the
 * settings of one effect and the expected result. The list tests create effects on the heap and
 * hand them over: the list keeps the ones it accepts, while a refused one stays with the caller.
 * That is why the refused twin sits in a unique_ptr and the accepted effects do not.
 */
#include "model/effect.h"
#include "model/effectlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kiv::Effect;
using kiv::EffectList;
using kiv::Point;

namespace {

TEST(Effect, NewEffectDefaults)
{
    const Effect effect(42);
    EXPECT_EQ(effect.id, 42);
    EXPECT_EQ(effect.action, -1);
    EXPECT_EQ(effect.holdTime, -1);
    EXPECT_EQ(effect.startTime, -1);
    EXPECT_EQ(effect.rotation, 360);
    EXPECT_EQ(effect.purpose, 0);
    EXPECT_EQ(effect.GetPointCount(), 0);
    // Id 0 asks for a generated one, so two such effects in a row get consecutive ids.
    const Effect generated(0);
    const Effect next(0);
    EXPECT_EQ(next.id, generated.id + 1);
}

struct PathCase
{
    int moveType;
    Point appended;
    std::vector<Point> path;
};

class EffectPathTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(EffectPathTest, CustomPathsStartAtTheOrigin)
{
    Effect effect(1);
    effect.moveType = GetParam().moveType;
    // The call returns the point that was passed in, even when an origin is put in front of it.
    EXPECT_EQ(effect.AppendPoint(GetParam().appended), GetParam().appended);
    std::vector<Point> path;
    for (int i = 0; i < effect.GetPointCount(); ++i)
        path.push_back(effect.GetPointAt(i));
    EXPECT_EQ(path, GetParam().path);
    // Control points get no origin in front, so the count is 1 for each move type in the table.
    effect.AppendControlPoint(GetParam().appended);
    EXPECT_EQ(effect.GetControlPointCount(), 1);
}

// Move type 1 puts the origin in front of the first point, so (10, 20) becomes the path (0, 0),
// (10, 20). If the first point is the origin itself, it is not stored twice. Types 0 and 2 keep
// just the point.
INSTANTIATE_TEST_SUITE_P(MoveTypes, EffectPathTest,
                         testing::Values(PathCase { 1, { 10, 20 }, { { 0, 0 }, { 10, 20 } } },
                                         PathCase { 1, { 0, 0 }, { { 0, 0 } } },
                                         PathCase { 0, { 10, 20 }, { { 10, 20 } } },
                                         PathCase { 2, { 10, 20 }, { { 10, 20 } } }));

TEST(Effect, PointsByIndex)
{
    Effect effect(1);
    effect.AppendPoint(1, 1);
    effect.AppendPoint(2, 2);
    effect.SetPoint(1, { 5, 6 });
    // Two points make 0 and 1 the valid indices, so this write is ignored and does not extend the
    // path. Reads out of range give a default point.
    effect.SetPoint(2, { 9, 9 });
    EXPECT_EQ(effect.GetPointAt(1), (Point { 5, 6 }));
    EXPECT_EQ(effect.GetPointAt(2), Point());
    EXPECT_EQ(effect.GetPointAt(-1), Point());
    EXPECT_FALSE(effect.RemovePointAt(2));
    // Removing the first point moves (5, 6) down to index 0.
    EXPECT_TRUE(effect.RemovePointAt(0));
    EXPECT_EQ(effect.GetPointAt(0), (Point { 5, 6 }));
    effect.AppendControlPoint(3, 4);
    effect.SetControlPoint(0, { 7, 8 });
    EXPECT_EQ(effect.GetControlPointAt(0), (Point { 7, 8 }));
    EXPECT_FALSE(effect.RemoveControlPointAt(1));
    effect.ClearPoints();
    effect.ClearControlPoints();
    EXPECT_EQ(effect.GetPointCount() + effect.GetControlPointCount(), 0);
}

struct TotalCase
{
    int duration;
    bool reverse;
    int repeat;
    // This is 64 bits wide because the last row's total does not fit in a 32-bit integer.
    std::int64_t total;
};

class TotalDurationTest : public testing::TestWithParam<TotalCase>
{
};

TEST_P(TotalDurationTest, DoublesForReverseAndMultipliesByRuns)
{
    Effect effect(1);
    effect.duration = GetParam().duration;
    effect.isReverse = GetParam().reverse;
    effect.repeatCount = GetParam().repeat;
    EXPECT_EQ(effect.GetTotalDuration(), GetParam().total);
}

// The number of runs is the repeat count plus one, and reverse doubles each run: 500 * 2 * 3 =
// 3000. A repeat count of 0 still plays once. The last row, 2000000000 * 2 * 2, overflows unless
// the sum is done in 64 bits.
INSTANTIATE_TEST_SUITE_P(Durations, TotalDurationTest,
                         testing::Values(TotalCase { 500, true, 2, 3000 },
                                         TotalCase { 500, false, 0, 500 },
                                         TotalCase { 2000000000, true, 1, 8000000000LL }));

// The default purpose of 1 keeps an effect out of reach of ClearInvalidEffects even without a
// start time. The caller owns the result until a list accepts it.
Effect *MakeEffect(int id, int action, int purpose = 1, std::int64_t startTime = -1)
{
    auto *effect = new Effect(id);
    effect->action = action;
    effect->purpose = purpose;
    effect->startTime = startTime;
    return effect;
}

TEST(EffectList, AppendRefusesNullAndTakenIds)
{
    EffectList list;
    EXPECT_TRUE(list.Append(MakeEffect(5, Effect::FadeIn)));
    // The list refuses this effect because id 5 is taken, so the test has to free it itself.
    std::unique_ptr<Effect> twin(MakeEffect(5, Effect::FadeInAtOnce));
    EXPECT_FALSE(list.Append(twin.get()));
    EXPECT_FALSE(list.Append(nullptr));
    EXPECT_EQ(list.GetCount(), 1);
    // The effect that was there first stays in place; the refused one does not replace it.
    EXPECT_EQ(list.GetById(5)->action, Effect::FadeIn);
    Effect *generated = list.Append();
    EXPECT_NE(generated->id, 5);
    EXPECT_EQ(list.IndexOf(generated), 1);
    EXPECT_EQ(list.GetAt(2), nullptr);
}

TEST(EffectList, RemoveReportsWhetherItRemovedOne)
{
    EffectList list;
    Effect *held = MakeEffect(1, Effect::FadeIn);
    list.Append(held);
    // This effect lives on the stack, so Remove must not delete a pointer that it does not find in
    // the list.
    Effect stranger(2);
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.Remove(held));
    EXPECT_EQ(list.GetCount(), 0);
}

// An effect is dropped only if its purpose is 0 and its start time is -1. The first stays because
// of its purpose, and the second because a start time of 0 already counts as placed.
TEST(EffectList, ClearInvalidEffectsDropsOnlyUnplacedTimelineEffects)
{
    EffectList list;
    list.Append(MakeEffect(1, Effect::FadeIn, 1, -1));
    list.Append(MakeEffect(2, Effect::FadeIn, 0, 0));
    list.Append(MakeEffect(3, Effect::FadeIn, 0, -1));
    list.ClearInvalidEffects();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->id, 1);
    EXPECT_EQ(list.GetAt(1)->id, 2);
}

struct TextEffectCase
{
    int action;
    int startLetter;
    int endLetter;
    bool text;
};

class TextEffectTest : public testing::TestWithParam<TextEffectCase>
{
};

TEST_P(TextEffectTest, TextKindsAndPartialFadesCount)
{
    EffectList list;
    Effect *effect = MakeEffect(1, GetParam().action);
    effect->startLetter = GetParam().startLetter;
    effect->endLetter = GetParam().endLetter;
    list.Append(effect);
    EXPECT_EQ(list.ExistSupportTextEffect(), GetParam().text);
}

// The text kinds count whatever their letters are. A fade counts only with a letter range, as in 2
// to 5, or 0 to 3 where just the end is set. The same range on WipeIn does not count.
INSTANTIATE_TEST_SUITE_P(Kinds, TextEffectTest,
                         testing::Values(TextEffectCase { Effect::Typewriter, 0, 0, true },
                                         TextEffectCase { Effect::TextFill, 0, 0, true },
                                         TextEffectCase { Effect::Spark, 0, 0, true },
                                         TextEffectCase { Effect::TextColourChange, 0, 0, true },
                                         TextEffectCase { Effect::TextItalic, 0, 0, true },
                                         TextEffectCase { Effect::FadeIn, 0, 0, false },
                                         TextEffectCase { Effect::FadeIn, 2, 5, true },
                                         TextEffectCase { Effect::FadeOutAtOnce, 0, 3, true },
                                         TextEffectCase { Effect::WipeIn, 2, 5, false },
                                         TextEffectCase { Effect::Move, 0, 0, false },
                                         TextEffectCase { Effect::ZoomOut, 1, 1, false },
                                         TextEffectCase { Effect::Unset, 0, 0, false }));

TEST(EffectList, CopiesAreDeepAndKeepIds)
{
    EffectList source;
    Effect *effect = MakeEffect(7, Effect::Move);
    effect->res = "whoosh";
    effect->AppendPoint(3, 4);
    source.Append(effect);
    source.Append(MakeEffect(8, Effect::FadeIn));

    const std::unique_ptr<EffectList> clone(source.Clone());
    ASSERT_EQ(clone->GetCount(), 2);
    EXPECT_NE(clone->GetAt(0), effect);
    EXPECT_EQ(clone->GetAt(0)->id, 7);
    EXPECT_EQ(clone->GetAt(0)->GetPointAt(0), (Point { 3, 4 }));
    // Changing the source after cloning shows that the clone holds its own copy of the resource
    // id.
    effect->res = "other";
    EXPECT_EQ(clone->GetAt(0)->res, "whoosh");

    EXPECT_TRUE(clone->IsResourceUsed("whoosh"));
    EXPECT_TRUE(clone->IsResourceUsed(""));
    // The whole id has to match; a leading part of it is not enough.
    EXPECT_FALSE(clone->IsResourceUsed("whoo"));
    std::set<std::string> resources;
    clone->GetResourceList(resources);
    // Effect 8 was given no resource and adds no entry to the set.
    EXPECT_EQ(resources, std::set<std::string> { "whoosh" });
    clone->Clear();
    EXPECT_EQ(clone->GetCount(), 0);
}

} // namespace
