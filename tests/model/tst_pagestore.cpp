/*
 * Checks the counted handle SharedPtr and the page store built on it. A handle runs one callback
 * when its count falls to one and another when it falls to zero. With auto-release on, a
 * PageManager drops a page once the store's own handle is the last one left. Most store tests
 * therefore switch auto-release off while they fill the store, switch it on again, and then let a
 * handle go to see what is dropped. The later tests cover the lookup by pointer and id, and pages
 * that hold each other through dynamic panels.
 */
#include "model/elementdynamicpanel.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/pageref.h"
#include "model/sharedptr.h"
#include "model/story.h"
#include "model/trigger.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

using namespace kiv;

namespace {

// Set before main runs, so it is a lower bound for the clock-based ids that the tests generate
// later.
const std::time_t kProcessStart = std::time(nullptr);

// Shared handles

struct Tracked
{
    explicit Tracked(int *deleted)
        : m_deleted(deleted)
    {
    }
    ~Tracked() { ++*m_deleted; }
    int *m_deleted;
};

class SharedPtrTest : public testing::Test
{
protected:
    SharedPtr<Tracked> Make()
    {
        // Both callbacks write to the fixture through this, so no handle may outlive it. The tests
        // keep their handles as locals of the test body, which go first.
        return SharedPtr<Tracked>(
            new Tracked(&m_deleted), [this](Tracked *) { ++m_onOne; },
            [this](Tracked *object) {
                ++m_deleter;
                delete object;
            });
    }

    int m_deleted = 0;
    int m_onOne = 0;
    int m_deleter = 0;
};

TEST_F(SharedPtrTest, CallbacksRunWhenTheCountFallsToOneAndToZero)
{
    SharedPtr<Tracked> first = Make();
    EXPECT_EQ(first.UseCount(), 1u);
    {
        SharedPtr<Tracked> second(first);
        SharedPtr<Tracked> third(second);
        EXPECT_EQ(first.UseCount(), 3u);
        // The count goes from 3 to 2, so the callback for one must stay silent. It runs when the
        // block ends and second goes, leaving first alone.
        third.Reset();
        EXPECT_EQ(m_onOne, 0);
    }
    EXPECT_EQ(m_onOne, 1);
    EXPECT_EQ(m_deleter, 0);
    first.Reset();
    EXPECT_EQ(m_deleter, 1);
    EXPECT_EQ(m_deleted, 1);
    EXPECT_FALSE(first);
    EXPECT_EQ(first.UseCount(), 0u);
}

TEST_F(SharedPtrTest, MovesAndAssignmentsKeepTheCountRight)
{
    SharedPtr<Tracked> first = Make();
    SharedPtr<Tracked> moved(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(moved.UseCount(), 1u);

    SharedPtr<Tracked> other = Make();
    SharedPtr<Tracked> copy = moved;
    copy = other;
    EXPECT_EQ(moved.UseCount(), 1u);
    EXPECT_EQ(other.UseCount(), 2u);
    // Going through a reference makes the next line a self-assignment. It must neither free the
    // object nor change its count of 2.
    const SharedPtr<Tracked> &same = copy;
    copy = same;
    EXPECT_EQ(other.UseCount(), 2u);
    copy = SharedPtr<Tracked>();
    EXPECT_EQ(m_deleted, 0);
    // other was the last handle of the second object, so that object is deleted here, and other
    // takes over the first one with its count of 1.
    other = std::move(moved);
    EXPECT_EQ(m_deleted, 1);
    EXPECT_EQ(other.UseCount(), 1u);
}

TEST(SharedPtr, WithoutDeleterTheObjectIsDeletedAndNullHasNoCount)
{
    int deleted = 0;
    {
        // With both callbacks null, the handle has to skip the one for a count of one and delete
        // the object itself at zero.
        SharedPtr<Tracked> handle(new Tracked(&deleted), nullptr, nullptr);
        SharedPtr<Tracked> copy(handle);
    }
    EXPECT_EQ(deleted, 1);
    SharedPtr<Tracked> empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.UseCount(), 0u);
    SharedPtr<Tracked> copyOfEmpty(empty);
    EXPECT_FALSE(copyOfEmpty);
}

// Page store

TEST(PageManager, AutoReleaseDropsPagesOnlyTheStoreHolds)
{
    PageManager store(nullptr);
    {
        SharedPtr<Page> page = store.NewPage(0);
        ASSERT_TRUE(page);
        // One count is the store's and one is the local handle's. When the block ends the count
        // falls to one and the store drops the page.
        EXPECT_EQ(page.UseCount(), 2u);
        EXPECT_EQ(store.GetCount(), 1);
    }
    EXPECT_EQ(store.GetCount(), 0);

    store.SetAutoRelease(false);
    // The returned handle dies at the end of this statement. With auto-release off, the page stays
    // although only the store holds it.
    const int id = store.NewPage(0)->id;
    EXPECT_EQ(store.GetCount(), 1);
    store.SetAutoRelease(true);
    EXPECT_TRUE(store.Exist(id));
    EXPECT_EQ(store.GetCount(), 1);
    // Switching auto-release on sweeps nothing; a page goes only when its count next falls to one.
    // The temporary handle returned here raises the count to 2 and lets it fall back, which drops
    // the page.
    store.GetById(id);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_FALSE(store.Exist(id));
}

TEST(PageManager, LookupsOfTheStoreNeverDropAPage)
{
    PageManager store(nullptr);
    store.SetAutoRelease(false);
    for (int id : { 1, 2, 3 })
        store.NewPage(id);
    store.SetAutoRelease(true);

    EXPECT_TRUE(store.Exist(2));
    EXPECT_EQ(store.IndexOf(store.GetPageAt(2)), 2);
    // Both calls ask for an id that is already stored, 1 here and 3 below, and get an empty handle
    // back. The three pages must survive that.
    EXPECT_FALSE(store.NewPage(store.GetPageAt(0)));
    EXPECT_FALSE(store.CopyPage(1, 3));
    for (int i = 0; i < store.GetCount(); ++i)
        EXPECT_EQ(store.GetPageAt(i)->id, i + 1);
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.GetPageAt(3), nullptr);
}

