/*
 * Checks a story: an ordered list of page references with times, the controller nodes on its
 * timeline and its primary media. Pages are made in the courseware's page store and handed to the
 * story, whose references keep them alive; a lookup from page to position has to follow changes of
 * order. Further tests put nodes, story media and page media in place to see which of them decides
 * the controller at a given time. The last ones clone a story, where pages are found again by id
 * in the courseware it is copied into.
 */
#include "model/courseware.h"
#include "model/element.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/resource.h"
#include "model/story.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace kiv;

namespace {

class StoryTest : public testing::Test
{
protected:
    StoryTest()
        : m_story(m_courseware.AppendStory(1))
    {
    }

    // Makes the page in the store and appends a reference to it; times of -1 are what an empty
    // reference reports too. The handle ends with the call, so the returned pointer is good only
    // while the story, or another handle, still holds the page.
    Page *AddPage(int id, std::int64_t start = -1, std::int64_t end = -1, int number = 0)
    {
        SharedPtr<Page> page = m_courseware.GetPageManager()->NewPage(id);
        page->number = number;
        m_story->Append(PageRef { page, start, end });
        return page.Get();
    }

    // Gives the order as ids for easy comparison. It reads the page of each reference without a
    // check, so the story must not hold an empty one, which Append refuses.
    std::vector<int> PageIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < m_story->GetPageCount(); ++i)
            ids.push_back(m_story->GetPageAt(i).GetPage()->id);
        return ids;
    }

    // Uses one id for both genRes and res, so a lookup by either finds the slice.
    static MediaResource Slice(const std::string &genRes, std::int64_t length)
    {
        MediaResource slice;
        slice.type = 2;
        slice.genRes = genRes;
        slice.res = genRes;
        slice.endTime = length;
        return slice;
    }

    // Declared before m_story on purpose: members are built in this order, and m_story's
    // initializer calls into the courseware.
    Courseware m_courseware { nullptr };
    // Returned by the courseware, which keeps the story; the fixture doesn't delete it.
    Story *m_story;
};

TEST_F(StoryTest, AppendRefusesNullAndPagesAlreadyHeld)
{
    Page *page = AddPage(1);
    EXPECT_FALSE(m_story->Append(m_story->GetPageAt(0)));
    EXPECT_FALSE(m_story->Append(PageRef()));
    Page twin(1);
    // The twin lives on the stack, so the handle's function does nothing instead of deleting it.
    // The twin has id 1 like the page already held, yet it is accepted: duplicates are told by
    // object, not by id.
    SharedPtr<Page> twinHandle(&twin, nullptr, [](Page *) {});
    EXPECT_TRUE(m_story->Append(PageRef { twinHandle }));
    EXPECT_EQ(m_story->GetPageCount(), 2);
    EXPECT_TRUE(m_story->Contains(page));
    EXPECT_TRUE(m_story->Contains(1));
    EXPECT_FALSE(m_story->Contains(2));
    EXPECT_EQ(m_story->IndexOf(&twin), 1);
    // The story outlives this test body, so its reference to the twin has to go before the twin
    // does.
    m_story->RemoveAt(1);
}

