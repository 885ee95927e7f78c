/*
 * Keeps an owner's triggers in order and, beside the list, an id index of raw pointers to the same
 * objects. The two must change together, so additions go through Store or CopyTriggers and
 * removals through RemoveAt or Clear. Append and Insert look the id up first and refuse a
 * duplicate; Store then also writes the owner id into the event condition. Queries by event type
 * scan the list and pass over triggers without a condition.
 */
#include "triggerlist.h"

#include "ownedlist_p.h"
#include "trigger.h"

#include <algorithm>
#include <utility>

namespace kiv {

TriggerList::TriggerList(int ownerId)
    : m_ownerId(ownerId)
{
}

TriggerList::TriggerList(const TriggerList &other)
    : m_ownerId(other.m_ownerId)
{
    CopyTriggers(other);
}

TriggerList &TriggerList::operator=(const TriggerList &other)
{
    if (this == &other)
        return *this;
    Clear();
    // The owner id must be in place before CopyTriggers, which writes it into the copied
    // conditions.
    m_ownerId = other.m_ownerId;
    CopyTriggers(other);
    return *this;
}

TriggerList::~TriggerList() = default;

void TriggerList::CopyTriggers(const TriggerList &other)
{
    // Copies keep their ids, so ids that are unique in the source are unique here too and need no
    // duplicate check.
    m_triggers = CopyItems(other.m_triggers);
    for (const auto &trigger : m_triggers) {
        Target(*trigger);
        m_byId.Add(trigger.get());
    }
}

void TriggerList::Target(Trigger &trigger) const
{
    if (TriggerCondition *condition = trigger.GetEventCondition())
        condition->SetTargetId(m_ownerId);
}

void TriggerList::Clear()
{
    // The index goes first, while the triggers it points to still exist.
    m_byId.Clear();
    m_triggers.clear();
}

Trigger *TriggerList::GetAt(int index) const
{
    return ItemAt(m_triggers, index);
}

Trigger *TriggerList::GetById(int id) const
{
    // The lambda gives the index a linear search of the list to use: IndexOf finds the position,
    // or -1, and GetAt turns it into a pointer.
    return m_byId.Find(id, [this](int stale) { return GetAt(IndexOf(stale)); });
}

int TriggerList::IndexOf(int id) const
{
    for (std::size_t i = 0; i < m_triggers.size(); ++i) {
        if (m_triggers[i]->id == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool TriggerList::ContainsTrigger(int eventType) const
{
    return std::any_of(m_triggers.begin(), m_triggers.end(), [eventType](const auto &trigger) {
        const TriggerCondition *condition = trigger->GetEventCondition();
        return condition && condition->GetEventType() == eventType;
    });
}

std::vector<Trigger *> TriggerList::GetTriggers(int eventType) const
{
    // The result is a snapshot: later inserts and swaps do not alter it, but removing a trigger
    // leaves its pointer here dangling.
    std::vector<Trigger *> matching;
    for (const auto &trigger : m_triggers) {
        const TriggerCondition *condition = trigger->GetEventCondition();
        if (condition && condition->GetEventType() == eventType)
            matching.push_back(trigger.get());
    }
    return matching;
}

void TriggerList::SetOwnerId(int ownerId)
{
    if (ownerId == m_ownerId)
        return;
    m_ownerId = ownerId;
    for (const auto &trigger : m_triggers)
        Target(*trigger);
}

Trigger *TriggerList::Append(const Trigger &trigger)
{
    return Insert(GetCount(), trigger);
}

Trigger *TriggerList::Append(Trigger &&trigger)
{
    return Insert(GetCount(), std::move(trigger));
}

Trigger *TriggerList::Insert(int index, const Trigger &trigger)
{
    if (GetById(trigger.id))
        return nullptr;
    return Store(index, std::make_unique<Trigger>(trigger));
}

Trigger *TriggerList::Insert(int index, Trigger &&trigger)
{
    if (GetById(trigger.id))
        return nullptr;
    return Store(index, std::make_unique<Trigger>(std::move(trigger)));
}

Trigger *TriggerList::Store(int index, std::unique_ptr<Trigger> trigger)
{
    const int position = std::clamp(index, 0, GetCount());
    // A growing vector moves the owning pointers, not the triggers, so the raw pointers in the
    // index and those returned earlier remain valid.
    Trigger *stored = m_triggers.insert(m_triggers.begin() + position, std::move(trigger))->get();
    Target(*stored);
    m_byId.Add(stored);
    return stored;
}

void TriggerList::RemoveAt(int index)
{
    // The index entry has to go while the trigger is still alive, since RemoveItemAt deletes it.
    if (const Trigger *leaving = GetAt(index))
        m_byId.Remove(leaving);
    RemoveItemAt(m_triggers, index);
}

void TriggerList::RemoveById(int id)
{
    RemoveAt(IndexOf(id));
}

void TriggerList::SwapTrigger(int i, int j)
{
    if (i < 0 || j < 0 || i >= GetCount() || j >= GetCount())
        return;
    // The index needs no update, as it was given trigger pointers and not positions.
    std::swap(m_triggers[static_cast<std::size_t>(i)], m_triggers[static_cast<std::size_t>(j)]);
}

bool TriggerList::IsResourceUsed(const std::string &resId) const
{
    return std::any_of(m_triggers.begin(), m_triggers.end(),
                       [&resId](const auto &trigger) { return trigger->IsResourceUsed(resId); });
}

void TriggerList::GetResourceList(std::set<std::string> &resources) const
{
    for (const auto &trigger : m_triggers)
        trigger->GetResourceList(resources);
}

} // namespace kiv
