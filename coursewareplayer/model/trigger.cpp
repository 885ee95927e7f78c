/*
 * Holds one event condition and the ordered cases that go with it, and passes resource and effect
 * queries down to those cases. Conditions come in as clones or by ownership transfer, cases as
 * copies or built from a name, so the trigger is the sole owner of both. A default-constructed
 * trigger draws a new id, while copies and moves carry the source's id along.
 */
#include "trigger.h"

#include "ownedlist_p.h"
#include "triggercase.h"
#include "utility.h"

#include <algorithm>
#include <utility>

namespace kiv {

Trigger::Trigger()
    : id(Utility::GenUniqueId())
{
}

Trigger::Trigger(const Trigger &other)
    : id(other.id)
    , expand(other.expand)
{
    CopyContent(other);
}

Trigger::Trigger(Trigger &&other) noexcept
    : id(other.id)
    , expand(other.expand)
    , m_condition(std::move(other.m_condition))
    , m_cases(std::move(other.m_cases))
{
}

Trigger &Trigger::operator=(const Trigger &other)
{
    // Without this check Clear would empty the source before CopyContent reads it.
    if (this == &other)
        return *this;
    Clear();
    CopyContent(other);
    return *this;
}

Trigger::~Trigger() = default;

void Trigger::CopyContent(const Trigger &other)
{
    SetEventCondition(other.m_condition.get());
    m_cases = CopyItems(other.m_cases);
}

int Trigger::GetNewId()
{
    return Utility::GenUniqueId();
}

void Trigger::Clear()
{
    m_condition.reset();
    m_cases.clear();
}

void Trigger::SetEventCondition(const TriggerCondition *condition)
{
    // The clone is made before reset deletes the old condition, so the trigger's own condition may
    // be passed in. Its target id comes along unchanged; TriggerList sets that when it stores the
    // trigger.
    m_condition.reset(condition ? condition->Clone() : nullptr);
}

void Trigger::SetEventCondition(const TriggerCondition &condition)
{
    SetEventCondition(&condition);
}

void Trigger::SetEventCondition(std::unique_ptr<TriggerCondition> condition)
{
    m_condition = std::move(condition);
}

TriggerCase *Trigger::GetCaseAt(int index) const
{
    return ItemAt(m_cases, index);
}

TriggerCase *Trigger::GetCaseByName(const std::string &name) const
{
    // Names can repeat, since AppendCase and InsertCase do not check them; the case with the
    // lowest index wins.
    for (const auto &triggerCase : m_cases) {
        if (triggerCase->name == name)
            return triggerCase.get();
    }
    return nullptr;
}

bool Trigger::ExistCaseName(const std::string &name) const
{
    return GetCaseByName(name) != nullptr;
}

int Trigger::IndexOfCase(const TriggerCase *triggerCase) const
{
    return IndexOfItem(m_cases, triggerCase);
}

TriggerCase *Trigger::AppendCase(const std::string &name)
{
    m_cases.push_back(std::make_unique<TriggerCase>(name));
    return m_cases.back().get();
}

TriggerCase *Trigger::AppendCase(const TriggerCase &triggerCase)
{
    return InsertCase(GetCaseCount(), triggerCase);
}

TriggerCase *Trigger::InsertCase(int index, const TriggerCase &triggerCase)
{
    // With 3 cases, index -1 becomes 0 and index 7 becomes 3, the end position.
    const int position = std::clamp(index, 0, GetCaseCount());
    return m_cases.insert(m_cases.begin() + position, std::make_unique<TriggerCase>(triggerCase))
        ->get();
}

void Trigger::RemoveCaseAt(int index)
{
    RemoveItemAt(m_cases, index);
}

void Trigger::RemoveCases()
{
    m_cases.clear();
}

bool Trigger::SwapCase(int i, int j)
{
    if (i < 0 || j < 0 || i >= GetCaseCount() || j >= GetCaseCount())
        return false;
    // Only the owning pointers change places, so TriggerCase pointers handed out earlier stay
    // valid.
    std::swap(m_cases[static_cast<std::size_t>(i)], m_cases[static_cast<std::size_t>(j)]);
    return true;
}

bool Trigger::ExistEffectAction() const
{
    return std::any_of(m_cases.begin(), m_cases.end(),
                       [](const auto &triggerCase) { return triggerCase->ContainsEffectAction(); });
}

bool Trigger::IsResourceUsed(const std::string &resId) const
{
    return std::any_of(m_cases.begin(), m_cases.end(), [&resId](const auto &triggerCase) {
        return triggerCase->IsResourceUsed(resId);
    });
}

void Trigger::GetResourceList(std::set<std::string> &resources) const
{
    for (const auto &triggerCase : m_cases)
        triggerCase->GetResourceList(resources);
}

} // namespace kiv
