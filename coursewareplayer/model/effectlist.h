#pragma once

#include "poolallocator.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv {

class Effect;

// The ordered, owning list of an element's effects; ids are unique within it. Copies are deep
// and keep the ids.
class EffectList
{
public:
    EffectList();
    EffectList(const EffectList &other);
    EffectList &operator=(const EffectList &) = delete;
    ~EffectList();

    int GetCount() const { return static_cast<int>(m_effects.size()); }
    Effect *GetAt(int index) const;
    // Takes the effect over; false for null or a taken id, and the caller keeps it.
    bool Append(Effect *effect);
    // A new effect with a generated id, owned by the list.
    Effect *Append();
    int IndexOf(const Effect *effect) const;
    Effect *GetById(int id) const;
    // Deletes the effect; false for null or an effect the list does not hold.
    bool Remove(Effect *effect);
    void Clear();

    bool IsResourceUsed(const std::string &id) const;
    void GetResourceList(std::set<std::string> &resources) const;
    // Whether an effect animates text, or part of a text with a fade.
    bool ExistSupportTextEffect() const;
    EffectList *Clone() const { return new EffectList(*this); }
    // Deletes every timeline effect without a start time.
    void ClearInvalidEffects();

private:
    PooledVector<std::unique_ptr<Effect>> m_effects;
};

} // namespace kiv