TEST_F(StoryTest, InsertAtTheEndsAndInTheMiddle)
{
    AddPage(1);
    PageManager &store = *m_courseware.GetPageManager();
    // Position -1 appends, giving 1, 2. Position 2 then equals the count and appends as well,
    // giving 1, 2, 3. Position 0 puts page 4 in front.
    EXPECT_TRUE(m_story->Insert(-1, store.NewPage(2)));
    EXPECT_TRUE(m_story->Insert(2, store.NewPage(3)));
    EXPECT_TRUE(m_story->Insert(0, PageRef { store.NewPage(4), 5, 6 }));
    // The store hands back the page it already has for id 4, and the story refuses it because it
    // holds that very object.
    EXPECT_FALSE(m_story->Insert(0, store.NewPage(4)));
    EXPECT_EQ(PageIds(), (std::vector<int> { 4, 1, 2, 3 }));
    EXPECT_EQ(m_story->GetPageAt(1).startTime, -1);
    EXPECT_EQ(m_story->GetPageById(4).endTime, 6);
    EXPECT_EQ(m_story->GetPageById(9).GetPage(), nullptr);
    // An index past the end gives an empty reference, so callers have to check GetPage() before
    // using it.
    const PageRef outside = m_story->GetPageAt(4);
    EXPECT_EQ(outside.GetPage(), nullptr);
    EXPECT_EQ(outside.startTime, -1);
    EXPECT_EQ(outside.endTime, -1);
    EXPECT_EQ(outside.extra, 0);
    m_story->RemoveById(1);
    // Removing an id that is already gone, or an index outside the list, changes nothing.
    m_story->RemoveById(1);
    m_story->RemoveAt(7);
    EXPECT_EQ(PageIds(), (std::vector<int> { 4, 2, 3 }));
}

// Every reference's page is found at its place, and the pages let go are not found.
void ExpectIndexMatchesTheOrder(const Story &story, const std::vector<const Page *> &gone)
{
    for (int i = 0; i < story.GetPageCount(); ++i) {
        const Page *page = story.GetPageAt(i).GetPage();
        EXPECT_EQ(story.IndexOf(page), i) << "page " << page->id;
        EXPECT_TRUE(story.Contains(page)) << "page " << page->id;
    }
    // The pointer is just looked up, not followed. An entry left behind in the index would show as
    // a position other than -1.
    for (const Page *page : gone) {
        EXPECT_EQ(story.IndexOf(page), -1);
        EXPECT_FALSE(story.Contains(page));
    }
}

TEST_F(StoryTest, TheIndexFollowsEveryChangeOfOrder)
{
    PageManager &store = *m_courseware.GetPageManager();
    // These handles keep the pages alive after the story lets go of them, so they can still be
    // looked up and appended again.
    std::vector<SharedPtr<Page>> pages;
    for (int id : { 1, 2, 3, 4, 5, 6 })
        pages.push_back(store.NewPage(id));
    for (int i : { 0, 1, 2 })
        m_story->Append(PageRef { pages[static_cast<std::size_t>(i)] });
    // From 1, 2, 3 the first insert makes 4, 1, 2, 3 and the second, at position 2, makes 4, 1, 5,
    // 2, 3. Pages behind the insertion point shift by one, and the index has to shift with them.
    m_story->Insert(0, pages[3]);
    m_story->Insert(2, pages[4]);
    EXPECT_EQ(PageIds(), (std::vector<int> { 4, 1, 5, 2, 3 }));
    ExpectIndexMatchesTheOrder(*m_story, { pages[5].Get() });

    // Takes page 1 from the middle and page 3 from the end, so the pages between them must move
    // down in the index.
    m_story->RemoveAt(1);
    m_story->RemoveById(3);
    EXPECT_EQ(PageIds(), (std::vector<int> { 4, 5, 2 }));
    ExpectIndexMatchesTheOrder(*m_story, { pages[0].Get(), pages[2].Get() });

    m_story->Append(PageRef { pages[0] });
    // The order is 4, 5, 2, 1 here. The target is a gap counted before the move, so 4 means behind
    // the last page.
    m_story->Move(0, 4);
    EXPECT_EQ(PageIds(), (std::vector<int> { 5, 2, 1, 4 }));
    ExpectIndexMatchesTheOrder(*m_story, {});
    // The move turns 5, 2, 1, 4 into 5, 4, 2, 1; swapping the first and the last then gives 1, 4,
    // 2, 5.
    m_story->Move(3, 1);
    m_story->SwapPage(0, 3);
    EXPECT_EQ(PageIds(), (std::vector<int> { 1, 4, 2, 5 }));
    ExpectIndexMatchesTheOrder(*m_story, {});
    // Numbers fall as ids rise: page 1 gets 10 and page 5 gets 6, so sorting by number puts the
    // ids in descending order. Page 3 isn't in the story at this point.
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i]->number = 10 - static_cast<int>(i);
    m_story->SortPages();
    EXPECT_EQ(PageIds(), (std::vector<int> { 5, 4, 2, 1 }));
    ExpectIndexMatchesTheOrder(*m_story, { pages[2].Get() });
    EXPECT_FALSE(m_story->Append(PageRef { pages[1] })) << "a page held is refused still";

    // Clear has to empty the index too, or the Append after it would refuse page 2 as still held.
    m_story->Clear();
    ExpectIndexMatchesTheOrder(*m_story, { pages[0].Get(), pages[1].Get(), pages[4].Get() });
    EXPECT_TRUE(m_story->Append(PageRef { pages[1] }));
    ExpectIndexMatchesTheOrder(*m_story, { pages[0].Get() });
}

