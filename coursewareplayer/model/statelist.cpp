/*
 * Keeps states in one vector of owning pointers and searches it linearly by name, id or address.
 * AppendByName and AppendById look for a match first and hand it back, while Append takes over a
 * finished state. Returned pointers stay owned by the list and end with the removal of their
 * state.
 */
#include "statelist.h"

#include "ownedlist_p.h"
#include "state.h"

#include <algorithm>

namespace kiv {

StateList::StateList() = default;

StateList::StateList(const StateList &other)
    : m_states(CopyItems(other.m_states))
{
}

StateList::~StateList() = default;

State *StateList::GetAt(int index) const
{
    return ItemAt(m_states, index);
}

bool StateList::Contains(const std::string &name) const
{
    return GetState(name) != nullptr;
}

State *StateList::GetState(const std::string &name) const
{
    for (const auto &state : m_states) {
        if (state->name == name)
            return state.get();
    }
    return nullptr;
}

State *StateList::GetState(int id) const
{
    for (const auto &state : m_states) {
        if (state->id == id)
            return state.get();
    }
    return nullptr;
}

State *StateList::AppendByName(const std::string &name)
{
    if (State *existing = GetState(name))
        return existing;
    m_states.push_back(std::make_unique<State>(name, 0));
    return m_states.back().get();
}

State *StateList::AppendById(int id)
{
    if (State *existing = GetState(id))
        return existing;
    // A state never keeps the id 0 it is built with, so a call with 0 normally finds nothing above
    // and adds a new state.
    m_states.push_back(std::make_unique<State>(std::string(), id));
    return m_states.back().get();
}

void StateList::Append(State *state)
{
    // A second owner of the same state would delete it twice. Equal names or ids are not checked
    // here.
    if (state && !Exist(state))
        m_states.emplace_back(state);
}

bool StateList::Exist(const State *state) const
{
    return IndexOfItem(m_states, state) >= 0;
}

void StateList::RemoveAt(int index)
{
    RemoveItemAt(m_states, index);
}

void StateList::RemoveById(int id)
{
    m_states.erase(std::remove_if(m_states.begin(), m_states.end(),
                                  [id](const auto &state) { return state->id == id; }),
                   m_states.end());
}

void StateList::Clear()
{
    m_states.clear();
}

} // namespace kiv
