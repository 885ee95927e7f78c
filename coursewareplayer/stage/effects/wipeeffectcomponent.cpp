/*
 * Reveals an item by giving it a graphics effect at the start and taking it away at the stop. The
 * item owns that effect and may delete it, so it is held in a QPointer and tested before use.
 * Pausing and resuming leave the graphics effect alone; its picture moves on through
 * setCurrentTime.
 */
#include "wipeeffectcomponent.h"

#include "stage/elementitem.h"

#include <limits>

namespace kivqplayer {

WipeEffectComponent::~WipeEffectComponent()
{
    removeGraphicsEffect();
}

void WipeEffectComponent::removeGraphicsEffect()
{
    // Only the own effect: whatever the item took since is not this wipe's to remove.
    if (item() && m_graphicsEffect && item()->graphicsEffect() == m_graphicsEffect)
        item()->setGraphicsEffect(nullptr);
}

void WipeEffectComponent::start(bool withSound)
{
    EffectComponent::start(withSound);
    if (item()) {
        showItem();
        auto *wipe = new WipeGraphicsEffect;
        m_graphicsEffect = wipe;
        item()->setGraphicsEffect(wipe);
        // Must follow setGraphicsEffect: a sweep reads the bounding rectangle, which is empty
        // until the effect has an item.
        wipe->wipe(effect().direction(), effect().duration());
    }
    m_state = Running;
    m_restorable = true;
}

void WipeEffectComponent::pause()
{
    EffectComponent::pause();
    m_state = Paused;
}

void WipeEffectComponent::resume()
{
    EffectComponent::resume();
    m_state = Running;
}

void WipeEffectComponent::stop(bool hard)
{
    const int was = m_state;
    EffectComponent::stop(hard);
    if (was == Stopped)
        return;
    removeGraphicsEffect();
    showItem();
    m_state = Stopped;
}

void WipeEffectComponent::restore()
{
    if (!m_restorable)
        return;
    stop(true);
    hideItem();
}

void WipeEffectComponent::setCurrentTime(qint64 ms)
{
    // Bounded before the cast, as a larger time would not fit an int. Negative times become -1,
    // which the graphics effect ignores.
    if (m_graphicsEffect)
        m_graphicsEffect->setCurrentTime(
            int(qBound<qint64>(-1, ms, std::numeric_limits<int>::max())));
}

} // namespace kivqplayer
