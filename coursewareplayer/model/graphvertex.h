#pragma once

namespace kiv {

// A vertex of a graph, labelled by an id.
struct GraphVertex
{
    int id = 0;
};

} // namespace kiv
