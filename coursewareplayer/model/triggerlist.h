#pragma once

#include "idindex_p.h"
#include "poolallocator.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv {

class Trigger;

// The ordered triggers of one owner (a page, layer, element or question). Every trigger that
// enters the list gets the owner id as the target id of its event condition; trigger ids are
// unique within a list, and a listed trigger keeps its id.
class TriggerList
{
public:
    explicit TriggerList(int ownerId);
    TriggerList(const TriggerList &other);
    TriggerList &operator=(const TriggerList &other);
    ~TriggerList();

    // Deletes every trigger; the owner id stays.
    void Clear();
    int GetCount() const { return static_cast<int>(m_triggers.size()); }
    Trigger *GetAt(int index) const;
    Trigger *GetById(int id) const;
    int IndexOf(int id) const;
    bool ContainsTrigger(int eventType) const;
    // Every trigger whose event condition has that type, in list order; not owning.
    std::vector<Trigger *> GetTriggers(int eventType) const;

    int GetOwnerId() const { return m_ownerId; }
    void SetOwnerId(int ownerId);

    // Stores a copy and returns it; null when a trigger with that id is already listed.
    Trigger *Append(const Trigger &trigger);
    // As Append, with the trigger's content moved in rather than copied, for callers that built
    // it to store it; a refused trigger keeps its content.
    Trigger *Append(Trigger &&trigger);
    // As Append, before the position; an index outside 0 to count is clamped to it.
    Trigger *Insert(int index, const Trigger &trigger);
    Trigger *Insert(int index, Trigger &&trigger);
    void RemoveAt(int index);
    void RemoveById(int id);
    void SwapTrigger(int i, int j);

    bool IsResourceUsed(const std::string &resId) const;
    void GetResourceList(std::set<std::string> &resources) const;

private:
    void CopyTriggers(const TriggerList &other);
    Trigger *Store(int index, std::unique_ptr<Trigger> trigger);
    void Target(Trigger &trigger) const;

    int m_ownerId;
    PooledVector<std::unique_ptr<Trigger>> m_triggers;
    IdIndex<Trigger> m_byId;
};

} // namespace kiv
