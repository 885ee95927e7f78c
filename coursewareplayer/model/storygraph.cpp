// The stories a courseware reaches from its first story through goto-story actions.
#include "courseware.h"
#include "element.h"
#include "enumgotostoryactions.h"
#include "gotoaction.h"
#include "graph.h"
#include "graphvertex.h"
#include "layer.h"
#include "page.h"
#include "story.h"
#include "trigger.h"
#include "triggercase.h"
#include "utility.h"

namespace kiv {

// Adds an edge from the story's vertex to the target of each goto-story action it gets from the
// trigger cases on the page. The vertices must exist beforehand, since none are created here.
void EnumGotoStoryActions(const Page &page, const Story &story, Graph &graph)
{
    GraphVertex *from = graph.Vertex(story.id);
    if (!from)
        return;
    for (int l = 0; l < page.GetLayerCount(); ++l) {
        const ElementList &elements = page.GetLayerAt(l)->GetElementList();
        for (int e = 0; e < elements.GetElementCount(); ++e) {
            const TriggerList &triggers = elements.GetElementAt(e)->GetTriggerList();
            for (int t = 0; t < triggers.GetCount(); ++t) {
                const Trigger &trigger = *triggers.GetAt(t);
                for (int c = 0; c < trigger.GetCaseCount(); ++c) {
                    // The cast gives null for a missing action as well as for one of another
                    // class, so one test covers both.
                    const auto *jump = dynamic_cast<const GotoAction *>(
                        trigger.GetCaseAt(c)->GetAction(ActionType::GotoStory));
                    if (!jump)
                        continue;
                    // A jump to an id without a vertex adds no edge.
                    if (GraphVertex *to = graph.Vertex(jump->id))
                        graph.AddEdge(from, to);
                }
            }
        }
    }
}

void Utility::BreadthFirstSearch(const Courseware &courseware, std::list<int> &out)
{
    out.clear();
    // A single story leaves the list empty; it is not listed as reaching itself.
    if (courseware.GetStoryCount() < 2)
        return;
    Graph graph;
    // All vertices come before the first edge. In one joint loop, a jump from the first story to a
    // later one would find no vertex and be lost.
    for (int s = 0; s < courseware.GetStoryCount(); ++s)
        graph.AddVertex(courseware.GetStoryAt(s)->id);
    for (int s = 0; s < courseware.GetStoryCount(); ++s) {
        const Story &story = *courseware.GetStoryAt(s);
        for (int p = 0; p < story.GetPageCount(); ++p) {
            // GetPageAt returns a temporary, but the story's own reference keeps the page alive
            // during the call.
            if (const Page *page = story.GetPageAt(p).GetPage())
                EnumGotoStoryActions(*page, story, graph);
        }
    }
    graph.BreadthFirstSearch(graph.Vertex(courseware.GetStoryAt(0)->id), out);
}

} // namespace kiv
