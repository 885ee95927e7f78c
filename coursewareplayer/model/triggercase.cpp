/*
 * Stores a case's optional expression and its ordered list of owned actions, and works out timing
 * and ids from that order. Actions enter through AppendAction, InsertAction and ReplaceAction,
 * which ignore null, so the searches can dereference each entry unchecked. To chain actions, a
 * caller takes an id from GenGroupId and sets it on them; GetActionStartTime then adds up the
 * earlier members. Ids from SetActionsAutoId match positions only until the order changes.
 */
#include "triggercase.h"

#include "expressioncondition.h"
#include "idcounter_p.h"
#include "ownedlist_p.h"
#include "soundeffectaction.h"
#include "utility.h"

#include <algorithm>

namespace kiv {

namespace {

// One counter serves all cases, so a call on one case can move the value from which another case
// starts its search.
IdCounter &GroupIds()
{
    static IdCounter s_counter;
    return s_counter;
}

const SoundEffectAction *AsSoundEffect(const std::unique_ptr<TriggerAction> &action)
{
    // The type check spares other actions the cast; an action of another class that reports
    // SoundEffect still gives null.
    if (action->GetType() != ActionType::SoundEffect)
        return nullptr;
    return dynamic_cast<const SoundEffectAction *>(action.get());
}

} // namespace

TriggerCase::TriggerCase() = default;

TriggerCase::TriggerCase(const std::string &name)
    : name(name)
{
}

TriggerCase::TriggerCase(const TriggerCase &other)
    : name(other.name)
    , elseEnabled(other.elseEnabled)
    , expand(other.expand)
{
    CopyContent(other);
}

TriggerCase &TriggerCase::operator=(const TriggerCase &other)
{
    // Clear below would otherwise delete the very actions that are about to be cloned.
    if (this == &other)
        return *this;
    Clear();
    name = other.name;
    CopyContent(other);
    return *this;
}

TriggerCase::~TriggerCase() = default;

// Appends the cloned actions rather than replacing the list, so m_actions must be empty on entry:
// operator= calls Clear first, and the copy constructor starts with none.
void TriggerCase::CopyContent(const TriggerCase &other)
{
    SetExpressionCondition(other.m_condition.get());
    for (const auto &action : other.m_actions)
        m_actions.emplace_back(action->Clone());
}

void TriggerCase::Clear()
{
    m_condition.reset();
    m_actions.clear();
}

void TriggerCase::SetExpressionCondition(const ExpressionCondition *condition)
{
    // The static_cast relies on Clone returning the same class as its source. The clone exists
    // before reset deletes the old condition, so passing the case's own condition works.
    m_condition.reset(condition ? static_cast<ExpressionCondition *>(condition->Clone()) : nullptr);
}

void TriggerCase::SetExpressionCondition(const ExpressionCondition &condition)
{
    SetExpressionCondition(&condition);
}

void TriggerCase::RemoveConditions()
{
    m_condition.reset();
}

TriggerAction *TriggerCase::GetActionAt(int index) const
{
    return ItemAt(m_actions, index);
}

TriggerAction *TriggerCase::GetAction(ActionType type) const
{
    for (const auto &action : m_actions) {
        if (action->GetType() == type)
            return action.get();
    }
    return nullptr;
}

TriggerAction *TriggerCase::GetActionById(int id) const
{
    // New actions have id 0 until numbered, so ids can repeat; the first match in list order is
    // returned.
    for (const auto &action : m_actions) {
        if (action->GetId() == id)
            return action.get();
    }
    return nullptr;
}

int TriggerCase::IndexOfAction(const TriggerAction *action) const
{
    return IndexOfItem(m_actions, action);
}

void TriggerCase::AppendAction(TriggerAction *action)
{
    if (action)
        m_actions.emplace_back(action);
}

void TriggerCase::InsertAction(int index, TriggerAction *action)
{
    if (!action)
        return;
    const int position = std::clamp(index, 0, GetActionCount());
    m_actions.emplace(m_actions.begin() + position, action);
}

void TriggerCase::ReplaceAction(int index, TriggerAction *action)
{
    if (!action || index < 0 || index >= GetActionCount())
        return;
    m_actions[static_cast<std::size_t>(index)].reset(action);
}

void TriggerCase::RemoveActionAt(int index)
{
    RemoveItemAt(m_actions, index);
}

bool TriggerCase::RemoveAction(TriggerAction *action)
{
    return RemoveItemAt(m_actions, IndexOfAction(action));
}

void TriggerCase::MoveActionTo(int from, int to)
{
    const int count = GetActionCount();
    if (from < 0 || from == to || to > count || to < 0 || from >= count)
        return;
    std::unique_ptr<TriggerAction> moving = std::move(m_actions[static_cast<std::size_t>(from)]);
    // The move left a null entry at this position; erasing it keeps the list free of nulls.
    m_actions.erase(m_actions.begin() + from);
    // The target position counts after the removal. With A B C D, moving from 0 to 2 gives B C A
    // D, while 3 and 4 both give B C D A, because only three actions remain at this point.
    if (to < count - 1)
        m_actions.insert(m_actions.begin() + to, std::move(moving));
    else
        m_actions.push_back(std::move(moving));
}

bool TriggerCase::ContainsEffectAction() const
{
    return GetAction(ActionType::Effect) != nullptr;
}

std::int64_t TriggerCase::GetActionStartTime(int index) const
{
    const TriggerAction *action = GetActionAt(index);
    // An action outside any group starts at 0 wherever it stands in the list.
    if (!action || action->GetGroupId() == 0 || index == 0)
        return 0;
    std::int64_t start = 0;
    // Members of a group need not be adjacent. If actions 0 and 2 share group 5 and action 0 has
    // duration 300 and delay 200, action 2 starts at 500; its own delay is not part of the result.
    for (int i = 0; i < index; ++i) {
        const TriggerAction &earlier = *m_actions[static_cast<std::size_t>(i)];
        if (earlier.GetGroupId() != action->GetGroupId())
            continue;
        start = Utility::AddTimes(start, earlier.GetDuration());
        start = Utility::AddTimes(start, earlier.GetDelay());
    }
    return start;
}

int TriggerCase::GenGroupId() const
{
    IdCounter &counter = GroupIds();
    const auto taken = [this, &counter] {
        return std::any_of(m_actions.begin(), m_actions.end(), [&counter](const auto &action) {
            return action->GetGroupId() == counter.Value();
        });
    };
    // The counter moves on only while an action here holds its value, so a caller must set the
    // returned id on an action before asking for a different one. Ids in other cases are not
    // checked, as groups are formed within one case.
    while (taken())
        counter.Next();
    return counter.Value();
}

void TriggerCase::SetActionsAutoId()
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        m_actions[i]->SetId(static_cast<int>(i) + 1);
}

bool TriggerCase::IsResourceUsed(const std::string &resId) const
{
    return std::any_of(m_actions.begin(), m_actions.end(), [&resId](const auto &action) {
        const SoundEffectAction *sound = AsSoundEffect(action);
        return sound && sound->res == resId;
    });
}

void TriggerCase::GetResourceList(std::set<std::string> &resources) const
{
    for (const auto &action : m_actions) {
        const SoundEffectAction *sound = AsSoundEffect(action);
        if (sound && !sound->res.empty())
            resources.insert(sound->res);
    }
}

} // namespace kiv
