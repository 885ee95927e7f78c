#pragma once

#include "triggeraction.h"

#include <string>

namespace kiv {

// Switches an element to one of its states.
class ChangeElementStateAction : public TriggerAction
{
public:
    ChangeElementStateAction()
        : TriggerAction(ActionType::ChangeElementState)
    {
    }
    TriggerAction *Clone() const override { return new ChangeElementStateAction(*this); }

    int targetId = 0;
    int stateId = 0;
    std::string stateName;
};

} // namespace kiv
