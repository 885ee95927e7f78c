#pragma once

namespace kiv {

class Element;

// Creates elements of one kind.
class ElementFactory
{
public:
    virtual ~ElementFactory() = default;
    // The kind's type name.
    virtual const char *GetTypeName() const = 0;
    // A new element of the kind; a given parent owns it, otherwise the caller does.
    virtual Element *Create(int id, Element *parent) const = 0;
};

} // namespace kiv