TEST(PageManager, StoryReferencesKeepPagesAlive)
{
    PageManager store(nullptr);
    Story story(nullptr, 1);
    story.Append(PageRef { store.NewPage(5), 0, 1000 });
    EXPECT_EQ(store.GetCount(), 1);
    {
        // The three holders are the store, the story's reference and this handle. Its end takes
        // the count to 2, not to one, so the page stays.
        SharedPtr<Page> temporary = store.GetAt(0);
        EXPECT_EQ(temporary.UseCount(), 3u);
    }
    EXPECT_EQ(store.GetCount(), 1);
    // Asking for a stored id gives back the page already there instead of a second one.
    EXPECT_EQ(store.NewPage(5).Get(), story.GetPageAt(0).GetPage());
    EXPECT_EQ(store.GetCount(), 1);
    // The story held the last handle outside the store, so clearing it makes the store drop the
    // page.
    story.Clear();
    EXPECT_EQ(store.GetCount(), 0);
}

TEST(PageManager, NewPageFromAPageStoresAClone)
{
    PageManager store(nullptr);
    Page original(40);
    original.name = "copy me";
    SharedPtr<Page> stored = store.NewPage(&original);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored.Get(), &original);
    EXPECT_EQ(stored->id, 40);
    EXPECT_EQ(stored->name, "copy me");
    // The clone took over id 40, so a second attempt with the same page is refused.
    EXPECT_FALSE(store.NewPage(&original));
    EXPECT_FALSE(store.NewPage(static_cast<const Page *>(nullptr)));
}

