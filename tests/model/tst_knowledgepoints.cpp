/*
 * Exercises a list of points, each with a page id, a name and a position, through inserting,
 * removing, searching, sorting and copying. Each test builds its own list, so no state passes
 * between them. The window search runs once per parameter case, while the other tests take one
 * list through several calls whose order matters.
 */
#include "model/knowledgepointlist.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using kiv::KnowledgePoint;
using kiv::KnowledgePointList;

namespace {

// Keeps list order, so one comparison checks both which points are present and where they stand.
std::vector<std::int64_t> Positions(const KnowledgePointList &list)
{
    std::vector<std::int64_t> positions;
    for (const KnowledgePoint &point : list.GetPoints())
        positions.push_back(point.position);
    return positions;
}

TEST(KnowledgePointList, InsertOutsideTheListAppends)
{
    KnowledgePointList list;
    list.Append(KnowledgePoint { 0, "a", 1 });
    list.Append(KnowledgePoint { 0, "b", 2 });
    list.Insert(-1, 0, "c", 3);
    // Three points are stored by now, so index 3 equals the count and appends, as -1 did.
    list.Insert(3, 0, "d", 4);
    EXPECT_EQ(list.Insert(0, 5, "e", 5)->name, "e");
    EXPECT_EQ(Positions(list), (std::vector<std::int64_t> { 5, 1, 2, 3, 4 }));
    // Five points occupy indexes 0 to 4, so removing at 5 changes nothing.
    list.RemoveAt(5);
    list.RemoveAt(0);
    EXPECT_EQ(Positions(list), (std::vector<std::int64_t> { 1, 2, 3, 4 }));
}

struct ContainsCase
{
    int pageId;
    std::int64_t position;
    bool found;
};

class KnowledgePointWindowTest : public testing::TestWithParam<ContainsCase>
{
};

TEST_P(KnowledgePointWindowTest, ToleranceIncludesBothEnds)
{
    KnowledgePointList list;
    list.Append(KnowledgePoint { GetParam().pageId, "p", GetParam().position });
    EXPECT_EQ(list.Contains(3, 10000, 500), GetParam().found);
}

// The window around 10000 runs from 9500 to 10500; the last case has a matching position but the
// wrong page.
INSTANTIATE_TEST_SUITE_P(Points, KnowledgePointWindowTest,
                         testing::Values(ContainsCase { 3, 9500, true },
                                         ContainsCase { 3, 10500, true },
                                         ContainsCase { 3, 10501, false },
                                         ContainsCase { 3, 9499, false },
                                         ContainsCase { 4, 10000, false }));

TEST(KnowledgePointList, WindowsAtTheLimitsAndNegativeTolerance)
{
    KnowledgePointList list;
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    list.Append(KnowledgePoint { 1, "end", max });
    // The window's upper end, max - 10 + 100, does not fit in 64 bits and must not wrap round to a
    // negative value.
    EXPECT_TRUE(list.Contains(1, max - 10, 100));
    // A negative tolerance matches nothing, not even a point at exactly the requested position.
    EXPECT_FALSE(list.Contains(1, max, -1));
}

TEST(KnowledgePointList, ExactAndLowerIndex)
{
    KnowledgePointList list;
    list.Append(KnowledgePoint { 1, "late", 5000 });
    list.Append(KnowledgePoint { 1, "early", 1000 });
    EXPECT_EQ(list.IndexOf(1, 1000), 1);
    EXPECT_EQ(list.IndexOf(1, 1001), -1);
    // Before sorting, the first point in list order at or after 900 is the one at 5000, not the
    // nearer one at 1000.
    EXPECT_EQ(list.GetLowerIndex(1, 900), 0);
    list.Sort();
    EXPECT_EQ(list.GetLowerIndex(1, 900), 0);
    EXPECT_EQ(list.GetPoints().front().name, "early");
    EXPECT_EQ(list.GetLowerIndex(1, 2000), 1);
    EXPECT_EQ(list.GetLowerIndex(2, 0), -1);
    EXPECT_EQ(list.GetLowerIndex(1, 6000), -1);
}

TEST(KnowledgePointList, SortComparesPositionsOnly)
{
    KnowledgePointList list;
    list.Append(KnowledgePoint { 1, "b", 200 });
    list.Append(KnowledgePoint { 9, "a", 100 });
    list.Sort();
    // Page 9 comes before page 1 because its position is smaller; the page id carries no weight.
    EXPECT_EQ(list.GetPoints().front().pageId, 9);
    KnowledgePointList copy = list;
    list.Clear();
    EXPECT_EQ(copy.GetPoints().size(), 2u);
}

} // namespace
