/*
 * Checks how a resource table decides whether an id is still in use, and what Clean removes on
 * that ground. A table asks the courseware that owns it, and the general and the primary table
 * consult different places there, so one id can be used for the first and unused for the second.
 * The fixture plants a distinct id in each of several places; the tests then query both tables,
 * clean them and query a copy.
 */
#include "model/courseware.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/story.h"
#include "model/textstyle.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

TEST(ResourceUse, ATableWithoutOwnerUsesNothing)
{
    ResourceManager table;
    table.Append("a", "png", "", "", 0, "", "image", 0);
    table.Append("f", "ttf", "", "", 0, "", "font", 0);
    EXPECT_FALSE(table.IsUsed("a", true));
    // Copied before the first Clean, so that both calls start from the same two records. Without
    // an owner neither id counts as used: Clean keeps just the records of the type it is given,
    // here "f", and with a null type it keeps none.
    ResourceManager copy(table);
    table.Clean("font", true);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_TRUE(table.Contains("f"));
    copy.Clean(nullptr, true);
    EXPECT_EQ(copy.GetCount(), 0);
}

class OwnedTablesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Story *story = m_courseware.AppendStory(1);
        SharedPtr<Page> page = m_courseware.GetPageManager()->NewPage(1);
        page->backgroundImage = "bg";
        MediaResource pageSlice;
        pageSlice.res = "page-ref";
        pageSlice.genRes = "page-gen";
        page->GetPrimaryMedia().Append(pageSlice);
        // The story's reference holds the page once the local handle is gone; the store may drop a
        // page that nothing refers to.
        story->Append(PageRef { page, 0, 10 });
        MediaResource storySlice;
        storySlice.res = "story-ref";
        storySlice.genRes = "story-gen";
        story->GetPrimaryMedia().Append(storySlice);
        MediaResource shared;
        shared.res = "shared-ref";
        m_courseware.GetMediaResourceManager().Append(shared);
        m_courseware.GetStyleLibrary().AppendStyle(TextStyle());
    }

    Courseware m_courseware { nullptr };
};

struct UseCase
{
    const char *id;
    // For the slices of a page, true compares genRes and false compares res.
    bool byGeneratedId;
    bool inResources;
    bool inPrimaryResources;
};

class OwnedTableUseTest : public OwnedTablesTest, public testing::WithParamInterface<UseCase>
{
};

TEST_P(OwnedTableUseTest, EachTableAsksItsOwnSources)
{
    const UseCase &c = GetParam();
    EXPECT_EQ(m_courseware.GetResourceManager().IsUsed(c.id, c.byGeneratedId), c.inResources);
    EXPECT_EQ(m_courseware.GetPrimaryResourceManager().IsUsed(c.id, c.byGeneratedId),
              c.inPrimaryResources);
}

// The page's background, the page's slices and the shared media count for the general table; the
// story's own slice counts for the primary table. page-ref is a res, so it is found with false and
// missed with true. shared-ref is a res as well but is found even with true. story-ref isn't found
// with false, so the flag doesn't open the story's slice to a lookup by res.
INSTANTIATE_TEST_SUITE_P(Ids, OwnedTableUseTest,
                         testing::Values(UseCase { "bg", true, true, false },
                                         UseCase { "page-ref", false, true, false },
                                         UseCase { "page-ref", true, false, false },
                                         UseCase { "page-gen", true, true, false },
                                         UseCase { "story-gen", true, false, true },
                                         UseCase { "story-ref", false, false, false },
                                         UseCase { "shared-ref", true, true, false },
                                         UseCase { "res/style_library/a.png", true, true, false },
                                         UseCase { "unused", true, false, false }));

TEST_F(OwnedTablesTest, CleanKeepsUsedRecordsAndTheKeepType)
{
    ResourceManager &table = m_courseware.GetResourceManager();
    table.Append("bg", "png", "", "", 0, "", "image", 0);
    table.Append("style_library_font", "ttf", "", "", 0, "", "image", 0);
    table.Append("old", "png", "", "", 0, "", "image", 0);
    table.Append("font", "ttf", "", "", 0, "", "font", 0);
    // Three records stay for three reasons: "bg" is a page's background, "style_library_font" is
    // recognized by its name, and "font" has the type to keep. "old" has none of these.
    table.Clean("font", true);
    EXPECT_TRUE(table.Contains("bg"));
    EXPECT_TRUE(table.Contains("style_library_font"));
    EXPECT_TRUE(table.Contains("font"));
    EXPECT_FALSE(table.Contains("old"));

    ResourceManager &primary = m_courseware.GetPrimaryResourceManager();
    // The primary table doesn't apply the rule for style library names, so that record goes, while
    // the story's generated id is kept.
    primary.Append("story-gen");
    primary.Append("style_library_x");
    primary.Clean(nullptr, true);
    EXPECT_TRUE(primary.Contains("story-gen"));
    EXPECT_FALSE(primary.Contains("style_library_x"));
}

TEST_F(OwnedTablesTest, ACopyAsksTheSameOwner)
{
    // A copy takes over the owner but not the role of the primary table. It answers like the
    // general table: "bg" counts as used and "story-gen" doesn't. Cleaning such a copy would
    // therefore keep other records than cleaning the original.
    const ResourceManager copy(m_courseware.GetPrimaryResourceManager());
    EXPECT_EQ(copy.GetOwner(), &m_courseware);
    EXPECT_TRUE(copy.IsUsed("bg", true));
    EXPECT_FALSE(copy.IsUsed("story-gen", true));
}

} // namespace
