#pragma once

#include "element.h"

namespace kiv {

// A group: its members are its children.
class ElementGroup : public Element
{
public:
    static constexpr const char *kType = "group";

    ElementGroup(int id, Element *parent)
        : Element(kType, id, parent)
    {
    }
    ElementGroup(const ElementGroup &other) = default;

    Element *Clone() const override { return new ElementGroup(*this); }
};

} // namespace kiv
