#pragma once

#include "triggeraction.h"

namespace kiv {

// Shows every slide layer of the page.
class ShowAllLayersAction : public TriggerAction
{
public:
    ShowAllLayersAction()
        : TriggerAction(ActionType::ShowAllLayers)
    {
    }
    TriggerAction *Clone() const override { return new ShowAllLayersAction(*this); }
};

} // namespace kiv