TEST(PageManager, CopyPageGivesANewIdAndKeepsLayerIds)
{
    PageManager store(nullptr);
    SharedPtr<Page> source = store.NewPage(10);
    source->NewLayer(-1, 77);
    Trigger trigger;
    // The condition targets page 10, the source itself, so the copy has to point it at its own id.
    trigger.SetEventCondition(TriggerCondition(7, 10));
    source->GetTriggerList().Append(trigger);
    // This handle keeps page 11 in the store. Without it auto-release would drop the page at once
    // and id 11 would be free for the copy below.
    SharedPtr<Page> taken = store.NewPage(11);

    EXPECT_FALSE(store.CopyPage(10, 11));
    EXPECT_FALSE(store.CopyPage(12, 0));
    // An id of 0 asks the store to generate one.
    SharedPtr<Page> copy = store.CopyPage(10, 0);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id, 10);
    EXPECT_NE(copy->id, 11);
    EXPECT_EQ(copy->GetTriggerList().GetOwnerId(), copy->id);
    EXPECT_EQ(copy->GetTriggerList().GetAt(0)->GetEventCondition()->GetTargetId(), copy->id);
    EXPECT_EQ(copy->GetLayerAt(0)->id, 77);
    EXPECT_EQ(store.IndexOf(copy.Get()), 2);
    EXPECT_EQ(store.CopyPage(10, 20)->id, 20);
}

TEST(PageManager, PageIdsCountUpFromTheClock)
{
    const PageManager store(nullptr);
    const int first = store.GenNewId();
    EXPECT_GT(static_cast<std::int64_t>(first), static_cast<std::int64_t>(kProcessStart));
    EXPECT_EQ(store.GenNewId(), first + 1);

    PageManager other(nullptr);
    other.SetAutoRelease(false);
    // Ids come from one sequence that all stores share, here standing at first + 2. That id and
    // the next are taken in this store, so the generator has to step over both and give first + 4.
    other.NewPage(first + 2);
    other.NewPage(first + 3);
    EXPECT_EQ(other.GenNewId(), first + 4);
}

TEST(PageManager, CloneRunsItsOwnDropRule)
{
    PageManager source(nullptr);
    source.SetAutoRelease(false);
    source.NewPage(1)->NewLayer(-1, 5);
    source.NewPage(2);
    source.SetAutoRelease(true);

    const std::unique_ptr<PageManager> clone(source.Clone());
    EXPECT_TRUE(clone->IsAutoRelease());
    ASSERT_EQ(clone->GetCount(), 2);
    EXPECT_NE(clone->GetPageAt(0), source.GetPageAt(0));
    EXPECT_EQ(clone->GetPageAt(0)->GetLayerAt(0)->id, 5);
    // The temporary handle drops page 2 from the clone. The source has its own page 2, whose count
    // does not change.
    clone->GetById(2);
    EXPECT_EQ(clone->GetCount(), 1);
    EXPECT_EQ(source.GetCount(), 2);
}

TEST(PageManager, ClearKeepsPagesHeldOutside)
{
    PageManager store(nullptr);
    store.SetAutoRelease(false);
    store.NewPage(1);
    SharedPtr<Page> held = store.NewPage(2);
    store.SetAutoRelease(true);
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(held->id, 2);
    EXPECT_EQ(held.UseCount(), 1u);
}

// Every stored page is found at its place by pointer and by id, and nothing else is found.
void ExpectIndexMatchesTheList(const PageManager &store, const std::vector<int> &gone)
{
    for (int i = 0; i < store.GetCount(); ++i) {
        // Pages are read by plain pointer, because a temporary handle could drop the page as it
        // goes and shift the list during the walk.
        const Page *page = store.GetPageAt(i);
        EXPECT_EQ(store.IndexOf(page), i) << "page " << page->id;
        EXPECT_TRUE(store.Exist(page->id)) << "page " << page->id;
    }
    for (int id : gone)
        EXPECT_FALSE(store.Exist(id)) << "page " << id;
}

std::vector<int> StoredIds(const PageManager &store)
{
    std::vector<int> ids;
    for (int i = 0; i < store.GetCount(); ++i)
        ids.push_back(store.GetPageAt(i)->id);
    return ids;
}

