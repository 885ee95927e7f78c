#pragma once

#include "triggeraction.h"

namespace kiv {

// Hides every slide layer of the page.
class HideAllLayersAction : public TriggerAction
{
public:
    HideAllLayersAction()
        : TriggerAction(ActionType::HideAllLayers)
    {
    }
    TriggerAction *Clone() const override { return new HideAllLayersAction(*this); }
};

} // namespace kiv
