/*
 * Collects the document effects of one element as views and sorts them by start time. The lookups
 * are linear scans over that order.
 */
#include "effectlist.h"

#include "element.h"

#include "model/effect.h"
#include "model/effectlist.h"
#include "model/element.h"

#include <algorithm>

namespace kivqplayer {

EffectList::EffectList(const Element *element)
{
    // A null element simply gives an empty list.
    if (element) {
        const kiv::EffectList &effects = element->coreElement->GetEffectList();
        for (int i = 0; i < effects.GetCount(); ++i) {
            // Null entries are skipped, so the list can be shorter than the document's count.
            if (kiv::Effect *effect = effects.GetAt(i))
                append(Effect(effect));
        }
    }
    sortTime();
}

void EffectList::sortTime()
{
    // std::sort is not stable, so effects with equal start times have no guaranteed order.
    std::sort(begin(), end(), sortByTime);
}

Effect EffectList::effectById(int id) const
{
    for (const Effect &effect : *this) {
        if (effect.id() == id)
            return effect;
    }
    return Effect();
}

bool EffectList::existTextFill() const
{
    return std::any_of(begin(), end(), [](const Effect &effect) {
        return effect.effectValue() == kiv::Effect::TextFill;
    });
}

} // namespace kivqplayer
