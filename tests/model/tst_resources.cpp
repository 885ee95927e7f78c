/*
 * Exercises a table of resource records on its own: adding by fields, by id or by whole record,
 * finding by position, id and url, and copying. The append calls return pointers to the records in
 * the table, and the tests use these to fill and inspect fields. The three ways to append differ
 * in what they do with an id already present, which decides whether existing data survives.
 */
#include "model/resourcemanager.h"

#include <gtest/gtest.h>

using kiv::Resource;
using kiv::ResourceManager;

namespace {

TEST(ResourceManager, FieldWiseAppendInsertsOrUpdates)
{
    ResourceManager table;
    Resource *first = table.Append("a", "PNG", "pic", "http://one", 10, "t", "image", 3);
    EXPECT_EQ(first->extension, "png");
    EXPECT_EQ(first->location, 3);
    // An id already present is updated in place: same pointer, count still 1, fields replaced.
    // This form lowers the extension, so "Jpg" is stored as "jpg".
    Resource *second = table.Append("a", "Jpg", "pic2", "http://two", 20, "", "image", 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(first->url, "http://two");
    EXPECT_EQ(first->extension, "jpg");
    EXPECT_EQ(first->size, 20);
    EXPECT_EQ(first->id, "a");
}

TEST(ResourceManager, AppendByIdAndByRecord)
{
    ResourceManager table;
    Resource *created = table.Append("x");
    EXPECT_EQ(created->id, "x");
    EXPECT_EQ(created->size, 0);
    EXPECT_EQ(created->location, 0);
    created->url = "kept";
    // Appending by id alone finds or creates; an existing record comes back with its fields
    // untouched.
    EXPECT_EQ(table.Append("x"), created);
    EXPECT_EQ(created->url, "kept");

    Resource record;
    record.id = "y";
    record.extension = "PNG";
    const Resource *copied = table.Append(record);
    ASSERT_NE(copied, nullptr);
    // A whole record is stored as given, with the extension's case kept. If its id is taken it is
    // refused with null, so x keeps its url.
    EXPECT_EQ(copied->extension, "PNG");
    record.id = "x";
    EXPECT_EQ(table.Append(record), nullptr);
    EXPECT_EQ(table.GetById("x")->url, "kept");
}

TEST(ResourceManager, PositionsFollowByteWiseIdOrder)
{
    ResourceManager table;
    for (const char *id : { "a", "9", "10" })
        table.Append(id);
    // Ids are compared as bytes, not as numbers: '1' comes before '9', which puts "10" ahead of
    // "9", and digits come before letters.
    EXPECT_EQ(table.GetAt(0)->id, "10");
    EXPECT_EQ(table.GetAt(1)->id, "9");
    EXPECT_EQ(table.GetAt(2)->id, "a");
    EXPECT_EQ(table.GetAt(-1), nullptr);
    EXPECT_EQ(table.GetAt(3), nullptr);
    table.Remove("9");
    table.Remove("nothing");
    // Removing "9" shifts "a" from position 2 to 1, so a position is good only until the table
    // changes.
    EXPECT_EQ(table.GetAt(1)->id, "a");
    EXPECT_FALSE(table.Contains("9"));
    EXPECT_EQ(table.GetById("9"), nullptr);
}

TEST(ResourceManager, UrlLookupTakesTheSmallestId)
{
    ResourceManager table;
    table.Append("b")->url = "http://same";
    table.Append("a")->url = "http://same";
    table.Append("c");
    // Records may share a url. The smallest id wins, although "b" was added first, and letter case
    // counts.
    EXPECT_EQ(table.GetByUrl("http://same")->id, "a");
    EXPECT_EQ(table.GetByUrl("http://SAME"), nullptr);
    EXPECT_EQ(table.GetByUrl("")->id, "c");
}

TEST(ResourceManager, CopiesCarryOwnerFoldersAndRecords)
{
    ResourceManager source;
    source.SetRootDir("/root");
    source.SetTempDir("/tmp");
    source.Append("a")->url = "u";
    ResourceManager copy(source);
    ResourceManager assigned;
    assigned.Append("old");
    // Assignment replaces the former content, so "old" is gone. The url is changed in the source
    // afterwards to show that both copies hold records of their own.
    assigned = source;
    source.GetById("a")->url = "changed";
    for (const ResourceManager *table : { &copy, &assigned }) {
        EXPECT_EQ(table->GetRootDir(), "/root");
        EXPECT_EQ(table->GetTempDir(), "/tmp");
        EXPECT_EQ(table->GetCount(), 1);
        EXPECT_EQ(table->GetById("a")->url, "u");
    }

    ResourceManager target;
    target.SetRootDir("/mine");
    // CopyResources takes the records but leaves the target's folders alone, and so does Clear.
    target.CopyResources(source);
    EXPECT_EQ(target.GetRootDir(), "/mine");
    EXPECT_EQ(target.GetById("a")->url, "changed");
    target.Clear();
    EXPECT_EQ(target.GetCount(), 0);
    EXPECT_EQ(target.GetRootDir(), "/mine");
}

} // namespace