// A page the story lets go of may be dropped by the store; the index must not keep it.
TEST_F(StoryTest, ReferencesRemovedLetTheStoreDropTheirPages)
{
    Page *first = AddPage(1);
    AddPage(2);
    // The story's reference was the last one to this page, so the store's count falls from 2 to 1.
    // From here on first serves as a lookup value and must not be dereferenced.
    m_story->RemoveAt(0);
    EXPECT_EQ(m_courseware.GetPageManager()->GetCount(), 1);
    EXPECT_EQ(m_story->IndexOf(first), -1);
    EXPECT_EQ(m_story->GetPageAt(0).GetPage()->id, 2);
    EXPECT_EQ(m_story->IndexOf(m_story->GetPageAt(0).GetPage()), 0);
}

struct MoveCase
{
    int from;
    // A gap between pages, counted before the page is taken out, and not the page's final index.
    int to;
    bool moved;
    std::vector<int> order;
};

class StoryMoveTest : public StoryTest, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(StoryMoveTest, MovesToAGapPosition)
{
    for (int id : { 1, 2, 3 })
        AddPage(id);
    EXPECT_EQ(m_story->Move(GetParam().from, GetParam().to), GetParam().moved);
    EXPECT_EQ(PageIds(), GetParam().order);
}

// Three pages have the gaps 0 to 3. Moving index 0 to gap 2 puts page 1 between 2 and 3, giving 2,
// 1, 3. Index 1 to gap 2 is the gap right behind the page itself: the order stays, but the call
// reports true, while equal numbers report false. Gap 4 and index -1 are out of range and refused.
INSTANTIATE_TEST_SUITE_P(
    Moves, StoryMoveTest,
    testing::Values(MoveCase { 0, 3, true, { 2, 3, 1 } }, MoveCase { 0, 2, true, { 2, 1, 3 } },
                    MoveCase { 2, 0, true, { 3, 1, 2 } }, MoveCase { 1, 2, true, { 1, 2, 3 } },
                    MoveCase { 1, 1, false, { 1, 2, 3 } }, MoveCase { 0, 4, false, { 1, 2, 3 } },
                    MoveCase { -1, 0, false, { 1, 2, 3 } }));

TEST_F(StoryTest, SwapSortAndPageTimes)
{
    AddPage(1, 0, 1000, 3);
    AddPage(2, 1000, 2500, 1);
    AddPage(3, -1, -1, 2);
    // Index 3 is out of range, and swapping a page with itself has no effect, so the order stays
    // 1, 2, 3.
    m_story->SwapPage(0, 3);
    m_story->SwapPage(1, 1);
    EXPECT_EQ(PageIds(), (std::vector<int> { 1, 2, 3 }));
    m_story->SwapPage(0, 2);
    EXPECT_EQ(PageIds(), (std::vector<int> { 3, 2, 1 }));
    // Times travel with the reference: page 1 now sits at index 2 and still ends at 1000.
    EXPECT_EQ(m_story->GetPageAt(2).endTime, 1000);
    // Pages 2, 3 and 1 carry the numbers 1, 2 and 3, which gives the order expected below.
    m_story->SortPages();
    EXPECT_EQ(PageIds(), (std::vector<int> { 2, 3, 1 }));
    EXPECT_EQ(m_story->GetDuration(), 2500);

    // Writes the times to the reference and to the page itself, so the two agree. Index 1 is page
    // 3, which had no times until now; the call for index 3 is ignored.
    m_story->SetPageTime(1, 2500, 4000);
    m_story->SetPageTime(3, 0, 1);
    EXPECT_EQ(m_story->GetPageAt(1).startTime, 2500);
    EXPECT_EQ(m_story->GetPageAt(1).GetPage()->endTime, 4000);
    EXPECT_EQ(m_story->GetDuration(), 4000);
}

