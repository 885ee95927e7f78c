#include "triggercomponentfactory.h"
#include "triggercomponents_p.h"

namespace kivqplayer {

TriggerComponent *TriggerComponentFactory::create(int type, PageView *view, Page *page,
                                                  kiv::TriggerAction *action) const
{
    switch (type) {
    case 1:
        return new OpenUrlTriggerComponent(view, page, action);
    case 2:
    case 3:
        return new GotoStoryTriggerComponent(view, page, action);
    case 4:
    case 5:
        return new PlayTriggerComponent(view, page, action);
    case 6:
    case 7:
        return new MainMediaTriggerComponent(view, page, action);
    case 8:
        return new PlayAudioTriggerComponent(view, page, action);
    case 9:
        return new ChangeDynamicPanelTriggerComponent(view, page, action);
    case 10:
        return new ShowTriggerComponent(view, page, action);
    case 11:
        return new AssignmentTriggerComponent(view, page, action);
    case 12:
        return new RescissionRestrictionsTriggerComponent(view, page, action);
    case 13:
        return new ShowLayerTriggerComponent(view, page, action);
    case 14:
        return new HideLayerTriggerComponent(view, page, action);
    case 15:
        return new ShowAllLayersTriggerComponent(view, page, action);
    case 16:
        return new HideAllLayersTriggerComponent(view, page, action);
    case 17:
        return new ChangeElementStateTriggerComponent(view, page, action);
    case 18:
        return new RestudyTriggerComponent(view, page, action);
    case 19:
        return new RestudyPagesTriggerComponent(view, page, action);
    default:
        return nullptr;
    }
}

} // namespace kivqplayer
