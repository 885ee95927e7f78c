#pragma once

#include "triggeraction.h"

#include <string>

namespace kiv {

// Shows another panel state of a dynamic panel.
class DynamicPanelAction : public TriggerAction
{
public:
    DynamicPanelAction()
        : TriggerAction(ActionType::DynamicPanel)
    {
    }
    TriggerAction *Clone() const override { return new DynamicPanelAction(*this); }

    int targetId = 0;
    // Name of the panel state to show.
    std::string state;
};

} // namespace kiv
