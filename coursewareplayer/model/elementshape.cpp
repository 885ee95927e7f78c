/*
 * Forwards a shape's outline, fill and corner radius to its PropertyShape object. The image id,
 * the points and the origin frame stay in ElementPaintBase, and the setters here do not touch
 * them, so a new colour leaves the pre-drawn image id as it is.
 */
#include "elementshape.h"

#include "propertyshape.h"

namespace kiv {

// The type name comes from the caller, as this class has no kType of its own; the inherited one
// would name the paint base.
ElementShape::ElementShape(const std::string &typeName, int id, Element *parent)
    : ElementPaintBase(typeName, id, parent)
    , m_shape(OwnUnserialized(new PropertyShape))
{
}

ElementShape::ElementShape(const ElementShape &other)
    : ElementPaintBase(other)
    , m_shape(Own(new PropertyShape(*other.m_shape)))
{
}

LineType ElementShape::GetLineType() const
{
    return m_shape->lineType;
}

void ElementShape::SetLineType(LineType lineType)
{
    m_shape->lineType = lineType;
}

const std::string &ElementShape::GetLineColor() const
{
    return m_shape->lineColor;
}

void ElementShape::SetLineColor(const std::string &lineColor)
{
    m_shape->lineColor = lineColor;
}

const std::string &ElementShape::GetFillColor() const
{
    return m_shape->fillColor;
}

void ElementShape::SetFillColor(const std::string &fillColor)
{
    m_shape->fillColor = fillColor;
}

int ElementShape::GetThickness() const
{
    return m_shape->thickness;
}

void ElementShape::SetThickness(int thickness)
{
    m_shape->thickness = thickness;
}

int ElementShape::GetRoundRadius() const
{
    return m_shape->roundRadius;
}

void ElementShape::SetRoundRadius(int roundRadius)
{
    m_shape->roundRadius = roundRadius;
}

} // namespace kiv
