#pragma once

namespace kivqplayer {

class EffectComponent;
class Effect;
class ElementItem;

// Makes the component that plays an effect on an item.
class EffectComponentFactory
{
public:
    virtual ~EffectComponentFactory() = default;
    // A new component the caller owns; null for an effect no component plays.
    virtual EffectComponent *create(ElementItem *item, const Effect &effect) = 0;
};

} // namespace kivqplayer
