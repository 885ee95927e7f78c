#include "propertylist.h"

#include "ownedlist_p.h"

namespace kiv {

PropertyList::PropertyList(const PropertyList &other)
{
    for (const auto &property : other.m_properties)
        m_properties.emplace_back(property->Clone());
}

Property *PropertyList::GetAt(int index) const
{
    return ItemAt(m_properties, index);
}

Property *PropertyList::GetByType(PropertyType type) const
{
    for (const auto &property : m_properties) {
        if (property->type == type)
            return property.get();
    }
    return nullptr;
}

int PropertyList::IndexOf(const Property *property) const
{
    return IndexOfItem(m_properties, property);
}

void PropertyList::Append(Property *property)
{
    if (!property)
        return;
    // An element holds its layout and one or two properties of its kind: room for them at
    // once, not a new array at each.
    if (m_properties.empty())
        m_properties.reserve(4);
    m_properties.emplace_back(property);
}

void PropertyList::Remove(Property *property)
{
    RemoveItemAt(m_properties, IndexOf(property));
}

} // namespace kiv
