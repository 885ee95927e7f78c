#pragma once

#include "elementlist.h"

#include <string>
#include <vector>

namespace kiv {

// A named alternative set of elements of an element. Generated ids come from a process-wide
// counter of states that starts from the calendar time in seconds.
class State
{
public:
    // An id of 0 takes a generated one.
    State(const std::string &name, int id);
    // Same name and id, a deep copy of the elements.
    State(const State &other) = default;
    State &operator=(const State &) = delete;

    static int GetNewId();

    ElementList &GetElementList() { return m_elements; }
    const ElementList &GetElementList() const { return m_elements; }
    // ElementList::AppendElement and its result.
    bool addElement(Element *element) { return m_elements.AppendElement(element); }
    bool removeElement(Element *element) { return m_elements.RemoveElement(element); }
    // The rich texts of the elements in order; returns the number of elements.
    int GetHtmlList(std::vector<std::string> &texts, bool alternate) const;

    std::string name;
    int id;

private:
    ElementList m_elements;
};

} // namespace kiv
