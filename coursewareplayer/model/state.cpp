/*
 * Builds a state, drawing an id from one counter shared by all states when given 0, and passes
 * text collection on to its elements in order.
 */
#include "state.h"

#include "element.h"
#include "idcounter_p.h"

namespace kiv {

State::State(const std::string &name, int id)
    : name(name)
    , id(id == 0 ? GetNewId() : id)
{
}

int State::GetNewId()
{
    static IdCounter s_counter;
    return s_counter.Next();
}

int State::GetHtmlList(std::vector<std::string> &texts, bool alternate) const
{
    for (int i = 0; i < m_elements.GetElementCount(); ++i)
        m_elements.GetElementAt(i)->GetHtmlList(texts, alternate);
    return m_elements.GetElementCount();
}

} // namespace kiv
