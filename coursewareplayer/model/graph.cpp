/*
 * Owns vertices and edges in two maps and keeps a third, the incidence lists, that holds raw
 * pointers into both. Edges store vertex ids rather than pointers, so each step from an edge to a
 * vertex goes through Vertex. Whatever removes a vertex or an edge has to drop its incidence
 * entries first, or the lists would keep dangling pointers.
 */
#include "graph.h"

#include "graphedge.h"
#include "graphvertex.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <vector>

namespace kiv {

// The edges that touch each vertex, in the order they were added.
struct Graph::Incidence
{
    std::unordered_map<const GraphVertex *, std::vector<GraphEdge *>> edges;
};

Graph::Graph()
    : m_incidence(std::make_unique<Incidence>())
{
}

Graph::~Graph()
{
    Clear();
}

void Graph::Clear()
{
    m_incidence->edges.clear();
    m_edges.clear();
    m_vertices.clear();
}

GraphVertex *Graph::Vertex(int id) const
{
    const auto it = m_vertices.find(id);
    return it == m_vertices.end() ? nullptr : it->second.get();
}

GraphVertex *Graph::AddVertex(int id)
{
    if (Vertex(id))
        return nullptr;
    auto vertex = std::make_unique<GraphVertex>(GraphVertex { id });
    GraphVertex *added = vertex.get();
    m_vertices.emplace(id, std::move(vertex));
    return added;
}

void Graph::RemoveVertex(int id)
{
    GraphVertex *vertex = Vertex(id);
    if (!vertex)
        return;
    const auto touching = m_incidence->edges.find(vertex);
    if (touching != m_incidence->edges.end()) {
        // A copy is needed because RemoveEdge erases from this very list and drops the map entry
        // once it is empty.
        const std::vector<GraphEdge *> edges = touching->second;
        for (GraphEdge *edge : edges)
            RemoveEdge(edge);
    }
    m_vertices.erase(id);
}

GraphEdge *Graph::AddEdge(GraphVertex *s, GraphVertex *t)
{
    assert(s && t);
    if (!s || !t)
        return nullptr;
    auto owned = std::make_unique<GraphEdge>(GraphEdge { s->id, t->id });
    GraphEdge *edge = owned.get();
    m_edges.emplace(edge, std::move(owned));
    // Looked up by id instead of using s and t directly, so the incidence is keyed by this graph's
    // own vertices.
    GraphVertex *source = Vertex(s->id);
    GraphVertex *target = Vertex(t->id);
    if (source && target) {
        m_incidence->edges[source].push_back(edge);
        // A loop edge is listed once, so the search doesn't meet it twice at the same vertex.
        if (target != source)
            m_incidence->edges[target].push_back(edge);
    }
    return edge;
}

void Graph::RemoveEdge(GraphEdge *edge)
{
    // Searching by pointer value comes before any dereference, so an edge this graph doesn't own
    // is never read.
    const auto owned = m_edges.find(edge);
    if (owned == m_edges.end())
        return;
    for (int end : { edge->source, edge->target }) {
        const auto touching = m_incidence->edges.find(Vertex(end));
        if (touching == m_incidence->edges.end())
            continue;
        std::vector<GraphEdge *> &edges = touching->second;
        edges.erase(std::remove(edges.begin(), edges.end(), edge), edges.end());
        if (edges.empty())
            m_incidence->edges.erase(touching);
    }
    // Erasing here frees the edge, so it has to come after its source and target were used above.
    m_edges.erase(owned);
}

// With edges 1-2, 1-3 and 2-4 added in that order, a search from 1 visits 1, 2, 3, 4 and leaves 4,
// 3, 2, 1 in out.
void Graph::BreadthFirstSearch(GraphVertex *v, std::list<int> &out) const
{
    out.clear();
    assert(v);
    if (!v)
        return;
    std::deque<const GraphVertex *> queue { v };
    std::unordered_set<const GraphVertex *> visited;
    while (!queue.empty()) {
        const GraphVertex *vertex = queue.front();
        queue.pop_front();
        // A vertex can be queued several times before its turn; only the first one taken out
        // counts, which also ends cycles.
        if (!visited.insert(vertex).second)
            continue;
        out.push_front(vertex->id);
        const auto touching = m_incidence->edges.find(vertex);
        if (touching == m_incidence->edges.end())
            continue;
        for (const GraphEdge *edge : touching->second) {
            const int other = edge->source == vertex->id ? edge->target : edge->source;
            if (const GraphVertex *next = Vertex(other))
                queue.push_back(next);
        }
    }
}

} // namespace kiv
