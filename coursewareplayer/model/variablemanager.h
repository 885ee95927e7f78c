#pragma once

#include "variable.h"

#include <memory>
#include <string>
#include <vector>

namespace kiv {

// The variables of a courseware in declaration order; ids and names are unique.
class VariableManager
{
public:
    VariableManager();
    VariableManager(const VariableManager &other);
    VariableManager &operator=(const VariableManager &other);
    ~VariableManager();

    void Clear() { m_variables.clear(); }
    int GetCount() const { return static_cast<int>(m_variables.size()); }
    Variable *GetAt(int index) const;
    Variable *GetById(int id) const;
    Variable *GetByName(const std::string &name) const;
    bool Contains(const std::string &name) const { return GetByName(name) != nullptr; }
    // One above a drawn unique id, skipping ids the table has; nothing is reserved.
    int GenId() const;
    // Each returns the stored variable, or null and no change when the id or name is taken.
    Variable *Append(int type, const std::string &name, const std::string &value);
    Variable *Append(int id, int type, const std::string &name, const std::string &value);
    Variable *Append(const Variable &variable);
    void RemoveAt(int index);
    bool Remove(const std::string &name);
    bool Remove(int id);

private:
    bool Remove(const Variable *variable);

    std::vector<std::unique_ptr<Variable>> m_variables;
};

} // namespace kiv
