/*
 * Tests an ordered list of media slices, where each slice is a stretch from startTime to endTime
 * of some medium and the slices are played end to end as one joined line. The cases cover
 * converting between slice offsets and joined times, merging neighbours, moving and editing
 * records, and asking which resources are in use. Most operations go by list index, and the tests
 * pin down what an index outside the list does. Small helpers build the slices and read back their
 * order.
 */
#include "model/mediaresourcemanager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using kiv::MediaResource;
using kiv::MediaResourceManager;

namespace {

// Sets maxEndTime to the slice's own end, which lets a later test tell whether merging touches
// that field. Type 2 is what the list counts as video.
MediaResource Slice(const std::string &res, std::int64_t start, std::int64_t end,
                    const std::string &genRes = "")
{
    MediaResource slice;
    slice.type = 2;
    slice.res = res;
    slice.genRes = genRes;
    slice.startTime = start;
    slice.endTime = end;
    slice.maxEndTime = end;
    return slice;
}

std::vector<std::string> Names(const MediaResourceManager &list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i)->res);
    return names;
}

class JoinedLineTest : public testing::Test
{
protected:
    // Slice a is 10000 long and b is 5000, from 2000 to 7000, so b occupies 10000 to 15000 on the
    // joined line.
    void SetUp() override
    {
        m_list.Append(Slice("a", 0, 10000));
        m_list.Append(Slice("b", 2000, 7000));
    }

    MediaResourceManager m_list;
};

TEST_F(JoinedLineTest, DurationAndPositions)
{
    EXPECT_EQ(m_list.GetDuration(), 15000);
    // The offset counts from the beginning of the slice, so b's startTime of 2000 is not added:
    // 10000 + 200.
    EXPECT_EQ(m_list.GetResourcePosition(1, 200), 10200);
    // An index outside the list returns the offset unchanged, as does slice 0, which has nothing
    // before it.
    EXPECT_EQ(m_list.GetResourcePosition(2, 200), 200);
    EXPECT_EQ(m_list.GetResourcePosition(0, 200), 200);
    EXPECT_EQ(m_list.GetResourcePosition(-1, 200), 200);
}

struct IndexCase
{
    std::int64_t time;
    bool inclusive;
    int index;
};

class SliceAtTimeTest : public JoinedLineTest, public testing::WithParamInterface<IndexCase>
{
};

TEST_P(SliceAtTimeTest, BoundariesFollowTheInclusiveFlag)
{
    EXPECT_EQ(m_list.GetResourceIndexAt(GetParam().time, GetParam().inclusive), GetParam().index);
}

// Time 10000 is both the end of slice 0 and the beginning of slice 1. With the flag set, the
// earlier slice wins; without it, neither end belongs to a slice, so 0 and 10000 find nothing.
INSTANTIATE_TEST_SUITE_P(Times, SliceAtTimeTest,
                         testing::Values(IndexCase { 10000, true, 0 },
                                         IndexCase { 10000, false, -1 },
                                         IndexCase { 12000, false, 1 },
                                         IndexCase { 15001, true, -1 }, IndexCase { 0, true, 0 },
                                         IndexCase { 0, false, -1 }, IndexCase { 15000, true, 1 },
                                         IndexCase { -5, true, -1 }));

