/*
 * Keeps the variables in a vector of owned objects and finds them by scanning from the front. The
 * Append overloads meet in the one that takes a Variable, which checks id and name; the Remove
 * overloads meet in the private one that takes a pointer. Callers get plain pointers to objects
 * the manager still owns.
 */
#include "variablemanager.h"

#include "idcounter_p.h"
#include "ownedlist_p.h"
#include "utility.h"

#include <algorithm>

namespace kiv {

VariableManager::VariableManager() = default;

// The items are held by unique_ptr, so the copy gets Variable objects of its own.
VariableManager::VariableManager(const VariableManager &other)
    : m_variables(CopyItems(other.m_variables))
{
}

VariableManager &VariableManager::operator=(const VariableManager &other)
{
    // Assigning replaces the owned objects, so pointers obtained from this manager earlier are
    // dead afterwards.
    if (this != &other)
        m_variables = CopyItems(other.m_variables);
    return *this;
}

VariableManager::~VariableManager() = default;

Variable *VariableManager::GetAt(int index) const
{
    return ItemAt(m_variables, index);
}

Variable *VariableManager::GetById(int id) const
{
    for (const auto &variable : m_variables) {
        if (variable->id == id)
            return variable.get();
    }
    return nullptr;
}

Variable *VariableManager::GetByName(const std::string &name) const
{
    for (const auto &variable : m_variables) {
        if (variable->name == name)
            return variable.get();
    }
    return nullptr;
}

int VariableManager::GenId() const
{
    int id = IdCounter::After(Utility::GenUniqueId());
    // Steps on until the id is free in this table: with 8 and 9 taken, a drawn 7 gives 10.
    while (GetById(id))
        id = IdCounter::After(id);
    return id;
}

Variable *VariableManager::Append(int type, const std::string &name, const std::string &value)
{
    // Checked before GenId, so a taken name draws no id.
    if (Contains(name))
        return nullptr;
    return Append(Variable { GenId(), type, name, value, true });
}

Variable *VariableManager::Append(int id, int type, const std::string &name,
                                  const std::string &value)
{
    return Append(Variable { id, type, name, value, true });
}

Variable *VariableManager::Append(const Variable &variable)
{
    if (GetById(variable.id) || Contains(variable.name))
        return nullptr;
    // Each variable has its own heap object, so the returned pointer survives growth of the
    // vector.
    m_variables.push_back(std::make_unique<Variable>(variable));
    return m_variables.back().get();
}

void VariableManager::RemoveAt(int index)
{
    RemoveItemAt(m_variables, index);
}

bool VariableManager::Remove(const std::string &name)
{
    return Remove(GetByName(name));
}

bool VariableManager::Remove(int id)
{
    return Remove(GetById(id));
}

bool VariableManager::Remove(const Variable *variable)
{
    return RemoveItemAt(m_variables, IndexOfItem(m_variables, variable));
}

} // namespace kiv
