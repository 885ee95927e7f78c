/*
 * Forwards a line's stroke type, colour and thickness to the PropertyLineStyle object it creates,
 * so the element keeps no copies of these values itself.
 */
#include "elementlinebase.h"

#include "propertylinestyle.h"

namespace kiv {

ElementLineBase::ElementLineBase(const char *typeName, int id, Element *parent)
    : ElementPaintBase(typeName, id, parent)
    , m_lineStyle(OwnUnserialized(new PropertyLineStyle))
{
}

// Builds a second style object from the other line's, because copying the pointer would let an
// edit to the clone change the original's stroke.
ElementLineBase::ElementLineBase(const ElementLineBase &other)
    : ElementPaintBase(other)
    , m_lineStyle(Own(new PropertyLineStyle(*other.m_lineStyle)))
{
}

LineType ElementLineBase::GetLineType() const
{
    return m_lineStyle->lineType;
}

void ElementLineBase::SetLineType(LineType lineType)
{
    m_lineStyle->lineType = lineType;
}

const std::string &ElementLineBase::GetLineColor() const
{
    return m_lineStyle->color;
}

void ElementLineBase::SetLineColor(const std::string &lineColor)
{
    m_lineStyle->color = lineColor;
}

int ElementLineBase::GetThickness() const
{
    return m_lineStyle->thickness;
}

void ElementLineBase::SetThickness(int thickness)
{
    m_lineStyle->thickness = thickness;
}

} // namespace kiv
