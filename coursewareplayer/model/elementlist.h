#pragma once

#include "idindex_p.h"
#include "poolallocator.h"

#include <set>
#include <string>
#include <vector>

namespace kiv {

class Element;

// The ordered, owning list of the elements of a layer or a state. Membership goes by id: a
// list never holds two elements with the same id.
class ElementList
{
public:
    ElementList() = default;
    // Clones every element; a clone whose id the new list already holds is deleted.
    ElementList(const ElementList &other);
    ElementList &operator=(const ElementList &) = delete;
    ~ElementList();

    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    Element *GetElementAt(int index) const;
    // False for null. True when the element was taken, and also when an element with its id
    // was already listed: then the list does not take it and the caller still owns it, so a
    // caller that hands an element over checks Contains first or deletes what was refused.
    bool AppendElement(Element *element);
    // Top-level elements in order, each followed by its direct children when searchChildren.
    Element *GetElementById(int id, bool searchChildren) const;
    // Whether an element with the same id is listed (not necessarily this object).
    bool Contains(const Element *element) const;
    // Unlinks this very element without deleting it; the caller owns it afterwards.
    bool RemoveElement(Element *element);
    bool TakeElement(Element *element) { return RemoveElement(element); }

    // A top-level "choiceQuestion" or "blankFilling" element.
    bool ContainsExerciseWidget() const;
    bool ContainsElement(const std::string &typeName) const;

    bool IsResourceUsed(const std::string &resId) const;
    void MapNewResource(const std::string &oldId, const std::string &newId);
    void GetResourceList(std::set<std::string> &resources) const;

    // The first element whose state-main flag is set.
    Element *GetMainElement() const;
    // Whether every element and every direct child has the first element's index.
    bool AreZValuesSame() const;
    // When all indexes are the same, numbers elements and their direct children from 0 in
    // list order, parents before their children; otherwise changes nothing.
    void RepairZValues();

private:
    PooledVector<Element *> m_elements;
    IdIndex<Element> m_byId;
};

} // namespace kiv
