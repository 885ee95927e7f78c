#pragma once

#include "triggeraction.h"

#include <string>

namespace kiv {

// Lifts a restriction of a page.
class RescissionRestrictionsAction : public TriggerAction
{
public:
    RescissionRestrictionsAction()
        : TriggerAction(ActionType::RescissionRestrictions)
    {
    }
    TriggerAction *Clone() const override { return new RescissionRestrictionsAction(*this); }

    // The story id; the action's own position id is GetId.
    int id = 0;
    int pageId = 0;
    // The restriction lifted; the action's kind is GetType.
    std::string type = "skipPage";
};

} // namespace kiv
