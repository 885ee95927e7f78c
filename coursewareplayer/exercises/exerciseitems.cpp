/*
 * At run time this plugs three kinds of exercise element items and the drag-and-drop controller
 * into the stage, through maker functions that create each object on demand, so the stage can
 * build them without naming their classes.
 */
#include "exerciseitems.h"
#include "choiceexerciseelementitem.h"
#include "dragdropexercisecomponent.h"
#include "oralelementitem.h"
#include "widgetelementitem.h"

#include "stage/dragdropcontroller.h"
#include "stage/elementitemfactory.h"
#include "stage/elementitemfactorymanager.h"

#include <memory>

namespace kivqplayer {

void registerExerciseItems()
{
    // The flag has no lock because registration runs on the GUI thread only.
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ElementItemFactoryManager::registerFactory(
        [] { return std::make_unique<ElementItemFactoryTmpl<WidgetElementItem>>(); });
    ElementItemFactoryManager::registerFactory(
        [] { return std::make_unique<ElementItemFactoryTmpl<OralElementItem>>(); });
    ElementItemFactoryManager::registerFactory(
        [] { return std::make_unique<ElementItemFactoryTmpl<ChoiceExerciseElementItem>>(); });
    DragDropController::registerMaker(
        [](PageView *view) { return new DragDropExerciseComponent(view); });
}

} // namespace kivqplayer
