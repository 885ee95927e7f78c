/*
 * Adds the pre-drawn image's id to the resource calls of Element and guards access to the outline
 * points by index.
 */
#include "elementpaintbase.h"

#include "ownedlist_p.h"

namespace kiv {

ElementPaintBase::ElementPaintBase(const std::string &typeName, int id, Element *parent)
    : Element(typeName, id, parent)
{
}

bool ElementPaintBase::IsResourceUsed(const std::string &resId) const
{
    return resId == m_resId || Element::IsResourceUsed(resId);
}

void ElementPaintBase::MapNewResource(const std::string &oldId, const std::string &newId)
{
    if (m_resId == oldId)
        m_resId = newId;
    Element::MapNewResource(oldId, newId);
}

void ElementPaintBase::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    if (!m_resId.empty())
        resources.insert(m_resId);
}

Point ElementPaintBase::GetPointAt(int index) const
{
    if (index < 0 || index >= GetPointCount())
        return Point();
    return m_points[static_cast<std::size_t>(index)];
}

// An index equal to the point count is out of range too, so this never grows the outline: with
// three points, index 3 changes nothing and AppendPoint has to be used.
void ElementPaintBase::SetPoint(int index, const Point &point)
{
    if (index >= 0 && index < GetPointCount())
        m_points[static_cast<std::size_t>(index)] = point;
}

void ElementPaintBase::RemovePoint(int index)
{
    RemoveItemAt(m_points, index);
}

} // namespace kiv
