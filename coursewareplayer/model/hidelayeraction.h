/*
 * Fixes the action type at construction and leaves targetId, 0 until set, to name the layer.
 */
#pragma once

#include "triggeraction.h"

namespace kiv {

// Hides a slide layer.
class HideLayerAction : public TriggerAction
{
public:
    HideLayerAction()
        : TriggerAction(ActionType::HideLayer)
    {
    }
    TriggerAction *Clone() const override { return new HideLayerAction(*this); }

    int targetId = 0;
};

} // namespace kiv
