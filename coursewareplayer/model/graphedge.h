#pragma once

namespace kiv {

// An edge between two vertex ids. It is stored with a direction but searched both ways.
struct GraphEdge
{
    int source = 0;
    int target = 0;
};

} // namespace kiv
