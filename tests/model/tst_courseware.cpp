/*
 * Checks how a courseware creates, orders, copies, clears and times its stories, together with the
 * stores that hang off it. The first tests each build a small model of their own. The later ones
 * share a fixture whose SetUp fills the stores beforehand, so clearing and cloning can be checked
 * store by store. Stories refer to pages through PageRef while the pages come from a courseware's
 * page manager, so several checks compare page pointers to tell which manager a page belongs to.
 */
#include "model/courseware.h"
#include "model/lasermanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/story.h"
#include "model/textstyle.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace kiv;

namespace {

// Flattens the story order into a list of ids, so one expectation can compare a whole reordering.
// The index stays below the count, which is why the result of GetStoryAt is used without a null
// check.
std::vector<int> StoryIds(const Courseware &courseware)
{
    std::vector<int> ids;
    for (int i = 0; i < courseware.GetStoryCount(); ++i)
        ids.push_back(courseware.GetStoryAt(i)->id);
    return ids;
}

TEST(Courseware, NewCoursewareDefaults)
{
    const Courseware courseware(nullptr);
    EXPECT_EQ(courseware.width, 1280);
    EXPECT_EQ(courseware.height, 720);
    EXPECT_EQ(courseware.versionCode, 0);
    EXPECT_EQ(courseware.GetStoryCount(), 0);
    EXPECT_FALSE(courseware.HasStartStory());
    // Both resource managers point back at the courseware that holds them. The clear and clone
    // tests check this link again, because either operation could leave it stale.
    EXPECT_EQ(courseware.GetResourceManager().GetOwner(), &courseware);
    EXPECT_EQ(courseware.GetPrimaryResourceManager().GetOwner(), &courseware);
    EXPECT_EQ(courseware.GetLaserManager()->GetLaserCount(), 0);
    EXPECT_EQ(courseware.GetPageManager()->GetCount(), 0);
}

TEST(Courseware, AppendStoryFindsOrCreates)
{
    Courseware courseware(nullptr);
    // Zero asks for a fresh id, so two calls in a row make two stories with consecutive ids
    // instead of finding the first one again.
    Story *first = courseware.AppendStory(0);
    Story *second = courseware.AppendStory(0);
    EXPECT_EQ(second->id, first->id + 1);
    EXPECT_EQ(first->GetCourseware(), &courseware);
    // An id that is already in the list returns the existing story, so the count stays at 2.
    EXPECT_EQ(courseware.AppendStory(first->id), first);
    EXPECT_EQ(courseware.GetStoryCount(), 2);
    EXPECT_EQ(courseware.GetStoryById(second->id), second);
    EXPECT_EQ(courseware.GetStoryIndex(second), 1);
    EXPECT_EQ(courseware.GetStoryAt(2), nullptr);
    // An unknown nonzero id is taken as given, and the generator moves past it: if the first story
    // has id n, the list holds n, n + 1 and n + 2, and the next generated id is n + 3.
    EXPECT_EQ(courseware.AppendStory(second->id + 1)->id, second->id + 1);
    EXPECT_EQ(courseware.GenStoryId(), second->id + 2);
    second->isStart = true;
    EXPECT_TRUE(courseware.HasStartStory());
}

TEST(Courseware, InsertStoryOutsideTheListAppends)
{
    Courseware courseware(nullptr);
    courseware.AppendStory(10);
    Story *appended = courseware.InsertStory(-1);
    EXPECT_EQ(courseware.GetStoryIndex(appended), 1);
    // Two stories exist by now, so index 2 equals the count and also means the end of the list.
    Story *atCount = courseware.InsertStory(2);
    EXPECT_EQ(courseware.GetStoryIndex(atCount), 2);
    Story *front = courseware.InsertStory(0);
    EXPECT_EQ(courseware.GetStoryIndex(front), 0);
    EXPECT_NE(front->id, 10);
}

TEST(Courseware, InsertedCopyKeepsItsIdAndUsesOwnPages)
{
    Courseware other(nullptr);
    Story *source = other.AppendStory(77);
    // The page with id 5 belongs to the other courseware's manager, so a copied reference must not
    // keep pointing at it.
    source->Append(PageRef { other.GetPageManager()->NewPage(5), 0, 100 });
    Courseware courseware(nullptr);
    courseware.AppendStory(1);
    // A page with the same id 5 but a different object. The inserted copy has to find this one by
    // id.
    SharedPtr<Page> own = courseware.GetPageManager()->NewPage(5);

    Story *copy = courseware.InsertStory(0, *source);
    EXPECT_EQ(courseware.GetStoryIndex(copy), 0);
    EXPECT_EQ(copy->id, 77);
    EXPECT_EQ(copy->GetCourseware(), &courseware);
    ASSERT_EQ(copy->GetPageCount(), 1);
    EXPECT_EQ(copy->GetPageAt(0).GetPage(), own.Get());
}

TEST(Courseware, MoveAndRemoveStories)
{
    Courseware courseware(nullptr);
    for (int id : { 1, 2, 3 })
        courseware.AppendStory(id);
    // The target position is counted before the story is taken out: moving index 0 to 3 puts story
    // 1 behind story 3 and gives 2, 3, 1.
    EXPECT_TRUE(courseware.MoveStory(0, 3));
    EXPECT_EQ(StoryIds(courseware), (std::vector<int> { 2, 3, 1 }));
    // A move onto its own place and a target beyond the count of 3 are both refused and leave the
    // order alone.
    EXPECT_FALSE(courseware.MoveStory(1, 1));
    EXPECT_FALSE(courseware.MoveStory(0, 4));
    // Index 3 is past the end and removes nothing. Index 0 then takes out story 2, which leaves 3
    // and 1.
    courseware.RemoveStory(3);
    courseware.RemoveStory(0);
    EXPECT_EQ(StoryIds(courseware), (std::vector<int> { 3, 1 }));
}

TEST(Courseware, DurationSumsTheStories)
{
    Courseware courseware(nullptr);
    PageManager &store = *courseware.GetPageManager();
    courseware.AppendStory(1)->Append(PageRef { store.NewPage(1), 0, 1500 });
    courseware.AppendStory(2)->Append(PageRef { store.NewPage(2), 0, 500 });
    EXPECT_EQ(courseware.GetDuration(), 2000);
    // Adding the largest 64-bit value to the 2000 already there would overflow, so the sum has to
    // stop at the maximum instead of wrapping to a negative duration.
    courseware.AppendStory(3)->Append(
        PageRef { store.NewPage(3), 0, std::numeric_limits<std::int64_t>::max() });
    EXPECT_EQ(courseware.GetDuration(), std::numeric_limits<std::int64_t>::max());
}

// Puts at least one entry into each store that the clear and clone tests look at, so an empty
// store afterwards is a result and not the starting state.
class FilledCourseware : public testing::Test
{
protected:
    void SetUp() override
    {
        m_courseware.versionName = "1.6";
        m_courseware.width = 1024;
        m_courseware.id = "cw";
        PageManager &store = *m_courseware.GetPageManager();
        Story *first = m_courseware.AppendStory(1);
        Story *second = m_courseware.AppendStory(2);
        // Both stories refer to this one page. That lets the tests see whether its id is collected
        // once and whether a clone keeps the sharing.
        SharedPtr<Page> shared = store.NewPage(10);
        shared->NewLayer(-1, 100);
        first->Append(PageRef { shared, 0, 1000 });
        second->Append(PageRef { shared, 0, 1000 });
        second->Append(PageRef { store.NewPage(11), 1000, 2000 });
        m_courseware.GetResourceManager().Append("img");
        m_courseware.GetPrimaryResourceManager().Append("main");
        m_courseware.GetVariableManager().Append(0, "score", "0");
        m_courseware.GetKnowledgePointList().Insert(0, 0, "start", 0);
        m_courseware.GetStyleLibrary().AppendStyle(TextStyle());
        m_courseware.GetMediaResourceManager().AppendPlaceholder(5);
        LaserManager::LaserData stroke;
        // A single sample at (1, 1) gives the position test a known starting point.
        stroke.samples.push_back({ 1, 1 });
        m_courseware.GetLaserManager()->AddLaserNode(stroke);
        m_courseware.GetLaserManager()->SetResId("laser");
    }

