#pragma once

#include "poolallocator.h"
#include "property.h"

#include <memory>
#include <vector>

namespace kiv {

// The ordered, owning list of an element's properties; it may hold several of one type.
class PropertyList
{
public:
    PropertyList() = default;
    // Holds a clone of every property of the source, in order.
    PropertyList(const PropertyList &other);
    PropertyList &operator=(const PropertyList &) = delete;

    int GetCount() const { return static_cast<int>(m_properties.size()); }
    Property *GetAt(int index) const;
    // The first property of that type, or null.
    Property *GetByType(PropertyType type) const;
    // Position of this very object, or -1.
    int IndexOf(const Property *property) const;
    // Takes the property over; null is ignored.
    void Append(Property *property);
    // Deletes the property when it is in the list.
    void Remove(Property *property);
    void Clear() { m_properties.clear(); }

private:
    PooledVector<std::unique_ptr<Property>> m_properties;
};

} // namespace kiv
