/*
 * Checks the element kinds that contain or carry something more: dynamic panels that show stored
 * pages, widgets and groups. The panel tests share one store and one panel, and read handle counts
 * to see who holds a page. They also follow resource names from a panel into the pages it shows,
 * including a page that shows itself. The clone tests tell apart what a copy shares, such as panel
 * pages, from what it gets anew, such as the children of a group.
 */
#include "model/effect.h"
#include "model/elementdynamicpanel.h"
#include "model/elementgroup.h"
#include "model/elementwidget.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kiv;

namespace {

class DynamicPanelTest : public testing::Test
{
protected:
    // The store's auto-release is on, so the page lives only while the returned handle or a panel
    // holds it.
    SharedPtr<Page> StoredPage(int id)
    {
        SharedPtr<Page> page = m_store.NewPage(id);
        page->number = -1;
        return page;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_panel.GetPanelCount(); ++i)
            names.push_back(m_panel.GetPanelAt(i)->name);
        return names;
    }

    // Declared before the panel and so destroyed after it: the panel lets go of its pages while
    // the store still stands.
    PageManager m_store { nullptr };
    ElementDynamicPanel m_panel { 1, nullptr };
};

TEST_F(DynamicPanelTest, NewPanelDefaults)
{
    EXPECT_TRUE(m_panel.IsClosable());
    EXPECT_FALSE(m_panel.IsMovable());
    EXPECT_EQ(m_panel.GetBackgroundColor(), "#ffffffff");
    EXPECT_EQ(m_panel.GetBorderColor(), "#00dcdcdc");
    EXPECT_EQ(m_panel.GetBorderLineType(), 0);
    EXPECT_EQ(m_panel.GetBorderThickness(), 1);
    EXPECT_EQ(m_panel.GetPanelCount(), 0);
}

TEST_F(DynamicPanelTest, PanelsAreUniqueByName)
{
    SharedPtr<Page> first = StoredPage(10);
    SharedPtr<Page> second = StoredPage(11);
    PanelData *open = m_panel.AppendPanel("open", first);
    // The holders are the store, the local handle and the panel.
    EXPECT_EQ(first.UseCount(), 3u);
    // A name already in use gives back the existing panel with its old page. The second page is
    // not taken, so its count stays at 2.
    EXPECT_EQ(m_panel.AppendPanel("open", second), open);
    EXPECT_EQ(open->page.Get(), first.Get());
    EXPECT_EQ(second.UseCount(), 2u);
    m_panel.AppendPanel("", second);
    EXPECT_EQ(m_panel.GetPanel(""), m_panel.GetPanelAt(1));
    EXPECT_EQ(m_panel.GetPanel("Open"), nullptr);
}

TEST_F(DynamicPanelTest, MovingAndRemovingPanels)
{
    // Id 0 makes the store generate an id, so the three panels get three different pages, each
    // held only by its panel and the store.
    for (const char *name : { "a", "b", "c" })
        m_panel.AppendPanel(name, StoredPage(0));
    // Moving the first panel up, moving the last one down and removing past the end all have to
    // leave the list alone.
    m_panel.MoveUpPanel(0);
    m_panel.MoveDownPanel(2);
    m_panel.RemovePanel(3);
    EXPECT_EQ(Names(), (std::vector<std::string> { "a", "b", "c" }));
    // A move swaps neighbours: places 2 and 1 here, which turns a, b, c into a, c, b, then places
    // 0 and 1 below.
    m_panel.MoveUpPanel(2);
    EXPECT_EQ(Names(), (std::vector<std::string> { "a", "c", "b" }));
    m_panel.MoveDownPanel(0);
    EXPECT_EQ(Names(), (std::vector<std::string> { "c", "a", "b" }));

    const int pageId = m_panel.GetPanel("a")->page->id;
    EXPECT_TRUE(m_panel.ContainsPage(pageId));
    EXPECT_EQ(m_store.GetCount(), 3);
    m_panel.RemovePanel(1);
    EXPECT_FALSE(m_panel.ContainsPage(pageId));
    // The store held the page only through the panel, and drops it.
    EXPECT_EQ(m_store.GetCount(), 2);
}

