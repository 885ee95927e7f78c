#pragma once

#include "element.h"
#include "point.h"

#include <string>
#include <vector>

namespace kiv {

// What shapes and lines share: the resource id of their pre-drawn image, which the player
// shows, and the outline points and origin frame the editor works with.
class ElementPaintBase : public Element
{
public:
    static constexpr const char *kType = "paint";

    ElementPaintBase(const std::string &typeName, int id, Element *parent);
    ElementPaintBase(const ElementPaintBase &other) = default;

    bool IsResourceUsed(const std::string &resId) const override;
    void MapNewResource(const std::string &oldId, const std::string &newId) override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementPaintBase(*this); }

    const std::string &GetResId() const { return m_resId; }
    void SetResId(const std::string &resId) { m_resId = resId; }
    int GetOriginX() const { return m_originX; }
    void SetOriginX(int originX) { m_originX = originX; }
    int GetOriginY() const { return m_originY; }
    void SetOriginY(int originY) { m_originY = originY; }
    int GetOriginWidth() const { return m_originWidth; }
    void SetOriginWidth(int originWidth) { m_originWidth = originWidth; }
    int GetOriginHeight() const { return m_originHeight; }
    void SetOriginHeight(int originHeight) { m_originHeight = originHeight; }
    int GetOriginRotation() const { return m_originRotation; }
    void SetOriginRotation(int originRotation) { m_originRotation = originRotation; }
    int GetOriginAlpha() const { return m_originAlpha; }
    void SetOriginAlpha(int originAlpha) { m_originAlpha = originAlpha; }

    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    // (0, 0) for an index out of range.
    Point GetPointAt(int index) const;
    void AppendPoint(const Point &point) { m_points.push_back(point); }
    // Indexes out of range are ignored.
    void SetPoint(int index, const Point &point);
    void RemovePoint(int index);

private:
    std::vector<Point> m_points;
    std::string m_resId;
    int m_originX = 0;
    int m_originY = 0;
    int m_originWidth = 0;
    int m_originHeight = 0;
    int m_originRotation = 0;
    int m_originAlpha = 100;
};

} // namespace kiv
