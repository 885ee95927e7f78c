#pragma once

#include "poolallocator.h"
#include "triggercondition.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv {

class TriggerCase;

// An event condition with the ordered cases it runs. The trigger owns both; copies are deep and
// keep the id.
class Trigger : public Pooled
{
public:
    // A new id from Utility::GenUniqueId.
    Trigger();
    Trigger(const Trigger &other);
    // Takes the other's condition and cases, which is left without them.
    Trigger(Trigger &&other) noexcept;
    // Takes a clone of the other's condition and copies of its cases; id and expand stay.
    Trigger &operator=(const Trigger &other);
    ~Trigger();

    Trigger *Clone() const { return new Trigger(*this); }
    static int GetNewId();
    // Deletes the condition and the cases; id and expand stay.
    void Clear();

    TriggerCondition *GetEventCondition() const { return m_condition.get(); }
    // Stores a clone; null removes the condition.
    void SetEventCondition(const TriggerCondition *condition);
    void SetEventCondition(const TriggerCondition &condition);
    // Takes the condition over, for a reader that made it to store it.
    void SetEventCondition(std::unique_ptr<TriggerCondition> condition);

    int GetCaseCount() const { return static_cast<int>(m_cases.size()); }
    TriggerCase *GetCaseAt(int index) const;
    TriggerCase *GetCaseByName(const std::string &name) const;
    bool ExistCaseName(const std::string &name) const;
    int IndexOfCase(const TriggerCase *triggerCase) const;
    // The returned case is owned by the trigger.
    TriggerCase *AppendCase(const std::string &name);
    TriggerCase *AppendCase(const TriggerCase &triggerCase);
    // A negative index inserts at the front, one at or past the count appends.
    TriggerCase *InsertCase(int index, const TriggerCase &triggerCase);
    void RemoveCaseAt(int index);
    void RemoveCases();
    // True when both indexes are in range (also when they are equal).
    bool SwapCase(int i, int j);
    bool ExistEffectAction() const;

    bool IsResourceUsed(const std::string &resId) const;
    void GetResourceList(std::set<std::string> &resources) const;

    int id;
    // Editor display flag.
    bool expand = true;

private:
    void CopyContent(const Trigger &other);

    std::unique_ptr<TriggerCondition> m_condition;
    PooledVector<std::unique_ptr<TriggerCase>> m_cases;
};

} // namespace kiv
