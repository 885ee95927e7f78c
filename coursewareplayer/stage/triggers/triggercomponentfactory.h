#pragma once

namespace kiv {
class TriggerAction;
}

namespace kivqplayer {

class Page;
class PageView;
class TriggerComponent;

// Makes the component kind of an action type (1 to 19).
class TriggerComponentFactory
{
public:
    virtual ~TriggerComponentFactory() = default;

    // A new component without a parent, the caller owns it; null for a type without a kind.
    virtual TriggerComponent *create(int type, PageView *view, Page *page,
                                     kiv::TriggerAction *action) const;
};

} // namespace kivqplayer
