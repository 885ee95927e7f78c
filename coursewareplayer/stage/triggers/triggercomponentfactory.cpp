/*
 * Turns an action type into a new component of the class that can carry it out. Types that differ
 * only in direction or target share a class.
 */
#include "triggercomponentfactory.h"
#include "triggercomponents_p.h"

#include "model/triggeraction.h"

namespace kivqplayer {

using kiv::ActionType;

// The type should be that of the action itself: a component checks its action's own type again
// when it runs, and does nothing if the two disagree.
TriggerComponent *TriggerComponentFactory::create(kiv::ActionType type, PageView *view, Page *page,
                                                  kiv::TriggerAction *action) const
{
    switch (type) {
    case ActionType::OpenUrl:
        return new OpenUrlTriggerComponent(view, page, action);
    case ActionType::GotoStory:
    case ActionType::GotoPage:
        // One class serves both because its execute() accepts the range of types from GotoStory to
        // GotoPage.
        return new GotoStoryTriggerComponent(view, page, action);
    case ActionType::PlayMedia:
    case ActionType::PauseMedia:
        // The type is not passed on, so a component shared by a play and a pause type can learn
        // which it is only from the action.
        return new PlayTriggerComponent(view, page, action);
    case ActionType::PlayMainMedia:
    case ActionType::PauseMainMedia:
        return new MainMediaTriggerComponent(view, page, action);
    case ActionType::SoundEffect:
        return new PlayAudioTriggerComponent(view, page, action);
    case ActionType::DynamicPanel:
        return new ChangeDynamicPanelTriggerComponent(view, page, action);
    case ActionType::Effect:
        return new ShowTriggerComponent(view, page, action);
    case ActionType::Assignment:
        return new AssignmentTriggerComponent(view, page, action);
    case ActionType::RescissionRestrictions:
        return new RescissionRestrictionsTriggerComponent(view, page, action);
    case ActionType::ShowLayer:
        return new ShowLayerTriggerComponent(view, page, action);
    case ActionType::HideLayer:
        return new HideLayerTriggerComponent(view, page, action);
    case ActionType::ShowAllLayers:
        return new ShowAllLayersTriggerComponent(view, page, action);
    case ActionType::HideAllLayers:
        return new HideAllLayersTriggerComponent(view, page, action);
    case ActionType::ChangeElementState:
        return new ChangeElementStateTriggerComponent(view, page, action);
    case ActionType::Restudy:
        return new RestudyTriggerComponent(view, page, action);
    case ActionType::RestudyPages:
        return new RestudyPagesTriggerComponent(view, page, action);
    default:
        // Callers have to test for null before they use the result.
        return nullptr;
    }
}

} // namespace kivqplayer