    Courseware m_courseware { nullptr };
};

// Three references in two stories name pages 10, 10 and 11, which come down to two ids in the set.
TEST_F(FilledCourseware, PageIdsOfAllStoriesOnce)
{
    std::set<int> ids;
    m_courseware.GetPageIds(ids);
    EXPECT_EQ(ids, (std::set<int> { 10, 11 }));
}

TEST_F(FilledCourseware, ClearKeepsIdentityAndSizeOnly)
{
    m_courseware.Clear();
    EXPECT_EQ(m_courseware.versionName, "1.6");
    EXPECT_EQ(m_courseware.width, 1024);
    EXPECT_EQ(m_courseware.id, "cw");
    EXPECT_EQ(m_courseware.GetStoryCount(), 0);
    EXPECT_EQ(m_courseware.GetPageManager()->GetCount(), 0);
    EXPECT_EQ(m_courseware.GetResourceManager().GetCount(), 0);
    EXPECT_EQ(m_courseware.GetPrimaryResourceManager().GetCount(), 0);
    EXPECT_EQ(m_courseware.GetVariableManager().GetCount(), 0);
    EXPECT_TRUE(m_courseware.GetKnowledgePointList().GetPoints().empty());
    EXPECT_EQ(m_courseware.GetStyleLibrary().GetStyleCount(), 0);
    EXPECT_TRUE(m_courseware.GetMediaResourceManager().IsEmpty());
    // The model is reused for the next courseware: no stroke of this one may show there.
    EXPECT_EQ(m_courseware.GetLaserManager()->GetLaserCount(), 0);
    EXPECT_TRUE(m_courseware.GetLaserManager()->GetResId().empty());
    // Clearing empties the manager but must not cut its link to the courseware.
    EXPECT_EQ(m_courseware.GetResourceManager().GetOwner(), &m_courseware);
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class CloneTest : public FilledCourseware, public testing::WithParamInterface<bool>
{
};

TEST_P(CloneTest, CloneCopiesPagesAndTablesButNotTheLaserTrack)
{
    const bool withMedia = GetParam();
    const std::unique_ptr<Courseware> clone(m_courseware.Clone(withMedia));
    EXPECT_EQ(clone->id, "cw");
    EXPECT_EQ(clone->versionName, "1.6");
    EXPECT_EQ(clone->width, 1024);
    // The flag decides about the style library as well as the media resources. The other tables
    // are copied in both runs.
    EXPECT_EQ(clone->GetMediaResourceManager().GetCount(), withMedia ? 1 : 0);
    EXPECT_EQ(clone->GetStyleLibrary().GetStyleCount(), withMedia ? 1 : 0);
    EXPECT_EQ(clone->GetLaserManager()->GetLaserCount(), 0);
    EXPECT_EQ(clone->GetResourceManager().GetOwner(), clone.get());
    EXPECT_EQ(clone->GetPrimaryResourceManager().GetOwner(), clone.get());
    EXPECT_TRUE(clone->GetResourceManager().Contains("img"));
    EXPECT_TRUE(clone->GetPrimaryResourceManager().Contains("main"));
    EXPECT_EQ(clone->GetVariableManager().GetCount(), 1);
    EXPECT_EQ(clone->GetKnowledgePointList().GetPoints().size(), 1u);

    ASSERT_EQ(clone->GetStoryCount(), 2);
    const PageManager &pages = *clone->GetPageManager();
    ASSERT_EQ(pages.GetCount(), 2);
    for (int s = 0; s < 2; ++s) {
        const Story *story = clone->GetStoryAt(s);
        EXPECT_EQ(story->GetCourseware(), clone.get());
        for (int p = 0; p < story->GetPageCount(); ++p) {
            const Page *page = story->GetPageAt(p).GetPage();
            EXPECT_GE(pages.IndexOf(page), 0);
            // A negative index means the source manager does not know the page, so the clone
            // refers to copies in its own manager and shares no page object with the source.
            EXPECT_LT(m_courseware.GetPageManager()->IndexOf(page), 0);
        }
    }
    // Page 10 is shared by both stories in the source and must stay one object in the clone, not
    // become a copy for each story.
    EXPECT_EQ(clone->GetStoryAt(0)->GetPageAt(0).GetPage(),
              clone->GetStoryAt(1)->GetPageAt(0).GetPage());
    EXPECT_EQ(clone->GetStoryAt(1)->GetPageAt(1).GetPage()->id, 11);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMedia, CloneTest, testing::Bool());

TEST_F(FilledCourseware, ResetPonitsFindsThePageByIdAndMapsByPosition)
{
    LaserManager &laser = *m_courseware.GetLaserManager();
    laser.ResetLaserTime(m_courseware.GetPageManager());
    // No page has id 99, so the stroke stays where it was.
    m_courseware.ResetPonits(99, 2, 2, 10, 10);
    EXPECT_EQ(laser.GetLaserPosition(0), (PointF { 1, 1 }));
    // Page 10 exists, and the sample moves from 1 to 1 * 2 + 10 = 12 on both axes.
    m_courseware.ResetPonits(10, 2, 2, 10, 10);
    EXPECT_EQ(laser.GetLaserPosition(0), (PointF { 12, 12 }));
}

TEST_F(FilledCourseware, SetStoryPrimaryMediaUrlStopsAtTheFirstTaker)
{
    MediaResource slice;
    slice.genRes = "main";
    // Only the second story gets a slice that names "main", so the call has to go on past the
    // first story to succeed.
    m_courseware.GetStoryAt(1)->GetPrimaryMedia().Append(slice);
    EXPECT_FALSE(m_courseware.SetStoryPrimaryMediaUrl("other", "u", "t"));
    EXPECT_TRUE(m_courseware.SetStoryPrimaryMediaUrl("main", "u", "t"));
    EXPECT_EQ(m_courseware.GetPrimaryResourceManager().GetById("main")->url, "u");
}

} // namespace