TEST_F(DynamicPanelTest, ResourcesOfPanelsAndTheirPages)
{
    SharedPtr<Page> page = StoredPage(20);
    page->backgroundImage = "panel-bg";
    PanelData *panel = m_panel.AppendPanel("one", page);
    panel->snapshot = "preview";
    m_panel.GetEffectList().Append()->res = "own";
    for (const char *used : { "panel-bg", "preview", "own" })
        EXPECT_TRUE(m_panel.IsResourceUsed(used)) << used;
    std::set<std::string> resources;
    m_panel.GetResourceList(resources);
    EXPECT_EQ(resources, (std::set<std::string> { "own", "panel-bg", "preview" }));
    // The new name is written into the shown page itself, so the local handle sees it too.
    m_panel.MapNewResource("panel-bg", "new-bg");
    m_panel.MapNewResource("preview", "new-preview");
    EXPECT_EQ(page->backgroundImage, "new-bg");
    EXPECT_EQ(panel->snapshot, "new-preview");
}

TEST_F(DynamicPanelTest, APanelShowingItsOwnPageIsWalkedOnce)
{
    SharedPtr<Page> page = StoredPage(30);
    auto *panel = new ElementDynamicPanel(2, nullptr);
    page->NewLayer(-1, 1)->GetElementList().AppendElement(panel);
    // The page now contains a panel that shows the same page. A walk that did not remember where
    // it had been would never end.
    panel->AppendPanel("self", page);
    page->backgroundImage = "bg";
    EXPECT_TRUE(panel->IsResourceUsed("bg"));
    // A name that is found can end the search early. One that is missing forces the whole walk
    // round the loop.
    EXPECT_FALSE(panel->IsResourceUsed("nothing"));
    std::set<std::string> resources;
    panel->GetResourceList(resources);
    EXPECT_EQ(resources, std::set<std::string> { "bg" });
    panel->MapNewResource("bg", "bg2");
    EXPECT_EQ(page->backgroundImage, "bg2");
    // The page holds itself through the panel; let it go.
    panel->RemovePanel(0);
}

TEST_F(DynamicPanelTest, CopiesSharePanelPages)
{
    SharedPtr<Page> page = StoredPage(40);
    m_panel.AppendPanel("one", page)->snapshot = "s";
    m_panel.SetMovable(true);
    m_panel.SetBorderThickness(3);
    const std::unique_ptr<ElementDynamicPanel> clone(
        static_cast<ElementDynamicPanel *>(m_panel.Clone()));
    EXPECT_EQ(clone->id, 1);
    // The clone adds a fourth holder next to the store, the local handle and the first panel:
    // pages are shared, not copied.
    EXPECT_EQ(page.UseCount(), 4u);
    ASSERT_EQ(clone->GetPanelCount(), 1);
    EXPECT_EQ(clone->GetPanelAt(0)->page.Get(), page.Get());
    EXPECT_EQ(clone->GetPanelAt(0)->snapshot, "s");
    EXPECT_TRUE(clone->IsMovable());
    EXPECT_EQ(clone->GetBorderThickness(), 3);
}

TEST(ElementWidget, ReadyOnlyOnceTheWidgetSaysSo)
{
    ElementWidget widget(1, nullptr);
    EXPECT_FALSE(widget.IsReady());
    EXPECT_TRUE(widget.GetPauseOnDisplay());
    EXPECT_TRUE(widget.GetHidePipViewOnDisplay());
    EXPECT_FALSE(widget.GetInteracted() || widget.GetHideHud() || widget.Verificatable());
    widget.SetWidgetReady(true);
    EXPECT_TRUE(widget.IsReady());
    widget.key = "quiz";
    widget.userData = "{\"type\":1}";
    widget.SetVerificatable(true);
    widget.SetInteracted(true);
    const std::unique_ptr<ElementWidget> clone(static_cast<ElementWidget *>(widget.Clone()));
    EXPECT_EQ(clone->key, "quiz");
    EXPECT_EQ(clone->userData, "{\"type\":1}");
    EXPECT_TRUE(clone->Verificatable());
    EXPECT_TRUE(clone->GetInteracted());
    // The clone was never told that it is ready, so the flag must come from the original.
    EXPECT_TRUE(clone->IsReady());
}

TEST(ElementGroup, CloneCopiesTheMembers)
{
    ElementGroup group(1, nullptr);
    // Passing the group as parent is what makes the new element its child; nothing else adds it.
    new ElementGroup(2, &group);
    new ElementWidget(3, &group);
    const std::unique_ptr<Element> clone(group.Clone());
    EXPECT_NE(dynamic_cast<ElementGroup *>(clone.get()), nullptr);
    ASSERT_EQ(clone->GetChildCount(), 2);
    // The children keep their order and their kinds, so the widget is still the second one.
    EXPECT_NE(dynamic_cast<ElementWidget *>(clone->GetChildAt(1)), nullptr);
    EXPECT_EQ(clone->GetChildAt(1)->id, 3);
}

} // namespace
