#pragma once

#include "elementfactory.h"

namespace kiv {

// The factory of one element kind, by its kType and its (id, parent) constructor.
template<typename Kind> class ElementFactoryTmpl : public ElementFactory
{
public:
    const char *GetTypeName() const override { return Kind::kType; }
    Element *Create(int id, Element *parent) const override { return new Kind(id, parent); }
};

} // namespace kiv