TEST(MediaResourceManager, EmptyListHasNoSlice)
{
    const MediaResourceManager list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetResourceIndexAt(0, true), -1);
    EXPECT_EQ(list.GetDuration(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(MediaResourceManager, DurationSaturates)
{
    MediaResourceManager list;
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    list.Append(Slice("a", 0, max));
    list.Append(Slice("b", 0, max));
    // The two lengths add up to twice the largest value, so the sum is capped there instead of
    // overflowing.
    EXPECT_EQ(list.GetDuration(), max);
    EXPECT_EQ(list.GetResourceIndexAt(max, true), 0);
}

// Lists the slices to append and the endTime expected of each record left after merging.
struct CombineCase
{
    const char *name;
    std::vector<MediaResource> slices;
    std::vector<std::int64_t> ends;
};

class CombineTest : public testing::TestWithParam<CombineCase>
{
};

TEST_P(CombineTest, MergesSeamlessNeighboursAndPlaceholders)
{
    MediaResourceManager list;
    for (const MediaResource &slice : GetParam().slices)
        list.Append(slice);
    list.Combine();
    std::vector<std::int64_t> ends;
    for (int i = 0; i < list.GetCount(); ++i)
        ends.push_back(list.GetAt(i)->endTime);
    EXPECT_EQ(ends, GetParam().ends);
}

// Slices of one medium merge only if the next starts exactly where the previous ends, so 4000
// followed by 4001 stays split. Placeholders have no medium to line up, so their lengths are
// added: 1 + 1 = 2. In the chain, the merged record is compared again with its next neighbour,
// giving 30. The closing function names each case; GoogleTest requires such names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, CombineTest,
    testing::Values(
        CombineCase {
            "SameMediumSeamless", { Slice("a", 0, 4000), Slice("a", 4000, 9000) }, { 9000 } },
        CombineCase {
            "SameMediumWithGap", { Slice("a", 0, 4000), Slice("a", 4001, 9000) }, { 4000, 9000 } },
        CombineCase { "Placeholders", { Slice("", 0, 1), Slice("", 0, 1) }, { 2 } },
        CombineCase {
            "OtherMedium", { Slice("a", 0, 4000), Slice("b", 4000, 9000) }, { 4000, 9000 } },
        CombineCase {
            "ChainOfThree",
            { Slice("a", 0, 10), Slice("a", 10, 20), Slice("a", 20, 30), Slice("", 0, 5) },
            { 30, 5 } },
        CombineCase { "Empty", {}, {} }),
    [](const testing::TestParamInfo<CombineCase> &info) { return info.param.name; });

TEST(MediaResourceManager, CombineKeepsTheFirstRecordsOtherFields)
{
    MediaResourceManager list;
    list.Append(Slice("a", 0, 4000));
    list.Append(Slice("a", 4000, 9000));
    list.Combine();
    // Merging extends endTime only; the first record's maxEndTime stays at 4000 and the second's
    // 9000 is dropped.
    EXPECT_EQ(list.GetAt(0)->maxEndTime, 4000);
}

// The target is a gap in the list as it stands before the move: 0 lies ahead of the first record
// and 4 after the last of four.
struct MoveCase
{
    int from;
    int to;
    bool moved;
    std::vector<std::string> order;
};

class MediaMoveTest : public testing::TestWithParam<MoveCase>
{
};

TEST_P(MediaMoveTest, MovesToAGapPosition)
{
    MediaResourceManager list;
    for (const char *name : { "A", "B", "C", "D" })
        list.Append(Slice(name, 0, 1));
    EXPECT_EQ(list.Move(GetParam().from, GetParam().to), GetParam().moved);
    EXPECT_EQ(Names(list), GetParam().order);
}

// Moving A to gap 2 puts it ahead of C, giving B, A, C, D. Gap 3 directly follows C, so moving C
// there reports success with the order unchanged, whereas a target equal to the source is refused.
// Gap 5 and source 4 do not exist.
INSTANTIATE_TEST_SUITE_P(Moves, MediaMoveTest,
                         testing::Values(MoveCase { 0, 2, true, { "B", "A", "C", "D" } },
                                         MoveCase { 0, 4, true, { "B", "C", "D", "A" } },
                                         MoveCase { 3, 1, true, { "A", "D", "B", "C" } },
                                         MoveCase { 2, 3, true, { "A", "B", "C", "D" } },
                                         MoveCase { 0, 5, false, { "A", "B", "C", "D" } },
                                         MoveCase { 1, 1, false, { "A", "B", "C", "D" } },
                                         MoveCase { 4, 0, false, { "A", "B", "C", "D" } }));

TEST(MediaResourceManager, EditingByIndex)
{
    MediaResourceManager list;
    list.Append(Slice("a", 300, 400));
    // Both -1 and the current count append, so b and c land behind a.
    list.Insert(-1, Slice("b", 100, 200));
    list.Insert(2, Slice("c", 100, 150));
    list.Insert(0, Slice("d", 0, 50));
    EXPECT_EQ(Names(list), (std::vector<std::string> { "d", "a", "b", "c" }));
    list.Sort();
    // b and c both start at 100. b stays first although c ends sooner, so the end time does not
    // break ties.
    EXPECT_EQ(Names(list), (std::vector<std::string> { "d", "b", "c", "a" }));
    list.Update(1, Slice("e", 5, 6, "g"));
    // Index 9 is outside the list, and the update is ignored. The same holds for removing at 4
    // below, since only indexes 0 to 3 exist.
    list.Update(9, Slice("x", 0, 0));
    EXPECT_EQ(list.GetAt(1)->genRes, "g");
    list.RemoveAt(4);
    list.RemoveAt(0);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "e", "c", "a" }));

    MediaResourceManager placeholders;
    // The returned pointer refers to the record inside the list, whose length is the argument.
    const MediaResource *stored = placeholders.AppendPlaceholder(1);
    EXPECT_EQ(stored->type, 3);
    EXPECT_EQ(placeholders.GetDuration(), 1);
}

TEST(MediaResourceManager, ResourceQueries)
{
    MediaResourceManager list;
    list.Append(Slice("ref", 0, 1, "gen"));
    list.Append(Slice("", 0, 1, ""));
    MediaResource audio = Slice("ref", 0, 1);
    audio.type = 1;
    list.Append(audio);
    EXPECT_TRUE(list.IsRefResourceUsed("ref"));
    // The two queries differ: this one looks at res alone, while IsResourceUsed also finds genRes.
    EXPECT_FALSE(list.IsRefResourceUsed("gen"));
    EXPECT_TRUE(list.IsResourceUsed("gen"));
    EXPECT_TRUE(list.IsRefResourceUsed(""));
    EXPECT_TRUE(list.ContainsVideo());
    std::set<std::string> resources;
    list.GetResourceList(resources);
    // Only res names are collected, and the set folds the two uses of ref into one; gen is not
    // reported.
    EXPECT_EQ(resources, std::set<std::string> { "ref" });
    // Returns the number of records changed, here the video and the audio slice that share ref.
    EXPECT_EQ(list.ReplaceRefResIdFully("ref", "new"), 2);
    EXPECT_TRUE(list.IsRefResourceUsed("new"));
}

TEST(MediaResourceManager, CopiesOwnTheirRecords)
{
    MediaResourceManager source;
    source.Append(Slice("a", 0, 1));
    MediaResourceManager copy(source);
    MediaResourceManager assigned;
    assigned.Append(Slice("z", 0, 1));
    // Assignment replaces the record already held, so z is gone.
    assigned = source;
    // Edits the source through its stored record; copies sharing that record would change too.
    source.GetAt(0)->res = "changed";
    EXPECT_EQ(Names(copy), std::vector<std::string> { "a" });
    EXPECT_EQ(Names(assigned), std::vector<std::string> { "a" });
}

} // namespace
