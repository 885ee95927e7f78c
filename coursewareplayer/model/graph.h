#pragma once

#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace kiv {

struct GraphEdge;
struct GraphVertex;

// A graph of id-labelled vertices with a breadth-first search. Edges are told apart by
// identity, so the same pair of vertices added twice gives two parallel edges.
class Graph
{
public:
    Graph();
    Graph(const Graph &) = delete;
    Graph &operator=(const Graph &) = delete;
    ~Graph();

    void Clear();
    GraphVertex *Vertex(int id) const;
    // Null, and no change, when the id has a vertex.
    GraphVertex *AddVertex(int id);
    // Removes the vertex with every edge that touches it.
    void RemoveVertex(int id);
    // Needs both vertices. The edge joins the incidence of both ends when both ids have
    // vertices in this graph.
    GraphEdge *AddEdge(GraphVertex *s, GraphVertex *t);
    // Nothing for an edge of another graph.
    void RemoveEdge(GraphEdge *edge);
    // The ids of the vertices reachable from v, whichever way the edges point, in the reverse
    // order of visiting: v's id comes last.
    void BreadthFirstSearch(GraphVertex *v, std::list<int> &out) const;

private:
    struct Incidence;

    std::unordered_map<int, std::unique_ptr<GraphVertex>> m_vertices;
    std::unordered_map<GraphEdge *, std::unique_ptr<GraphEdge>> m_edges;
    std::unique_ptr<Incidence> m_incidence;
};

} // namespace kiv
