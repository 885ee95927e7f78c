/*
 * Maintains the tree of elements, in which a parent owns its children and each child points back
 * to it. AppendChild, RemoveChild and the destructor change the child list and the back pointer
 * together, so an element sits in at most one list. Resource queries go through the triggers, the
 * effects, the elements of the states and then the children, recursively. Collecting rich texts is
 * narrower: it descends only into groups and, under a condition, into states.
 */
#include "element.h"

#include "elementtext.h"
#include "ownedlist_p.h"
#include "propertylayout.h"
#include "state.h"
#include "utility.h"

#include <algorithm>

namespace kiv {

Element::Element(const std::string &typeName, int id, Element *parent)
    : Object(id == 0 ? GenNewId() : id, ObjectType::Element)
    , m_typeName(typeName)
    , m_layout(new PropertyLayout)
{
    // The property list owns the layout from here on; m_layout is just a shortcut to it, which is
    // why the destructor does not delete it.
    m_properties.Append(m_layout);
    if (parent)
        parent->AppendChild(this);
}

Element::Element(const Element &other)
    : Object(other)
    , index(other.index)
    , visible(other.visible)
    , locked(other.locked)
    , defaultStateName(other.defaultStateName)
    , dragEnabled(other.dragEnabled)
    , acceptDrops(other.acceptDrops)
    , stateId(other.stateId)
    , stateMain(other.stateMain)
    , m_typeName(other.m_typeName)
    , m_layout(new PropertyLayout(*other.m_layout))
    , m_effects(other.m_effects)
    , m_states(other.m_states)
{
    // Only the layout enters the new property list; a derived kind adds copies of its own
    // properties in its copy constructor.
    m_properties.Append(m_layout);
    // Clone is virtual, so each child keeps its real kind, and AppendChild makes the copy its
    // parent.
    for (const Element *child : other.m_children)
        AppendChild(child->Clone());
}

Element::~Element()
{
    // Without this the parent would keep a dangling pointer and delete the element a second time.
    if (m_parent)
        m_parent->Unlink(this);
    // Must come before the deletion: a child that still had its parent would call Unlink from its
    // destructor and change m_children while it is being walked.
    for (Element *child : m_children)
        child->m_parent = nullptr;
    DeleteAll(m_children);
}

int Element::GenNewId()
{
    return Utility::GenUniqueId();
}

void Element::Unlink(Element *child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

bool Element::AppendChild(Element *child)
{
    if (!child)
        return false;
    // Returns before any unlinking, so appending a child again does not move it to the end.
    if (IsChild(child))
        return true;
    // An element that owned itself or an ancestor would never be freed, or freed twice.
    for (const Element *ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == child)
            return false;
    }
    // Taken out of the old list first, as two parents holding the same child would both delete it.
    if (child->m_parent)
        child->m_parent->Unlink(child);
    child->m_parent = this;
    m_children.push_back(child);
    return true;
}

bool Element::RemoveChild(Element *child)
{
    if (!child || !IsChild(child))
        return false;
    Unlink(child);
    child->m_parent = nullptr;
    return true;
}

Element *Element::GetChildAt(int index) const
{
    return ItemAt(m_children, index);
}

Element *Element::GetChildById(int id) const
{
    for (Element *child : m_children) {
        if (child->id == id)
            return child;
    }
    return nullptr;
}

bool Element::IsChild(const Element *element) const
{
    return IndexOfItem(m_children, element) >= 0;
}

bool Element::IsResourceUsed(const std::string &resId) const
{
    if (GetTriggerList().IsResourceUsed(resId) || m_effects.IsResourceUsed(resId))
        return true;
    // Elements inside states are not in m_children, so they need their own pass.
    for (int i = 0; i < m_states.GetCount(); ++i) {
        if (m_states.GetAt(i)->GetElementList().IsResourceUsed(resId))
            return true;
    }
    return std::any_of(m_children.begin(), m_children.end(),
                       [&resId](const Element *child) { return child->IsResourceUsed(resId); });
}

void Element::MapNewResource(const std::string &, const std::string &) { }

void Element::GetResourceList(std::set<std::string> &resources) const
{
    GetTriggerList().GetResourceList(resources);
    m_effects.GetResourceList(resources);
    for (int i = 0; i < m_states.GetCount(); ++i)
        m_states.GetAt(i)->GetElementList().GetResourceList(resources);
    for (const Element *child : m_children)
        child->GetResourceList(resources);
}

void Element::GetHtmlList(std::vector<std::string> &texts, bool alternate) const
{
    if (m_typeName == ElementText::kType) {
        // The type name is a plain string given to the constructor, so the cast confirms the real
        // class before its fields are read.
        if (const auto *text = dynamic_cast<const ElementText *>(this))
            texts.push_back(alternate ? text->playerContent : text->content);
    }
    if (m_typeName == "group") {
        for (const Element *child : m_children)
            child->GetHtmlList(texts, alternate);
    }
    // A named default state only switches this on; the texts of all states are then added, not
    // just those of the default one.
    if (!defaultStateName.empty()) {
        for (int i = 0; i < m_states.GetCount(); ++i)
            m_states.GetAt(i)->GetHtmlList(texts, alternate);
    }
}

} // namespace kiv
