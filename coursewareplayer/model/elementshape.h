#pragma once

#include "elementpaintbase.h"

#include <string>

namespace kiv {

class PropertyShape;

// A shape: the paint base with an outline and fill style, which its own writer writes.
class ElementShape : public ElementPaintBase
{
public:
    ElementShape(const std::string &typeName, int id, Element *parent);
    ElementShape(const ElementShape &other);

    Element *Clone() const override { return new ElementShape(*this); }

    LineType GetLineType() const;
    void SetLineType(LineType lineType);
    const std::string &GetLineColor() const;
    void SetLineColor(const std::string &lineColor);
    const std::string &GetFillColor() const;
    void SetFillColor(const std::string &fillColor);
    int GetThickness() const;
    void SetThickness(int thickness);
    int GetRoundRadius() const;
    void SetRoundRadius(int roundRadius);

private:
    PropertyShape *m_shape;
};

} // namespace kiv
