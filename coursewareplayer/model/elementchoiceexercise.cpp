/*
 * Keeps the ordered options of a question, each under a string id, and names the right option by
 * that id rather than by position. The index-based answer methods translate through IndexOfId, so
 * reordering the options does not touch the stored answer. New options enter the list through
 * Store, with an id from GenOptionId or from the option being copied. The resource queries and the
 * completeness check add the options to what the exercise base holds.
 */
#include "elementchoiceexercise.h"

#include "ownedlist_p.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kiv {

namespace {

// Only types 1 and 2 have their resource looked at; for another type a stored resource id is
// ignored by the queries below.
bool HasMedia(const ChoiceOption &option)
{
    return option.GetType() == 1 || option.GetType() == 2;
}

} // namespace

ElementChoiceExercise::ElementChoiceExercise(int id, Element *parent)
    : ElementExercise(kType, id, parent)
{
}

ElementChoiceExercise::ElementChoiceExercise(const ElementChoiceExercise &other)
    : ElementExercise(other)
{
    // Each entry becomes a separate ChoiceOption, as the list is the sole owner of its items.
    // Non-empty ids are kept, so the answer id copied by the base still names the matching option.
    for (const auto &option : other.m_options)
        AppendOption(*option);
}

ElementChoiceExercise::~ElementChoiceExercise() = default;

bool ElementChoiceExercise::IsResourceUsed(const std::string &resId) const
{
    return ElementExercise::IsResourceUsed(resId)
        || std::any_of(m_options.begin(), m_options.end(), [&resId](const auto &option) {
               return HasMedia(*option) && option->GetRes() == resId;
           });
}

void ElementChoiceExercise::GetResourceList(std::set<std::string> &resources) const
{
    ElementExercise::GetResourceList(resources);
    for (const auto &option : m_options) {
        if (HasMedia(*option))
            resources.insert(option->GetRes());
    }
}

bool ElementChoiceExercise::IsCompleted() const
{
    if (GetContent().empty() || GetAnswer().empty())
        return false;
    if (IsContentAudioResEnabled() && GetContentAudioRes().empty())
        return false;
    if (IsContentImageResEnabled() && GetContentImageRes().empty())
        return false;
    // Types 1 and 2 need a resource, type 0 needs text, and other types pass as they are. With no
    // options this test is true.
    return std::all_of(m_options.begin(), m_options.end(), [](const auto &option) {
        if (HasMedia(*option))
            return option->HasRes();
        return option->GetType() != 0 || !option->GetText().empty();
    });
}

// Counts up from 0 until an id is free, so gaps are filled first: with "0" and "2" taken the
// result is "1". Ids that are not plain numbers are never hit by the count.
std::string ElementChoiceExercise::GenOptionId() const
{
    std::set<std::string> taken;
    for (const auto &option : m_options)
        taken.insert(option->GetId());
    for (int candidate = 0;; ++candidate) {
        std::string id = std::to_string(candidate);
        if (!taken.count(id))
            return id;
    }
}

int ElementChoiceExercise::GetOptionType() const
{
    return m_options.empty() ? -1 : m_options.front()->GetType();
}

ChoiceOption *ElementChoiceExercise::GetOptionAt(int index) const
{
    return ItemAt(m_options, index);
}

int ElementChoiceExercise::IndexOfId(const std::string &id) const
{
    const auto it = std::find_if(m_options.begin(), m_options.end(),
                                 [&id](const auto &option) { return option->GetId() == id; });
    return it == m_options.end() ? -1 : static_cast<int>(it - m_options.begin());
}

ChoiceOption *ElementChoiceExercise::GetOptionById(const std::string &id) const
{
    return GetOptionAt(IndexOfId(id));
}

// The returned pointer addresses the option, not its slot in the vector, so it survives later
// insertions and swaps until the option is removed.
ChoiceOption *ElementChoiceExercise::Store(int index, std::unique_ptr<ChoiceOption> option)
{
    return m_options
        .insert(m_options.begin() + InsertPosition(m_options, index), std::move(option))
        ->get();
}

void ElementChoiceExercise::SetOptionCount(int type, int count)
{
    // A negative count is taken as 0 and empties the list.
    const auto size = static_cast<std::size_t>(std::max(count, 0));
    if (m_options.size() > size)
        m_options.resize(size);
    // Each option is stored before the next id is drawn, because GenOptionId looks only at stored
    // options and would otherwise return the same id again.
    while (m_options.size() < size)
        Store(GetOptionCount(), std::make_unique<ChoiceOption>(type, GenOptionId()));
}

ChoiceOption *ElementChoiceExercise::AppendOption(int type)
{
    const int kind = m_options.empty() ? type : GetOptionType();
    return Store(GetOptionCount(), std::make_unique<ChoiceOption>(kind, GenOptionId()));
}

ChoiceOption *ElementChoiceExercise::AppendOption(const ChoiceOption &option)
{
    auto copy = std::make_unique<ChoiceOption>(option);
    if (copy->GetId().empty())
        copy->SetId(GenOptionId());
    return Store(GetOptionCount(), std::move(copy));
}

ChoiceOption *ElementChoiceExercise::InsertOption(int index, int type)
{
    // An index equal to the count is already outside: with 3 options, index 2 takes the first
    // option's type and index 3 the given one.
    const bool inside = index >= 0 && index < GetOptionCount();
    const int kind = inside ? GetOptionType() : type;
    return Store(index, std::make_unique<ChoiceOption>(kind, GenOptionId()));
}

std::string ElementChoiceExercise::GetOptionText(int index) const
{
    const ChoiceOption *option = GetOptionAt(index);
    return option ? option->GetText() : std::string();
}

void ElementChoiceExercise::SetOptionText(int index, const std::string &text)
{
    if (ChoiceOption *option = GetOptionAt(index))
        option->SetText(text);
}

void ElementChoiceExercise::SetOptionRes(int index, const std::string &res)
{
    if (ChoiceOption *option = GetOptionAt(index))
        option->SetRes(res);
}

// The answer follows its option, since it is an id: if it names the option at 1, swapping 0 and 1
// makes GetAnswerIndex return 0. Nothing happens unless both indexes are valid.
void ElementChoiceExercise::SwapOptions(int a, int b)
{
    if (GetOptionAt(a) && GetOptionAt(b))
        std::swap(m_options[static_cast<std::size_t>(a)], m_options[static_cast<std::size_t>(b)]);
}

void ElementChoiceExercise::RemoveOptionAt(int index)
{
    RemoveItemAt(m_options, index);
}

int ElementChoiceExercise::GetAnswerIndex() const
{
    // The empty answer is ruled out before the search, so that it cannot match an option whose id
    // is empty. An answer that no option has as its id also gives -1.
    return GetAnswer().empty() ? -1 : IndexOfId(GetAnswer());
}

void ElementChoiceExercise::SetAnswerIndex(int index)
{
    const ChoiceOption *option = GetOptionAt(index);
    SetAnswer(option ? option->GetId() : std::string());
}

} // namespace kiv