TEST(PageManager, DroppingAPageDropsThePagesOnlyItHeld)
{
    PageManager store(nullptr);
    store.SetAutoRelease(false);
    SharedPtr<Page> host = store.NewPage(1);
    auto *panel = new ElementDynamicPanel(5, nullptr);
    host->NewLayer(-1, 1)->GetElementList().AppendElement(panel);
    panel->AppendPanel("one", store.NewPage(2));
    panel->AppendPanel("two", store.NewPage(3));
    store.NewPage(4);
    store.SetAutoRelease(true);
    EXPECT_EQ(store.GetCount(), 4);
    // The store drops page 1, which destroys its panel. The panel's handles were the last outside
    // ones for pages 2 and 3, so these drops happen inside the first one. Page 4 stays, as none of
    // its handles falls after auto-release is back on.
    host.Reset();
    ASSERT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetPageAt(0)->id, 4);
    ExpectIndexMatchesTheList(store, { 1, 2, 3 });
}

TEST(PageManager, TheIndexFollowsPagesAddedAndDropped)
{
    PageManager store(nullptr);
    // Auto-release is on throughout this test, so these handles are what keeps the pages stored.
    std::vector<SharedPtr<Page>> held;
    for (int id : { 10, 20, 30, 40, 50 })
        held.push_back(store.NewPage(id));
    const SharedPtr<Page> copy = store.CopyPage(30, 60);
    Page outside(70);
    const SharedPtr<Page> clone = store.NewPage(&outside);
    EXPECT_EQ(StoredIds(store), (std::vector<int> { 10, 20, 30, 40, 50, 60, 70 }));
    ExpectIndexMatchesTheList(store, { 0, 80 });
    EXPECT_EQ(store.IndexOf(&outside), -1);
    EXPECT_EQ(store.IndexOf(nullptr), -1);

    // The drop rule takes pages out of the middle, the front and the back.
    held[2].Reset();
    held[0].Reset();
    ExpectIndexMatchesTheList(store, { 10, 30 });
    EXPECT_EQ(store.GetById(40).Get(), held[3].Get());
    // With 10 and 30 gone the list is 20, 40, 50, 60, 70, so page 70 has moved from place 6 to
    // place 4.
    EXPECT_EQ(store.IndexOf(clone.Get()), 4);
    const SharedPtr<Page> again = store.NewPage(30);
    EXPECT_NE(again.Get(), nullptr);
    EXPECT_EQ(StoredIds(store), (std::vector<int> { 20, 40, 50, 60, 70, 30 }));
    ExpectIndexMatchesTheList(store, { 10 });

    store.Clear();
    ExpectIndexMatchesTheList(store, { 20, 30, 40, 50, 60, 70 });
    EXPECT_EQ(store.IndexOf(again.Get()), -1);
    // The old page 40 is still alive through held, so the new page cannot share its address.
    EXPECT_NE(store.NewPage(40).Get(), held[3].Get()) << "a page let go by Clear is not found";
}

TEST(PageManager, ARenamedPageIsFoundByItsNewIdOnceTheStoreIsTold)
{
    PageManager store(nullptr);
    const SharedPtr<Page> first = store.NewPage(1);
    const SharedPtr<Page> second = store.NewPage(2);
    first->id = 5;
    EXPECT_FALSE(store.Exist(1)) << "the page has that id no more";
    store.PageIdChanged(first.Get());
    EXPECT_TRUE(store.Exist(5));
    EXPECT_EQ(store.GetById(5).Get(), first.Get());
    EXPECT_EQ(store.NewPage(5).Get(), first.Get()) << "no second page with the id";

    // Renamed to an id another page has, the earlier stored one stays the one found.
    second->id = 5;
    // Both pages now have id 5, and first was stored earlier.
    store.PageIdChanged(second.Get());
    EXPECT_EQ(store.GetById(5).Get(), first.Get());
    first->id = 9;
    store.PageIdChanged(first.Get());
    EXPECT_EQ(store.GetById(9).Get(), first.Get());
    EXPECT_EQ(store.GetById(5).Get(), second.Get()) << "the later one has the id alone now";
    Page stranger(3);
    // A page that was never stored must not enter the index this way.
    store.PageIdChanged(&stranger);
    EXPECT_FALSE(store.Exist(3));
}

