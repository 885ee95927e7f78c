#pragma once

#include "triggeraction.h"

namespace kiv {

// Shows a slide layer.
class ShowLayerAction : public TriggerAction
{
public:
    ShowLayerAction()
        : TriggerAction(ActionType::ShowLayer)
    {
    }
    TriggerAction *Clone() const override { return new ShowLayerAction(*this); }

    int targetId = 0;
    // Every other layer of the page that is not a base layer is hidden.
    bool hideOther = false;
};

} // namespace kiv
