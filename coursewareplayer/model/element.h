#pragma once

#include "effectlist.h"
#include "object.h"
#include "poolallocator.h"
#include "property.h"
#include "propertylist.h"
#include "statelist.h"

#include <set>
#include <string>
#include <vector>

namespace kiv {

class PropertyLayout;
class State;

// Base of every element kind. An element owns its children, properties, effects, states and
// triggers; the parent pointer never owns. Copies are deep and keep every id.
class Element : public Object
{
public:
    // An id of 0 takes Utility::GenUniqueId. A given parent receives the element as its last
    // child and owns it.
    Element(const std::string &typeName, int id, Element *parent);
    // Same id, no parent; the layout property, effects, states, triggers and clones of the
    // children are copied. The kinds copy their own properties.
    Element(const Element &other);
    // Unlinks itself from its parent and deletes its children.
    ~Element() override;

    virtual bool IsResourceUsed(const std::string &resId) const;
    // Replaces the old id wherever the element stores a resource id.
    virtual void MapNewResource(const std::string &oldId, const std::string &newId);
    virtual void GetResourceList(std::set<std::string> &resources) const;
    virtual bool IsReady() const { return true; }
    // An owned copy of the same kind.
    virtual Element *Clone() const { return new Element(*this); }

    static int GenNewId();

    const std::string &GetTypeName() const { return m_typeName; }
    Element *GetParent() const { return m_parent; }

    // Takes the child over, unlinking it from a former parent. False for null, for the element
    // itself and for one of its ancestors; true and no change for a child already listed.
    bool AppendChild(Element *child);
    // Unlinks the child without deleting it; the caller owns it afterwards.
    bool RemoveChild(Element *child);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    Element *GetChildAt(int index) const;
    // Direct children only.
    Element *GetChildById(int id) const;
    bool IsChild(const Element *element) const;

    PropertyList &GetPropertyList() { return m_properties; }
    const PropertyList &GetPropertyList() const { return m_properties; }
    // The layout property, which lives in the property list.
    PropertyLayout *GetLayout() const { return m_layout; }
    void AppendProperty(Property *property) { m_properties.Append(property); }
    Property *GetPropertyByType(PropertyType type) const { return m_properties.GetByType(type); }

    EffectList &GetEffectList() { return m_effects; }
    const EffectList &GetEffectList() const { return m_effects; }
    StateList &GetStateList() { return m_states; }
    const StateList &GetStateList() const { return m_states; }
    State *GetState(int stateId) const { return m_states.GetState(stateId); }
    State *GetStateByName(const std::string &stateName) const
    {
        return m_states.GetState(stateName);
    }

    // Appends the rich texts of text elements, of group members and, when a default state is
    // named, of the state elements; the alternate flag picks the player content.
    void GetHtmlList(std::vector<std::string> &texts, bool alternate) const;

    // Stacking order among the elements of a layer.
    int index = 0;
    bool visible = true;
    // Locked in the editor.
    bool locked = false;
    std::string defaultStateName;
    bool dragEnabled = false;
    bool acceptDrops = false;
    // The current state.
    int stateId = 0;
    // The main element of its state.
    bool stateMain = false;

protected:
    // Appends one of the kind's own properties and hands it back for the kind's typed pointer.
    template<typename Kind> Kind *Own(Kind *property)
    {
        m_properties.Append(property);
        return property;
    }
    // The same for a property that the kind's own writer writes.
    template<typename Kind> Kind *OwnUnserialized(Kind *property)
    {
        property->serializable = false;
        return Own(property);
    }

private:
    void Unlink(Element *child);

    Element *m_parent = nullptr;
    std::string m_typeName;
    PooledVector<Element *> m_children;
    PropertyList m_properties;
    PropertyLayout *m_layout;
    EffectList m_effects;
    StateList m_states;
};

} // namespace kiv