// Counts how many of its kind were deleted, so a test sees whether a page went.
class CountedElement : public Element
{
public:
    explicit CountedElement(int *deleted)
        : Element("counted", 0, nullptr)
        , m_deleted(deleted)
    {
    }
    ~CountedElement() override { ++*m_deleted; }

private:
    // The counter must outlive the element, so the tests declare it before the store and the
    // handles.
    int *m_deleted;
};

// Puts a counted element and a dynamic panel showing the given pages on the page.
void ShowPanels(Page &page, int *deleted, const std::vector<SharedPtr<Page>> &shown)
{
    // On a new page the counted element ends up at place 0 and the panel at place 1, which a later
    // test relies on.
    ElementList &elements = page.NewLayer(-1, 1)->GetElementList();
    elements.AppendElement(new CountedElement(deleted));
    auto *panel = new ElementDynamicPanel(0, nullptr);
    elements.AppendElement(panel);
    for (std::size_t i = 0; i < shown.size(); ++i)
        panel->AppendPanel("panel " + std::to_string(i), shown[i]);
}

TEST(PageManager, PagesShowingEachOtherGoWithTheStore)
{
    for (const bool destroy : { false, true }) {
        int deleted = 0;
        auto store = std::make_unique<PageManager>(nullptr);
        store->SetAutoRelease(false);
        SharedPtr<Page> self = store->NewPage(1);
        SharedPtr<Page> first = store->NewPage(2);
        SharedPtr<Page> second = store->NewPage(3);
        SharedPtr<Page> chained = store->NewPage(4);
        // Page 1 shows itself, pages 2 and 3 show each other, and page 4 hangs on page 3. No count
        // can reach zero until the store unties the panels.
        ShowPanels(*self, &deleted, { self });
        ShowPanels(*first, &deleted, { second });
        ShowPanels(*second, &deleted, { first, chained });
        ShowPanels(*chained, &deleted, {});
        store->SetAutoRelease(true);
        self.Reset();
        first.Reset();
        second.Reset();
        chained.Reset();
        EXPECT_EQ(deleted, 0) << "the panels still hold every page";
        if (destroy)
            store.reset();
        else
            store->Clear();
        // Each of the four pages carries one counted element, so 4 means that all of them went.
        EXPECT_EQ(deleted, 4) << (destroy ? "destroyed" : "cleared");
    }
}

TEST(PageManager, ClearKeepsWhatAnOutsideHandleReachesThroughPanels)
{
    int deleted = 0;
    PageManager store(nullptr);
    store.SetAutoRelease(false);
    SharedPtr<Page> held = store.NewPage(1);
    SharedPtr<Page> shown = store.NewPage(2);
    ShowPanels(*held, &deleted, { shown });
    ShowPanels(*shown, &deleted, { held });
    store.SetAutoRelease(true);
    shown.Reset();
    // The outside handle holds page 1, whose panel holds page 2, whose panel leads back to page 1.
    // Clear must leave both pages and their panels whole.
    store.Clear();
    EXPECT_EQ(deleted, 0);
    auto *panel = dynamic_cast<ElementDynamicPanel *>(
        held->GetLayerAt(0)->GetElementList().GetElementAt(1));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->GetPanelAt(0)->page);
    EXPECT_EQ(panel->GetPanelAt(0)->page->id, 2);
    // What the store no longer holds is the holder's to untie.
    panel->RemovePanel(0);
}

TEST(PageManager, HandlesMayOutliveTheStore)
{
    SharedPtr<Page> held;
    SharedPtr<Page> twice;
    {
        PageManager store(nullptr);
        held = store.NewPage(3);
        twice = held;
    }
    EXPECT_EQ(held->id, 3);
    // The count falls from 2 to 1, the step that drops a page from a living store. Here the store
    // is gone, so the callback must not reach into it.
    twice.Reset();
    held.Reset();
    EXPECT_FALSE(held);
}

} // namespace
