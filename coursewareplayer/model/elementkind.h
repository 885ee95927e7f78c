#pragma once

#include "element.h"

namespace kiv {

// A shape or line kind that adds nothing to its base but its type name.
template<typename Base, const char *Name> class ElementKind final : public Base
{
public:
    static constexpr const char *kType = Name;

    ElementKind(int id, Element *parent)
        : Base(kType, id, parent)
    {
    }
    ElementKind(const ElementKind &other) = default;

    Element *Clone() const override { return new ElementKind(*this); }
};

} // namespace kiv
