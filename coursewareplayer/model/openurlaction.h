/*
 * Pairs the OpenUrl action type with its link, so a clone made through the base keeps the url.
 */
#pragma once

#include "triggeraction.h"

#include <string>

namespace kiv {

// Opens a link.
class OpenUrlAction : public TriggerAction
{
public:
    OpenUrlAction()
        : TriggerAction(ActionType::OpenUrl)
    {
    }
    TriggerAction *Clone() const override { return new OpenUrlAction(*this); }

    std::string url;
};

} // namespace kiv
