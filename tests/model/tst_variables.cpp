/*
 * Exercises the variable table through its own calls: how ids are generated, which appends are
 * refused, how entries are found and removed, and whether copies stand alone. Each test builds its
 * own table, so entries do not pass from one test to the next.
 */
#include "model/utility.h"
#include "model/variablemanager.h"

#include <gtest/gtest.h>

using kiv::Variable;
using kiv::VariableManager;

namespace {

TEST(VariableManager, GeneratedIdsStartOneAboveTheDrawnValue)
{
    VariableManager table;
    const int drawn = kiv::Utility::GenUniqueId();
    const Variable *score = table.Append(0, "score", "0");
    ASSERT_NE(score, nullptr);
    // Append draws the next value, drawn + 1, and the id starts one above it. With drawn at 10 the
    // variable gets 12.
    EXPECT_EQ(score->id, drawn + 2);
    EXPECT_EQ(score->type, 0);
    EXPECT_EQ(score->value, "0");
    EXPECT_TRUE(score->persistent);

    table.Append(drawn + 3, 1, "taken", "");
    table.Append(drawn + 4, 1, "also taken", "");
    // This draw gives drawn + 2, so the first candidate is drawn + 3. That id and drawn + 4 are
    // taken, which moves the result to drawn + 5.
    EXPECT_EQ(table.GenId(), drawn + 5);
}

TEST(VariableManager, NamesAndIdsStayUnique)
{
    VariableManager table;
    table.Append(0, "score", "0");
    EXPECT_EQ(table.Append(2, "score", "1"), nullptr);
    EXPECT_NE(table.Append(0, "Score", "1"), nullptr);
    EXPECT_NE(table.Append(7, 0, "a", ""), nullptr);
    EXPECT_EQ(table.Append(7, 0, "b", ""), nullptr);
    EXPECT_EQ(table.Append(8, 0, "a", ""), nullptr);
    // The three accepted ones are score, Score and a; a refused append leaves the table as it was.
    EXPECT_EQ(table.GetCount(), 3);

    Variable record { 9, 2, "flag", "true", false };
    const Variable *stored = table.Append(record);
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->persistent);
    record.name = "other";
    // The new name is free, but id 7 belongs to a, and one clash is enough for a refusal.
    record.id = 7;
    EXPECT_EQ(table.Append(record), nullptr);
}

TEST(VariableManager, LookupsAndRemoval)
{
    VariableManager table;
    table.Append(1, 0, "a", "");
    table.Append(2, 0, "b", "");
    table.Append(3, 0, "c", "");
    EXPECT_EQ(table.GetAt(3), nullptr);
    EXPECT_EQ(table.GetById(4), nullptr);
    EXPECT_EQ(table.GetByName("b")->id, 2);
    EXPECT_FALSE(table.Remove("d"));
    EXPECT_FALSE(table.Remove(4));
    table.RemoveAt(-1);
    // Index -1 above was ignored. Removing index 1 takes out b, and c moves down from 2 to 1.
    table.RemoveAt(1);
    EXPECT_EQ(table.GetAt(1)->name, "c");
    EXPECT_TRUE(table.Remove(3));
    EXPECT_TRUE(table.Remove("a"));
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(VariableManager, CopiesOwnTheirVariables)
{
    VariableManager source;
    source.Append(1, 0, "a", "x");
    VariableManager copy(source);
    VariableManager assigned;
    assigned.Append(5, 0, "old", "");
    assigned = source;
    // Changed after both copies were made, so a variable shared with either copy would show the
    // new value there.
    source.GetAt(0)->value = "changed";
    EXPECT_EQ(copy.GetAt(0)->value, "x");
    EXPECT_EQ(assigned.GetCount(), 1);
    EXPECT_EQ(assigned.GetAt(0)->value, "x");
}

} // namespace
