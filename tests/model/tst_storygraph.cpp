/*
 * Checks the search that lists stories linked by jumps. The plain tests build a Graph by hand,
 * while the fixture builds courseware whose stories carry jump actions and leaves it to Utility or
 * EnumGotoStoryActions to turn those jumps into links. Either way the result is a list of ids with
 * the start at the end. Vertices go in before edges, because an id that was not added looks up as
 * null.
 */
#include "model/courseware.h"
#include "model/elementgroup.h"
#include "model/enumgotostoryactions.h"
#include "model/gotoaction.h"
#include "model/graph.h"
#include "model/graphedge.h"
#include "model/graphvertex.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/story.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/utility.h"

#include <gtest/gtest.h>

#include <list>

using namespace kiv;

namespace {

TEST(Graph, SearchFollowsEdgesBothWaysAndListsTheStartLast)
{
    Graph graph;
    for (int id : { 1, 2, 3, 4 })
        graph.AddVertex(id);
    graph.AddEdge(graph.Vertex(1), graph.Vertex(2));
    graph.AddEdge(graph.Vertex(3), graph.Vertex(1));
    // The leftover 99 must vanish, since the search replaces the list instead of adding to it.
    // From 2 it reaches 1 against the direction of 1-2, then 3 against 3-1, and the farthest id
    // comes first. Vertex 4 has no edge and stays out.
    std::list<int> out { 99 };
    graph.BreadthFirstSearch(graph.Vertex(2), out);
    EXPECT_EQ(out, (std::list<int> { 3, 1, 2 }));
}

TEST(Graph, VerticesAndEdges)
{
    Graph graph;
    ASSERT_NE(graph.AddVertex(1), nullptr);
    EXPECT_EQ(graph.AddVertex(1), nullptr);
    EXPECT_EQ(graph.Vertex(2), nullptr);
    for (int id : { 2, 3, 4 })
        graph.AddVertex(id);
    GraphVertex *hub = graph.Vertex(1);
    graph.AddEdge(hub, graph.Vertex(2));
    graph.AddEdge(graph.Vertex(3), hub);
    graph.AddEdge(hub, graph.Vertex(4));
    GraphEdge *kept = graph.AddEdge(graph.Vertex(3), graph.Vertex(4));
    graph.AddEdge(hub, hub);
    // Removing the hub takes its incoming, outgoing and self-loop edges with it. That leaves 2
    // alone, while 3 and 4 stay joined by the kept edge.
    graph.RemoveVertex(1);
    EXPECT_EQ(graph.Vertex(1), nullptr);
    std::list<int> out;
    graph.BreadthFirstSearch(graph.Vertex(2), out);
    EXPECT_EQ(out, std::list<int> { 2 });
    graph.BreadthFirstSearch(graph.Vertex(3), out);
    EXPECT_EQ(out, (std::list<int> { 4, 3 }));

    // Same ends as the kept edge, but a local object that the graph did not create, so handing it
    // to RemoveEdge must do no harm.
    GraphEdge foreign { 3, 4 };
    graph.RemoveEdge(&foreign);
    graph.RemoveEdge(kept);
    graph.BreadthFirstSearch(graph.Vertex(3), out);
    EXPECT_EQ(out, std::list<int> { 3 });
    graph.RemoveVertex(9);
    graph.Clear();
    EXPECT_EQ(graph.Vertex(3), nullptr);
}

TEST(Graph, ParallelEdgesAreDistinct)
{
    Graph graph;
    graph.AddVertex(1);
    graph.AddVertex(2);
    GraphEdge *first = graph.AddEdge(graph.Vertex(1), graph.Vertex(2));
    graph.AddEdge(graph.Vertex(1), graph.Vertex(2));
    // Removal goes by the edge object, not by its ends: the second 1-2 edge survives and 2 is
    // still reachable.
    graph.RemoveEdge(first);
    std::list<int> out;
    graph.BreadthFirstSearch(graph.Vertex(1), out);
    EXPECT_EQ(out, (std::list<int> { 2, 1 }));
}

class StoryGraphTest : public testing::Test
{
protected:
    // A story with one page whose element jumps to the target story.
    Story *StoryJumpingTo(int id, int target, bool nested = false)
    {
        Story *story = m_courseware.AppendStory(id);
        SharedPtr<Page> page = m_courseware.GetPageManager()->NewPage(0);
        story->Append(PageRef { page, 0, 1 });
        // A target of 0 gives a story with a page but no element, hence no jump.
        if (target == 0)
            return story;
        auto jump = new GotoAction(ActionType::GotoStory);
        jump->id = target;
        Trigger trigger;
        trigger.AppendCase("c")->AppendAction(jump);
        Element *element = new ElementGroup(0, nullptr);
        Element *holder = element;
        // The trigger then sits on an inner group, and the layer receives just the outer one.
        if (nested)
            holder = new ElementGroup(0, element);
        holder->GetTriggerList().Append(trigger);
        page->NewLayer(-1, 1)->GetElementList().AppendElement(element);
        return story;
    }

    Courseware m_courseware { nullptr };
};

TEST_F(StoryGraphTest, FewerThanTwoStoriesListNothing)
{
    std::list<int> out { 5 };
    Utility::BreadthFirstSearch(m_courseware, out);
    EXPECT_TRUE(out.empty());
    // A single story still gives an empty list, not a list holding its own id.
    StoryJumpingTo(1, 0);
    Utility::BreadthFirstSearch(m_courseware, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(StoryGraphTest, ReachableStoriesFromTheFirst)
{
    StoryJumpingTo(1, 2);
    StoryJumpingTo(2, 3);
    StoryJumpingTo(3, 0);
    StoryJumpingTo(4, 0);
    std::list<int> out;
    Utility::BreadthFirstSearch(m_courseware, out);
    EXPECT_EQ(out, (std::list<int> { 3, 2, 1 }));
}

TEST_F(StoryGraphTest, OnlyTopLevelElementsAndKnownStoriesCount)
{
    // Story 9 does not exist, so this jump links nothing. The jump from 3 to 1 is on a nested
    // group; if it counted, a search that walks links both ways would list 3 as well.
    StoryJumpingTo(1, 9);
    StoryJumpingTo(2, 0);
    StoryJumpingTo(3, 1, true);
    std::list<int> out;
    Utility::BreadthFirstSearch(m_courseware, out);
    EXPECT_EQ(out, std::list<int> { 1 });
}

TEST_F(StoryGraphTest, PageActionsAddEdgesFromTheGivenStory)
{
    Story *source = StoryJumpingTo(1, 2);
    StoryJumpingTo(2, 0);
    Graph graph;
    graph.AddVertex(1);
    graph.AddVertex(2);
    // The function adds the edge 1-2 to vertices that are already there. Searching from the target
    // finds the source, which proves the edge exists.
    EnumGotoStoryActions(*source->GetPageAt(0).GetPage(), *source, graph);
    std::list<int> out;
    graph.BreadthFirstSearch(graph.Vertex(2), out);
    EXPECT_EQ(out, (std::list<int> { 1, 2 }));
}

} // namespace
