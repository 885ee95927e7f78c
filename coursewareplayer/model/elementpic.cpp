/*
 * Reads and writes the picture settings through one PropertyPicture object, while the clipping
 * record sits in the element itself. The property can name two resources, res and originRes, and
 * the resource methods handle both along with what Element reports.
 */
#include "elementpic.h"

#include "propertypicture.h"

namespace kiv {

ElementPic::ElementPic(int id, Element *parent)
    : Element(kType, id, parent)
    , m_picture(Own(new PropertyPicture))
{
}

// The fields are listed by hand because the property needs a deep copy; a field added to the class
// must be added here too, or clones get its default.
ElementPic::ElementPic(const ElementPic &other)
    : Element(other)
    , isClipped(other.isClipped)
    , clipInfo(other.clipInfo)
    , m_picture(Own(new PropertyPicture(*other.m_picture)))
{
}

bool ElementPic::IsResourceUsed(const std::string &resId) const
{
    return resId == m_picture->res || resId == m_picture->originRes
        || Element::IsResourceUsed(resId);
}

void ElementPic::MapNewResource(const std::string &oldId, const std::string &newId)
{
    if (m_picture->res == oldId)
        m_picture->res = newId;
    // Tested on its own, not as an alternative to the first: when both ids are "a", mapping "a" to
    // "b" changes both.
    if (m_picture->originRes == oldId)
        m_picture->originRes = newId;
    Element::MapNewResource(oldId, newId);
}

void ElementPic::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    if (!m_picture->res.empty())
        resources.insert(m_picture->res);
    if (!m_picture->originRes.empty())
        resources.insert(m_picture->originRes);
}

PictureShadowType ElementPic::GetShadow() const
{
    return m_picture->shadow;
}

void ElementPic::SetShadow(PictureShadowType shadow)
{
    m_picture->shadow = shadow;
}

const std::string &ElementPic::GetResId() const
{
    return m_picture->res;
}

void ElementPic::SetResId(const std::string &resId)
{
    m_picture->res = resId;
}

const std::string &ElementPic::GetOriginResId() const
{
    return m_picture->originRes;
}

void ElementPic::SetOriginResId(const std::string &originResId)
{
    m_picture->originRes = originResId;
}

bool ElementPic::IsEnlargeable() const
{
    return m_picture->enlargeable;
}

void ElementPic::SetEnlargeable(bool enlargeable)
{
    m_picture->enlargeable = enlargeable;
}

} // namespace kiv
