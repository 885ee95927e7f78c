#pragma once

namespace kiv {

class Graph;
class Page;
class Story;

// Adds an edge from the story's vertex to the vertex of every story that a goto-story action
// of an element on the page leads to.
void EnumGotoStoryActions(const Page &page, const Story &story, Graph &graph);

} // namespace kiv
