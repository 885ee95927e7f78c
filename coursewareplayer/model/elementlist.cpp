/*
 * Keeps elements in list order together with an index by id, and deletes whatever is still listed
 * when the list dies. Adding and removing change the vector and the index together, so membership
 * tests can go through the index. Questions about types, the main flag and resources walk the
 * top-level elements; the z-order methods, and an id search that asks for it, also go down to
 * direct children.
 */
#include "elementlist.h"

#include "element.h"
#include "ownedlist_p.h"

#include <algorithm>

namespace kiv {

namespace {

bool IsExerciseWidget(const Element *element)
{
    return element->GetTypeName() == "choiceQuestion" || element->GetTypeName() == "blankFilling";
}

} // namespace

// Both containers start empty and are filled from the clones, so neither refers to the other
// list's elements. An element whose Clone returns null is left out, and of two clones with one id
// the first stays.
ElementList::ElementList(const ElementList &other)
{
    for (const Element *element : other.m_elements) {
        Element *clone = element->Clone();
        if (!clone)
            continue;
        if (Contains(clone)) {
            delete clone;
        } else {
            m_elements.push_back(clone);
            m_byId.Add(clone);
        }
    }
}

ElementList::~ElementList()
{
    DeleteAll(m_elements);
}

Element *ElementList::GetElementAt(int index) const
{
    return ItemAt(m_elements, index);
}

bool ElementList::AppendElement(Element *element)
{
    if (!element)
        return false;
    if (!Contains(element)) {
        m_elements.push_back(element);
        m_byId.Add(element);
    }
    return true;
}

Element *ElementList::GetElementById(int id, bool searchChildren) const
{
    for (Element *element : m_elements) {
        if (element->id == id)
            return element;
        if (searchChildren) {
            if (Element *child = element->GetChildById(id))
                return child;
        }
    }
    return nullptr;
}

bool ElementList::Contains(const Element *element) const
{
    if (!element)
        return false;
    // The callback looks an id up in the list itself, by the ids the elements carry at that
    // moment, and gives null when none has it.
    return m_byId.Find(element->id, [this](int stale) {
        const auto it
            = std::find_if(m_elements.begin(), m_elements.end(),
                           [stale](const Element *listed) { return listed->id == stale; });
        return it == m_elements.end() ? nullptr : *it;
    }) != nullptr;
}

bool ElementList::RemoveElement(Element *element)
{
    const int index = IndexOfItem(m_elements, element);
    // An element that is not in the list must not touch the index: a different object with the
    // same id could otherwise take the listed one's entry away.
    if (index >= 0)
        m_byId.Remove(element);
    return RemoveItemAt(m_elements, index);
}

bool ElementList::ContainsExerciseWidget() const
{
    return std::any_of(m_elements.begin(), m_elements.end(), IsExerciseWidget);
}

bool ElementList::ContainsElement(const std::string &typeName) const
{
    return std::any_of(m_elements.begin(), m_elements.end(), [&typeName](const Element *element) {
        return element->GetTypeName() == typeName;
    });
}

bool ElementList::IsResourceUsed(const std::string &resId) const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [&resId](const Element *element) { return element->IsResourceUsed(resId); });
}

void ElementList::MapNewResource(const std::string &oldId, const std::string &newId)
{
    for (Element *element : m_elements)
        element->MapNewResource(oldId, newId);
}

void ElementList::GetResourceList(std::set<std::string> &resources) const
{
    for (const Element *element : m_elements)
        element->GetResourceList(resources);
}

Element *ElementList::GetMainElement() const
{
    const auto it = std::find_if(m_elements.begin(), m_elements.end(),
                                 [](const Element *element) { return element->stateMain; });
    return it == m_elements.end() ? nullptr : *it;
}

bool ElementList::AreZValuesSame() const
{
    if (m_elements.empty())
        return true;
    const int z = m_elements.front()->index;
    for (const Element *element : m_elements) {
        if (element->index != z)
            return false;
        for (int i = 0; i < element->GetChildCount(); ++i) {
            if (element->GetChildAt(i)->index != z)
                return false;
        }
    }
    return true;
}

// Parents and children take numbers from one counter: with A holding a1 and a2, followed by B, all
// at 5, the result is A 0, a1 1, a2 2, B 3. A lone element without children counts as all the same
// and becomes 0. Deeper descendants are neither compared nor renumbered.
void ElementList::RepairZValues()
{
    if (!AreZValuesSame())
        return;
    int counter = 0;
    for (Element *element : m_elements) {
        element->index = counter++;
        for (int i = 0; i < element->GetChildCount(); ++i)
            element->GetChildAt(i)->index = counter++;
    }
}

} // namespace kiv