TEST_F(StoryTest, DurationSaturates)
{
    // Together the two lengths exceed the largest 64-bit value by 10. The duration has to stop at
    // that value, since signed overflow is undefined in C++.
    AddPage(1, 0, std::numeric_limits<std::int64_t>::max());
    AddPage(2, 0, 10);
    EXPECT_EQ(m_story->GetDuration(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(StoryTest, PageIndexAtTime)
{
    AddPage(1, 0, 1000);
    AddPage(2, 1000, 2000);
    // A page covers its start but not its end: 999 is still page 0, 1000 already belongs to page
    // 1, and 2000 is past the last page, which gives -1.
    EXPECT_EQ(m_story->GetPageIndexAt(0), 0);
    EXPECT_EQ(m_story->GetPageIndexAt(999), 0);
    EXPECT_EQ(m_story->GetPageIndexAt(1000), 1);
    EXPECT_EQ(m_story->GetPageIndexAt(2000), -1);
    EXPECT_EQ(m_story->GetPageIndexAt(-1), -1);
}

struct NodeCase
{
    std::int64_t time;
    bool visible;
    bool fullScreen;
    int index;
};

class ControllerNodeTest : public StoryTest, public testing::WithParamInterface<NodeCase>
{
};

TEST_P(ControllerNodeTest, NodesDecideWhenPresent)
{
    m_story->AddControllerNode(0, 5000, true, false);
    m_story->AddControllerNode(5000, 9000, false, true);
    // This slice reaches beyond both nodes. At 9000 the answer is still hidden with index -1, so
    // once there are nodes the media isn't consulted, even where no node applies.
    m_story->GetPrimaryMedia().Append(Slice("video", 20000));
    // Starts at a value that is no valid result, so the check shows that the call sets the index
    // even when it finds nothing.
    int index = 99;
    const ControllerNode node = m_story->GetControllerNode(GetParam().time, index);
    EXPECT_EQ(node.visible, GetParam().visible);
    EXPECT_EQ(node.fullScreen, GetParam().fullScreen);
    EXPECT_EQ(index, GetParam().index);
    // The result describes one moment: start and end both hold the time asked for, not the bounds
    // of the stored node.
    EXPECT_EQ(node.start, GetParam().time);
    EXPECT_EQ(node.end, GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(Times, ControllerNodeTest,
                         testing::Values(NodeCase { 4999, true, false, 0 },
                                         NodeCase { 5000, false, true, 1 },
                                         NodeCase { 9000, false, false, -1 }));

struct MediaNodeCase
{
    const char *extension;
    bool emptyLayer;
    std::int64_t time;
    bool visible;
    bool fullScreen;
    int index;
};

class PrimaryMediaNodeTest : public StoryTest, public testing::WithParamInterface<MediaNodeCase>
{
};

TEST_P(PrimaryMediaNodeTest, WithoutNodesTheSliceDecides)
{
    Page *page = AddPage(1, 0, 4000);
    Layer *layer = page->NewLayer(-1, 1);
    // Whether the page shows any elements decides full screen, so the row chooses between an empty
    // layer and one with an image.
    if (!GetParam().emptyLayer)
        layer->GetElementList().AppendElement(new Element("image", 2, nullptr));
    m_story->GetPrimaryMedia().Append(Slice("main", 4000));
    // The kind of media is judged by the extension of the record in the primary table, found by
    // the slice's id.
    m_courseware.GetPrimaryResourceManager().Append("main")->extension = GetParam().extension;
    int index = 99;
    const ControllerNode node = m_story->GetControllerNode(GetParam().time, index);
    EXPECT_EQ(node.visible, GetParam().visible);
    EXPECT_EQ(node.fullScreen, GetParam().fullScreen);
    EXPECT_EQ(index, GetParam().index);
}

// With mp4 the controller is visible, and full screen if the page's layer is empty. With mp3 the
// slice is found, hence index 0, but the controller stays hidden. Time 4000 is the slice's end and
// still belongs to it, unlike the end of a page or a node; 4001 finds nothing.
INSTANTIATE_TEST_SUITE_P(Slices, PrimaryMediaNodeTest,
                         testing::Values(MediaNodeCase { "mp4", true, 2000, true, true, 0 },
                                         MediaNodeCase { "mp4", false, 2000, true, false, 0 },
                                         MediaNodeCase { "", true, 4000, true, true, 0 },
                                         MediaNodeCase { "mp3", true, 2000, false, false, 0 },
                                         MediaNodeCase { "mp4", true, 4001, false, false, -1 }));

TEST_F(StoryTest, WithoutNodesOrMediaThePageDecides)
{
    Page *page = AddPage(1, 1000, 3000);
    MediaResource video = Slice("v", 2000);
    // The slice goes to the page, not to the story, so the lookup has to find the page for the
    // time first. 1500 falls within 1000 to 3000; 3000 is the page's end, which it doesn't cover,
    // so the index becomes -1.
    page->GetPrimaryMedia().Append(video);
    int index = 99;
    EXPECT_TRUE(m_story->GetControllerNode(1500, index).visible);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(m_story->GetControllerNode(3000, index).visible);
    EXPECT_EQ(index, -1);
}

TEST_F(StoryTest, AddControllerNodeMergesTouchingNodesOfEqualFlags)
{
    m_story->AddControllerNode(0, 1000, true, false);
    // Starts where the first node ends and has the same flags, so that node is extended to 2000
    // instead of a second being added.
    m_story->AddControllerNode(1000, 2000, true, false);
    ASSERT_EQ(m_story->GetAllControllerNodes().size(), 1u);
    EXPECT_EQ(m_story->GetAllControllerNodes()[0].end, 2000);
    m_story->AddControllerNode(2000, 3000, false, false);
    m_story->AddControllerNode(3500, 4000, false, false);
    // The node from 2000 differs in its flags and stays apart. The one from 3500 has equal flags
    // but leaves a gap after 3000, so there are three.
    EXPECT_EQ(m_story->GetAllControllerNodes().size(), 3u);

    // Out of order: kept sorted, joined to both neighbours when it fills the gap.
    m_story->AddControllerNode(3000, 3500, false, false);
    ASSERT_EQ(m_story->GetAllControllerNodes().size(), 2u);
    EXPECT_EQ(m_story->GetAllControllerNodes()[1].start, 2000);
    EXPECT_EQ(m_story->GetAllControllerNodes()[1].end, 4000);
    // Negative times are accepted and sorted in front.
    m_story->AddControllerNode(-500, -100, true, true);
    EXPECT_EQ(m_story->GetAllControllerNodes().front().start, -500);
}

TEST_F(StoryTest, ControllerNodesCutToARange)
{
    m_story->AddControllerNode(0, 1000, true, false);
    m_story->AddControllerNode(1000, 3000, false, true);
    // Nodes that start inside the range are returned, cut at its end. The first node starts at 0,
    // before 500, and isn't among them; the second comes back as 1000 to 1500.
    const std::vector<ControllerNode> inside = m_story->GetControllerNodes(500, 1500);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].start, 1000);
    EXPECT_EQ(inside[0].end, 1500);
    EXPECT_TRUE(inside[0].fullScreen);
    // No node starts between 500 and 800, so the one that covers the range is returned, cut at
    // both ends.
    const std::vector<ControllerNode> within = m_story->GetControllerNodes(500, 800);
    ASSERT_EQ(within.size(), 1u);
    EXPECT_EQ(within[0].start, 500);
    EXPECT_EQ(within[0].end, 800);
    EXPECT_TRUE(within[0].visible);
    EXPECT_EQ(m_story->GetControllerNodes(0, 5000).size(), 2u);
}

TEST_F(StoryTest, SetPrimaryMediaUrlNeedsTheSliceAndTheResource)
{
    m_story->GetPrimaryMedia().Append(Slice("main", 1000));
    // A slice without a record in the primary table isn't enough. The call fails and must not
    // create the record on the way.
    EXPECT_FALSE(m_story->SetPrimaryMediaUrl("main", "https://example.invalid/a.m3u8", "tag"));
    EXPECT_FALSE(m_courseware.GetPrimaryResourceManager().Contains("main"));
    m_courseware.GetPrimaryResourceManager().Append("main");
    // The slice is required as well: no slice has the id "other", so this fails too.
    EXPECT_FALSE(m_story->SetPrimaryMediaUrl("other", "u", "t"));
    EXPECT_TRUE(m_story->SetPrimaryMediaUrl("main", "u", "t"));
    EXPECT_EQ(m_courseware.GetPrimaryResourceManager().GetById("main")->url, "u");
    EXPECT_EQ(m_courseware.GetPrimaryResourceManager().GetById("main")->tag, "t");
}

TEST_F(StoryTest, AddPrimaryMediaFillsTableAndSlice)
{
    // One call fills both places: a record under "res" with url and lowered extension, and a slice
    // linking to it through its res. The last argument sets both endTime and maxEndTime.
    m_story->AddPrimaryMedia("gen", "res", "http://u", "#EXTM3U", "MP4", 5, 70);
    const Resource *resource = m_courseware.GetPrimaryResourceManager().GetById("res");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->url, "http://u");
    EXPECT_EQ(resource->extension, "mp4");
    ASSERT_EQ(m_story->GetPrimaryMedia().GetCount(), 1);
    const MediaResource &slice = *m_story->GetPrimaryMedia().GetAt(0);
    EXPECT_EQ(slice.type, 0);
    EXPECT_EQ(slice.res, "res");
    EXPECT_EQ(slice.genRes, "gen");
    EXPECT_EQ(slice.content, "#EXTM3U");
    EXPECT_EQ(slice.startTime, 5);
    EXPECT_EQ(slice.endTime, 70);
    EXPECT_EQ(slice.maxEndTime, 70);
}

TEST_F(StoryTest, PlaceholderMediaGivesEveryPageOneMillisecond)
{
    for (int id : { 1, 2, 3 })
        AddPage(id, 100, 900);
    // Replaces the times 100 to 900 by consecutive spans of length 1: 0 to 1, 1 to 2, 2 to 3.
    // References and pages are both updated, and each page gets one slice of type 3.
    m_story->AddPlaceholderPrimaryMedia();
    for (int i = 0; i < 3; ++i) {
        const PageRef ref = m_story->GetPageAt(i);
        EXPECT_EQ(ref.startTime, i);
        EXPECT_EQ(ref.endTime, i + 1);
        EXPECT_EQ(ref.GetPage()->startTime, i);
        const MediaResourceManager &slices = ref.GetPage()->GetPrimaryMedia();
        ASSERT_EQ(slices.GetCount(), 1);
        EXPECT_EQ(slices.GetAt(0)->type, 3);
        EXPECT_EQ(slices.GetDuration(), 1);
    }
    // Builds the story's media from the slices of its pages. The three placeholders join into a
    // single slice of length 3.
    m_story->UpdatePrimaryMediasFromPages();
    ASSERT_EQ(m_story->GetPrimaryMedia().GetCount(), 1);
    EXPECT_EQ(m_story->GetPrimaryMedia().GetDuration(), 3);
    m_story->ClearPagePrimaryMediaSlices();
    EXPECT_TRUE(m_story->GetPageAt(0).GetPage()->GetPrimaryMedia().IsEmpty());
}

TEST_F(StoryTest, ResourcesAndClear)
{
    Page *page = AddPage(1);
    page->backgroundImage = "bg";
    page->GetPrimaryMedia().Append(Slice("slice", 10));
    m_story->AddControllerNode(0, 10, true, false);
    m_story->title = "Story";
    // Both ids belong to the page, so the story answers for what its pages use.
    EXPECT_TRUE(m_story->IsResourceUsed("bg", true));
    EXPECT_TRUE(m_story->IsResourceUsed("slice", false));
    EXPECT_FALSE(m_story->IsResourceUsed("none", true));
    // Drops pages and nodes but keeps title and id. With the reference gone the store may drop the
    // page, so the local pointer isn't used after this.
    m_story->Clear();
    EXPECT_EQ(m_story->GetPageCount(), 0);
    EXPECT_TRUE(m_story->GetAllControllerNodes().empty());
    EXPECT_EQ(m_story->title, "Story");
    EXPECT_EQ(m_story->id, 1);
}

TEST_F(StoryTest, CopyIntoACoursewareFindsPagesById)
{
    AddPage(1, 0, 10);
    AddPage(2, 10, 20);
    AddPage(3, 20, 30);
    m_story->sign = "s";
    Courseware target(nullptr);
    // No story refers to the target's pages yet, so automatic release would drop them as soon as
    // the handles from NewPage end. It is off while they are made and back on before the clone.
    target.GetPageManager()->SetAutoRelease(false);
    // Made in the order 3, 1 so that the store's order differs from the story's; the copy has to
    // follow the story.
    target.GetPageManager()->NewPage(3);
    target.GetPageManager()->NewPage(1);
    target.GetPageManager()->SetAutoRelease(true);

    const std::unique_ptr<Story> copy(m_story->Clone(&target));
    EXPECT_EQ(copy->GetCourseware(), &target);
    EXPECT_EQ(copy->id, 1);
    EXPECT_EQ(copy->sign, "s");
    // Page 2 has no counterpart in the target, so its reference is left out. The references to 1
    // and 3 keep their times.
    ASSERT_EQ(copy->GetPageCount(), 2);
    EXPECT_EQ(copy->GetPageAt(0).GetPage(), target.GetPageManager()->GetPageAt(1));
    EXPECT_EQ(copy->GetPageAt(1).GetPage()->id, 3);
    EXPECT_EQ(copy->GetPageAt(1).startTime, 20);
}

// A story may hold pages of another store; copied into its own courseware two of them can find
// one page there, which the copy then holds once.
TEST_F(StoryTest, CopyKeepsOneReferenceToAPageFoundTwice)
{
    Page *own = AddPage(7, 0, 10);
    PageManager elsewhere(nullptr);
    const SharedPtr<Page> stranger = elsewhere.NewPage(7);
    // Accepted although page 7 is already there, because the stranger is another object with the
    // same id.
    m_story->Append(PageRef { stranger, 10, 20 });
    AddPage(8, 20, 30);
    ASSERT_EQ(m_story->GetPageCount(), 3);

    // The clone looks both references up by id and finds own twice. The first, 0 to 10, is kept
    // and the second dropped, so page 8 moves from index 2 to 1, in the index as well.
    const std::unique_ptr<Story> copy(m_story->Clone(&m_courseware));
    ASSERT_EQ(copy->GetPageCount(), 2);
    EXPECT_EQ(copy->GetPageAt(0).GetPage(), own);
    EXPECT_EQ(copy->GetPageAt(0).startTime, 0);
    EXPECT_EQ(copy->GetPageAt(1).GetPage()->id, 8);
    EXPECT_EQ(copy->IndexOf(copy->GetPageAt(1).GetPage()), 1);
}

} // namespace
