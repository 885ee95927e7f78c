#pragma once

#include <cstdint>

namespace kiv {
enum class ActionType : std::int32_t;
class TriggerAction;
} // namespace kiv

namespace kivqplayer {

class Page;
class PageView;
class TriggerComponent;

// Makes the component kind of an action type.
class TriggerComponentFactory
{
public:
    virtual ~TriggerComponentFactory() = default;

    // A new component without a parent, the caller owns it; null for a type without a kind.
    virtual TriggerComponent *create(kiv::ActionType type, PageView *view, Page *page,
                                     kiv::TriggerAction *action) const;
};

} // namespace kivqplayer
