/*
 * Holds an element's effects through unique_ptr, so removing an entry or clearing the list deletes
 * the effects. Both Append methods and the copy constructor look an id up before adding, which
 * keeps ids distinct as long as nobody changes an effect's id afterwards. Searches run from the
 * front, and pointers handed out stay valid until their effect is removed, even when the vector
 * grows.
 */
#include "effectlist.h"

#include "effect.h"
#include "ownedlist_p.h"

#include <algorithm>

namespace kiv {

namespace {

bool AnimatesText(const Effect &effect)
{
    switch (effect.action) {
    case Effect::Typewriter:
    case Effect::TextFill:
    case Effect::Spark:
    case Effect::TextColourChange:
    case Effect::TextUnderline:
    case Effect::TextHighlight:
    case Effect::TextBold:
    case Effect::TextStrikeOut:
    case Effect::TextItalic:
        return true;
    case Effect::FadeIn:
    case Effect::FadeInAtOnce:
    case Effect::FadeOut:
    case Effect::FadeOutAtOnce:
        // A fade counts as a text effect only with a letter range: startLetter 0 and endLetter 4
        // qualify, while 0 and 0 do not.
        return effect.startLetter != 0 || effect.endLetter != 0;
    default:
        return false;
    }
}

} // namespace

EffectList::EffectList() = default;

EffectList::EffectList(const EffectList &other)
{
    for (const auto &effect : other.m_effects) {
        // If ids in the source were changed into duplicates, only the first effect with each id is
        // copied.
        if (!GetById(effect->id))
            m_effects.push_back(std::make_unique<Effect>(*effect));
    }
}

// Defined here because the header only declares Effect, and unique_ptr needs the complete type to
// delete it.
EffectList::~EffectList() = default;

Effect *EffectList::GetAt(int index) const
{
    return ItemAt(m_effects, index);
}

bool EffectList::Append(Effect *effect)
{
    // The check precedes the takeover, so on false the list has not touched the pointer and the
    // caller must still free it.
    if (!effect || GetById(effect->id))
        return false;
    m_effects.emplace_back(effect);
    return true;
}

Effect *EffectList::Append()
{
    auto effect = std::make_unique<Effect>();
    // Draws again until the id is free in this list, since the generator does not know which ids
    // the list holds.
    while (GetById(effect->id))
        effect->id = Effect::GenNewId();
    m_effects.push_back(std::move(effect));
    return m_effects.back().get();
}

int EffectList::IndexOf(const Effect *effect) const
{
    return IndexOfItem(m_effects, effect);
}

Effect *EffectList::GetById(int id) const
{
    for (const auto &effect : m_effects) {
        if (effect->id == id)
            return effect.get();
    }
    return nullptr;
}

bool EffectList::Remove(Effect *effect)
{
    return RemoveItemAt(m_effects, IndexOf(effect));
}

void EffectList::Clear()
{
    m_effects.clear();
}

bool EffectList::IsResourceUsed(const std::string &id) const
{
    return std::any_of(m_effects.begin(), m_effects.end(),
                       [&id](const auto &effect) { return effect->res == id; });
}

void EffectList::GetResourceList(std::set<std::string> &resources) const
{
    for (const auto &effect : m_effects) {
        if (!effect->res.empty())
            resources.insert(effect->res);
    }
}

bool EffectList::ExistSupportTextEffect() const
{
    return std::any_of(m_effects.begin(), m_effects.end(),
                       [](const auto &effect) { return AnimatesText(*effect); });
}

void EffectList::ClearInvalidEffects()
{
    // Triggered effects survive with a startTime of -1, because a trigger starts them and not the
    // time line. Pointers to the deleted effects become invalid.
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                   [](const auto &effect) {
                                       return effect->purpose == Effect::Timeline
                                           && effect->startTime == -1;
                                   }),
                    m_effects.end());
}

} // namespace kiv
