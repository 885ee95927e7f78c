#pragma once

#include "elementpaintbase.h"

#include <string>

namespace kiv {

class PropertyLineStyle;

// A line: the paint base with a stroke style, which its own writer writes.
class ElementLineBase : public ElementPaintBase
{
public:
    static constexpr const char *kType = "lineBase";

    ElementLineBase(const char *typeName, int id, Element *parent);
    ElementLineBase(const ElementLineBase &other);

    Element *Clone() const override { return new ElementLineBase(*this); }

    LineType GetLineType() const;
    void SetLineType(LineType lineType);
    const std::string &GetLineColor() const;
    void SetLineColor(const std::string &lineColor);
    int GetThickness() const;
    void SetThickness(int thickness);

private:
    PropertyLineStyle *m_lineStyle;
};

} // namespace kiv
