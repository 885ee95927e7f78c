#pragma once

#include "poolallocator.h"

#include <memory>
#include <string>
#include <vector>

namespace kiv {

class State;

// The states of an element in insertion order, owned.
class StateList
{
public:
    StateList();
    StateList(const StateList &other);
    StateList &operator=(const StateList &) = delete;
    ~StateList();

    int GetCount() const { return static_cast<int>(m_states.size()); }
    State *GetAt(int index) const;
    bool Contains(const std::string &name) const;
    State *GetState(const std::string &name) const;
    State *GetState(int id) const;
    // The first state with the name, else a new one with a generated id.
    State *AppendByName(const std::string &name);
    // The first state with the id, else a new unnamed one (a generated id for 0).
    State *AppendById(int id);
    // Takes the state over; null and a state already listed are ignored.
    void Append(State *state);
    bool Exist(const State *state) const;
    void RemoveAt(int index);
    // Deletes every state with the id.
    void RemoveById(int id);
    void Clear();

private:
    PooledVector<std::unique_ptr<State>> m_states;
};

} // namespace kiv
