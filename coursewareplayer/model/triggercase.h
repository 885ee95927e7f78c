#pragma once

#include "poolallocator.h"
#include "triggeraction.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv {

class ExpressionCondition;

// One case of a trigger: an optional expression condition and the ordered actions it runs.
// The case owns both; copies are deep and keep action ids and group ids.
class TriggerCase : public Pooled
{
public:
    TriggerCase();
    explicit TriggerCase(const std::string &name);
    TriggerCase(const TriggerCase &other);
    // Copies the name, the condition and the actions; elseEnabled and expand stay.
    TriggerCase &operator=(const TriggerCase &other);
    ~TriggerCase();

    TriggerCase *Clone() const { return new TriggerCase(*this); }
    // Deletes the condition and the actions; name and flags stay.
    void Clear();

    ExpressionCondition *GetExpressionCondition() const { return m_condition.get(); }
    // Stores a clone; null removes the condition.
    void SetExpressionCondition(const ExpressionCondition *condition);
    void SetExpressionCondition(const ExpressionCondition &condition);
    void RemoveConditions();

    int GetActionCount() const { return static_cast<int>(m_actions.size()); }
    TriggerAction *GetActionAt(int index) const;
    TriggerAction *GetAction(ActionType type) const;
    TriggerAction *GetActionById(int id) const;
    int IndexOfAction(const TriggerAction *action) const;
    // The case takes the action over; null is ignored.
    void AppendAction(TriggerAction *action);
    // The case takes the action over; an index outside 0 to count is clamped to it.
    void InsertAction(int index, TriggerAction *action);
    // Deletes the action at the index and stores the new one; when the index is out of range
    // or the action is null nothing happens and the caller keeps the action.
    void ReplaceAction(int index, TriggerAction *action);
    void RemoveActionAt(int index);
    // Deletes that very action; false when the case does not hold it.
    bool RemoveAction(TriggerAction *action);
    void RemoveActions() { m_actions.clear(); }
    // From the action at from to the position to; to may equal the count (the end).
    void MoveActionTo(int from, int to);
    bool ContainsEffectAction() const;

    // When the action at the index starts within its group: the delays and durations of the
    // earlier members of the group, saturating.
    std::int64_t GetActionStartTime(int index) const;
    // A group id that no action of this case has yet; the same value until one takes it.
    int GenGroupId() const;
    // The action at position i gets the id i + 1.
    void SetActionsAutoId();

    // Whether a sound-effect action names exactly this resource id.
    bool IsResourceUsed(const std::string &resId) const;
    void GetResourceList(std::set<std::string> &resources) const;

    std::string name;
    // After a case of the trigger was taken, following cases with this flag are skipped.
    bool elseEnabled = false;
    // Editor display flag.
    bool expand = true;

private:
    void CopyContent(const TriggerCase &other);

    std::unique_ptr<ExpressionCondition> m_condition;
    PooledVector<std::unique_ptr<TriggerAction>> m_actions;
};

} // namespace kiv
