/*
 * Stores recorded strokes by draw time and converts their points to display coordinates in place.
 * The nodes have to be added before the first effective ResetPonits call, because later ones are
 * not converted.
 */
#include "elementwhiteboard.h"

namespace kiv {

ElementWhiteBoard::ElementWhiteBoard(int id, Element *parent)
    : Element(kType, id, parent)
{
}

ElementWhiteBoard::ElementWhiteBoard(const ElementWhiteBoard &other)
    : Element(other)
    , resId(other.resId)
{
}

bool ElementWhiteBoard::IsResourceUsed(const std::string &resourceId) const
{
    return resourceId == resId || Element::IsResourceUsed(resourceId);
}

void ElementWhiteBoard::GetResourceList(std::set<std::string> &resources) const
{
    resources.insert(resId);
    Element::GetResourceList(resources);
}

void ElementWhiteBoard::AddNode(int drawTime, const WhiteData &node)
{
    nodes[drawTime].push_back(node);
}

void ElementWhiteBoard::ResetPonits(double scaleX, double scaleY, double offsetX, double offsetY)
{
    if (pointsReset || nodes.empty())
        return;
    for (auto &entry : nodes) {
        for (WhiteData &node : entry.second) {
            // With scales 2 and offsets 5, (10, 20) becomes (25, 45); pointsReset keeps a second
            // pass from making it (55, 95).
            for (PointF &point : node.points)
                point = { point.x * scaleX + offsetX, point.y * scaleY + offsetY };
        }
    }
    pointsReset = true;
}

} // namespace kiv
