#pragma once

#include "element.h"
#include "whitedata.h"

#include <map>
#include <string>
#include <vector>

namespace kiv {

// A recorded whiteboard drawing, loaded by the player from the drawing resource when the page
// is first shown and mapped into display coordinates once. A copy has no drawing and both flags
// cleared, so the player loads it again.
class ElementWhiteBoard : public Element
{
public:
    static constexpr const char *kType = "whiteboard";

    ElementWhiteBoard(int id, Element *parent);
    ElementWhiteBoard(const ElementWhiteBoard &other);

    bool IsResourceUsed(const std::string &resourceId) const override;
    // The resource id, also when it is empty, then the element's own.
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementWhiteBoard(*this); }

    void SetResId(const std::string &resourceId) { resId = resourceId; }
    // Stores a copy at the end of the list of that draw time.
    void AddNode(int drawTime, const WhiteData &node);
    // Maps every point once: x * scaleX + offsetX, y * scaleY + offsetY. Does nothing while
    // there is no drawing, so a call after loading still applies.
    void ResetPonits(double scaleX, double scaleY, double offsetX, double offsetY);

    // The drawing resource, opened as a "json" file.
    std::string resId;
    // By draw time, ascending; each list in the order of adding.
    std::map<int, std::vector<WhiteData>> nodes;
    bool loaded = false;
    bool pointsReset = false;
};

} // namespace kiv
