/*
 * Exercises a tree of folders that hold resource entries, and a library that pairs such a tree
 * with a table of resource records. The folder tests build small trees in memory and look at
 * parents, order, uniqueness, use lookups, copying and merging. The library tests add records by
 * id, put entries of the same id into the tree and watch which records survive Merge, Clean and
 * Clear. New folders are handed to AppendSub, and the tests keep plain pointers that are good only
 * while the root on the stack lives.
 */
#include "model/resourcedir.h"
#include "model/resourcelibrary.h"

#include <gtest/gtest.h>

#include <memory>

using kiv::ResourceDir;
using kiv::ResourceFile;
using kiv::ResourceLibrary;

namespace {

// Sets just the id and the type; a test that needs tags, a snapshot or related ids fills them in
// on the result.
ResourceFile File(const char *res, int type = 0)
{
    ResourceFile file;
    file.res = res;
    file.type = type;
    return file;
}

TEST(ResourceDir, SubFoldersByName)
{
    ResourceDir root("root");
    ResourceDir *images = root.AppendSub("images");
    EXPECT_EQ(images->GetParent(), &root);
    EXPECT_EQ(root.AppendSub("images"), images);
    EXPECT_EQ(root.GetSubCount(), 1);
    // A ready folder is appended even when its name is taken, whereas AppendSub by name returns
    // the folder already there. The count goes from 1 to 2, and lookups by name keep finding the
    // first one.
    ResourceDir *second = root.AppendSub(new ResourceDir("images"));
    EXPECT_EQ(root.GetSubCount(), 2);
    EXPECT_EQ(second->GetParent(), &root);
    EXPECT_EQ(root.GetSub("images"), images);
    // The cast selects the overload that takes a folder. Null is refused and adds nothing, so
    // index 2 is still past the end.
    EXPECT_EQ(root.AppendSub(static_cast<ResourceDir *>(nullptr)), nullptr);
    EXPECT_EQ(root.GetSubAt(2), nullptr);
    // Removal by name takes just the first match, so the second "images" folder moves down to
    // index 0. A name that isn't there is ignored.
    root.RemoveSub("images");
    EXPECT_EQ(root.GetSubAt(0), second);
    root.RemoveSub("missing");
    EXPECT_EQ(root.GetSubCount(), 1);
}

TEST(ResourceDir, AppendedFoldersMoveOutOfTheirFormerParent)
{
    ResourceDir root("root");
    ResourceDir *from = root.AppendSub("from");
    ResourceDir *to = root.AppendSub("to");
    ResourceDir *moving = from->AppendSub("moving");
    // Appending a folder that already has a parent moves it: the former parent loses it, so it
    // isn't listed in two places.
    EXPECT_EQ(to->AppendSub(moving), moving);
    EXPECT_EQ(moving->GetParent(), to);
    EXPECT_EQ(from->GetSubCount(), 0);
    EXPECT_EQ(to->GetSub("moving"), moving);
    // root is the grandparent of moving, so putting it below moving would close a loop in the
    // tree. That and appending a folder to itself are refused with null, and root stays without a
    // parent.
    EXPECT_EQ(moving->AppendSub(&root), nullptr);
    EXPECT_EQ(moving->AppendSub(moving), nullptr);
    EXPECT_EQ(root.GetParent(), nullptr);
}

TEST(ResourceDir, EntriesAreUniqueByRes)
{
    ResourceDir folder;
    EXPECT_TRUE(folder.AddFile(File("r1")));
    // The id alone decides what a duplicate is; a different type doesn't make the entry new.
    EXPECT_FALSE(folder.AddFile(File("r1", 1)));
    EXPECT_TRUE(folder.AddFile(File("r2", 1)));
    EXPECT_TRUE(folder.IsFile("r1"));
    // r2 is held, but with type 1, and IsFile answers true for entries of type 0. Use it to ask
    // for a file, not to ask whether an id is present.
    EXPECT_FALSE(folder.IsFile("r2"));
    EXPECT_FALSE(folder.IsFile("r3"));
    // A missing id gives a default entry, not an error. Its type is 0 as for a real file, so the
    // type can't tell a caller that nothing was found.
    const ResourceFile absent = folder.GetFile("r3");
    EXPECT_EQ(absent.type, 0);
    EXPECT_TRUE(absent.res.empty() && absent.name.empty());
    folder.RemoveFile("r1");
    EXPECT_EQ(folder.GetFiles().size(), 1u);
    // Adding r1 again after its removal, and r2 after Clear, works only if the uniqueness check
    // forgets ids together with their entries.
    EXPECT_TRUE(folder.AddFile(File("r1")));
    folder.Clear();
    EXPECT_TRUE(folder.AddFile(File("r2")));
}

// One row: a single entry, the id asked for and the expected answer. The name becomes part of the
// generated test's name, so GoogleTest needs it to be unique and made of letters, digits or
// underscores.
struct UseCase
{
    const char *name;
    ResourceFile file;
    const char *id;
    bool used;
};

ResourceFile Entry(int type, const char *res, const char *snapshot, const char *related)
{
    ResourceFile file = File(res, type);
    file.snapshot = snapshot;
    file.relatedResources = related;
    return file;
}

class ResourceUseTest : public testing::TestWithParam<UseCase>
{
};

TEST_P(ResourceUseTest, SnapshotsFileEntriesAndRelatedTexts)
{
    ResourceDir root;
    // The entry sits two folders down, so the root can answer only by searching through its
    // sub-folders.
    root.AppendSub("a")->AppendSub("b")->AddFile(GetParam().file);
    EXPECT_EQ(root.IsResourceUsed(GetParam().id), GetParam().used);
}

// An entry of type 0 uses its own id; one of type 2 doesn't, but its snapshot counts. The related
// ids are searched as plain text, not as a list: "r12,r13" contains "r1" and "3", so both count as
// used although neither is a whole id in it. "r2" doesn't occur in "r12" and stays unused.
INSTANTIATE_TEST_SUITE_P(
    Entries, ResourceUseTest,
    testing::Values(UseCase { "OtherType", Entry(2, "r5", "", ""), "r5", false },
                    UseCase { "FileEntry", Entry(0, "r5", "", ""), "r5", true },
                    UseCase { "Snapshot", Entry(2, "x", "r5", ""), "r5", true },
                    UseCase { "Related", Entry(1, "x", "", "r12,r13"), "r13", true },
                    UseCase { "RelatedPart", Entry(1, "x", "", "r12,r13"), "r1", true },
                    UseCase { "RelatedDigit", Entry(1, "x", "", "r12,r13"), "3", true },
                    UseCase { "EmptyId", Entry(1, "x", "s", ""), "", true },
                    UseCase { "Unrelated", Entry(0, "x", "s", "r12"), "r2", false }),
    [](const testing::TestParamInfo<UseCase> &info) { return info.param.name; });

TEST(ResourceDir, FoldersOfOneType)
{
    ResourceDir root;
    // A folder without files passes the check for one type, as there is no file to contradict it.
    EXPECT_TRUE(root.AreSameFiles(3));
    EXPECT_FALSE(root.ContainsSameSubDir(3));
    ResourceDir *mixed = root.AppendSub("mixed");
    mixed->AddFile(File("a", 1));
    mixed->AddFile(File("b", 2));
    EXPECT_FALSE(root.ContainsSameSubDir(1));
    // mixed itself holds types 1 and 2 and fails, but deep holds type 1 alone. The answer for 1
    // turns true because the search goes below the direct children.
    mixed->AppendSub("deep")->AddFile(File("c", 1));
    EXPECT_TRUE(root.ContainsSameSubDir(1));
    EXPECT_FALSE(root.ContainsSameSubDir(2));
    // The new folder has no files and so passes for type 2 as well, which turns that answer from
    // false to true.
    root.AppendSub("empty");
    EXPECT_TRUE(root.ContainsSameSubDir(2));
}

TEST(ResourceDir, CopiesAreTopFoldersWithDeepSubFolders)
{
    ResourceDir root("root");
    ResourceDir *folder = root.AppendSub("folder");
    folder->SetExpanded(true);
    folder->AddFile(File("r1"));
    folder->AppendSub("inner")->AddFile(File("r2"));

    // Copy construction gives a detached top folder: no parent, the expanded flag kept, and
    // sub-folders duplicated with their parent set to the copy. Taking r1 out of the copy must
    // leave it in the source.
    ResourceDir copy(*folder);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_TRUE(copy.IsExpanded());
    EXPECT_EQ(copy.GetSubAt(0)->GetParent(), &copy);
    copy.RemoveFile("r1");
    EXPECT_TRUE(copy.AddFile(File("r1")));
    EXPECT_TRUE(folder->IsFile("r1"));

    ResourceDir assigned("x");
    // Assignment takes over the name and the contents but not the expanded flag, unlike copy
    // construction.
    assigned = *folder;
    EXPECT_FALSE(assigned.IsExpanded());
    EXPECT_EQ(assigned.GetName(), "folder");
    EXPECT_TRUE(assigned.GetSubAt(0)->IsFile("r2"));

    // Assigning a folder from below it.
    *folder = *folder->GetSubAt(0);
    // The source is a child of the target, so the contents have to be secured before the target's
    // old sub-folders are destroyed. inner has no sub-folders, which leaves a count of 0.
    EXPECT_EQ(folder->GetName(), "inner");
    EXPECT_TRUE(folder->IsFile("r2"));
    EXPECT_EQ(folder->GetSubCount(), 0);
}

TEST(ResourceDir, MergeJoinsFoldersOfOneName)
{
    ResourceDir target;
    target.AppendSub("a")->AddFile(File("r1"));
    ResourceDir source;
    ResourceDir *a = source.AppendSub("a");
    a->AddFile(File("r1", 1));
    ResourceFile tagged = File("r2", 2);
    tagged.tags = "blue";
    tagged.snapshot = "thumb";
    a->AddFile(tagged);
    source.AppendSub("b")->AddFile(File("r3"));
    source.AddFile(File("r4", 1));

    // Both trees have a folder a, so their entries are joined: r1 is already there and is skipped,
    // r2 is added, which makes 2.
    target.Merge(source);
    ASSERT_EQ(target.GetSubCount(), 2);
    const ResourceDir *merged = target.GetSub("a");
    EXPECT_EQ(merged->GetFiles().size(), 2u);
    // r2 had type 2 in the source and r4 had type 1, yet both are files after the merge: entries
    // come in as type 0, with tags and snapshot kept.
    EXPECT_TRUE(merged->IsFile("r2"));
    EXPECT_EQ(merged->GetFile("r2").tags, "blue");
    EXPECT_EQ(merged->GetFile("r2").snapshot, "thumb");
    EXPECT_EQ(target.GetSub("b")->GetParent(), &target);
    EXPECT_TRUE(target.IsFile("r4"));
}

TEST(ResourceLibrary, MergeKeepsOwnRecordsAndCleanDropsUnused)
{
    ResourceLibrary library;
    EXPECT_EQ(library.GetRoot().GetName(), "root");
    library.Append("shared")->url = "mine";
    ResourceLibrary other;
    other.Append("shared")->url = "theirs";
    other.Append("extra");
    other.GetRoot().AppendSub("folder")->AddFile(File("extra"));

    library.Merge(other);
    // On an id both libraries have, the library's own record wins; records and folders it lacks
    // are taken over.
    EXPECT_EQ(library.GetById("shared")->url, "mine");
    EXPECT_TRUE(library.Contains("extra"));
    EXPECT_TRUE(library.GetRoot().GetSub("folder")->IsFile("extra"));

    // Clean keeps the records whose id is used in the folder tree. shared has no entry there and
    // goes, while extra is held by the entry that Merge brought in.
    library.Clean();
    EXPECT_FALSE(library.Contains("shared"));
    EXPECT_TRUE(library.Contains("extra"));

    ResourceLibrary copy(library);
    EXPECT_TRUE(copy.GetRoot().GetSub("folder")->IsFile("extra"));
    ResourceLibrary assigned;
    assigned = library;
    EXPECT_TRUE(assigned.Contains("extra"));
    // Clear empties the records and the tree together. The copy made earlier has its own and still
    // counts 1.
    library.Clear();
    EXPECT_EQ(library.GetCount(), 0);
    EXPECT_EQ(library.GetRoot().GetSubCount(), 0);
    EXPECT_EQ(copy.GetCount(), 1);
}

// With no entries in the tree no id counts as used, so Clean drops both records. Fill the tree
// before calling Clean if the records are to stay.
TEST(ResourceLibrary, CleanWithAnEmptyTreeRemovesEverything)
{
    ResourceLibrary library;
    library.Append("a");
    library.Append("b");
    library.Clean();
    EXPECT_EQ(library.GetCount(), 0);
}

} // namespace
