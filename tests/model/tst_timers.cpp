/*
 * Checks how the timer table treats positions, null pointers and copies, with small tables built
 * inside each test. Starts flattens a table into its start values, so one vector comparison covers
 * both order and length.
 */
#include "model/timermanager.h"

#include <gtest/gtest.h>

#include <vector>

using kiv::Timer;
using kiv::TimerManager;

namespace {

std::vector<std::int64_t> Starts(const TimerManager &table)
{
    std::vector<std::int64_t> starts;
    for (int i = 0; i < table.GetCount(); ++i)
        starts.push_back(table.GetAt(i)->start);
    return starts;
}

TEST(TimerManager, InsertOutsideTheTableAppends)
{
    TimerManager table;
    table.Append(Timer { 0, 1, 0, false });
    table.Append(Timer { 0, 2, 0, false });
    // The count is 2 here, so -1 goes to the end, not the front. Next, 3 equals the count and 100
    // lies beyond it, so both append as well.
    table.Insert(-1, Timer { 0, 3, 0, false });
    table.Insert(3, Timer { 0, 4, 0, false });
    table.Insert(100, Timer { 0, 5, 0, false });
    table.Insert(0, Timer { 0, 6, 0, false });
    EXPECT_EQ(Starts(table), (std::vector<std::int64_t> { 6, 1, 2, 3, 4, 5 }));
}

TEST(TimerManager, LookupAndRemoval)
{
    TimerManager table;
    for (std::int64_t start : { 10, 20, 10 })
        table.Append(Timer { 0, start, 0, false });
    EXPECT_EQ(table.IndexOf(10), 0);
    EXPECT_EQ(table.IndexOf(30), -1);
    EXPECT_EQ(table.GetAt(3), nullptr);
    table.RemoveAt(3);
    table.RemoveAt(0);
    EXPECT_EQ(Starts(table), (std::vector<std::int64_t> { 20, 10 }));
    // Null adds no entry: two timers remain after the removals, and the next append makes three.
    table.Append(nullptr);
    table.Append(new Timer { 1, 40, 500, true });
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_TRUE(table.GetAt(2)->autoPlaying);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(TimerManager, CopiesHoldDistinctTimers)
{
    TimerManager source;
    source.Append(Timer { 0, 10, 0, false });
    TimerManager copy(source);
    TimerManager assigned;
    assigned.Append(Timer { 0, 99, 0, false });
    assigned = source;
    // A timer shared with the source would change there too.
    copy.GetAt(0)->start = 50;
    EXPECT_EQ(source.GetAt(0)->start, 10);
    EXPECT_EQ(Starts(assigned), std::vector<std::int64_t> { 10 });
}

} // namespace
