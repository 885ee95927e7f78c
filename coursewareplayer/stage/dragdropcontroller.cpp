/*
 * Keeps one maker function for the whole process and calls it to give a page view its controller,
 * or null while none is set.
 */
#include "dragdropcontroller.h"
#include "pageview.h"

namespace kivqplayer {

namespace {

DragDropController::Maker &registeredMaker()
{
    static DragDropController::Maker s_maker;
    return s_maker;
}

} // namespace

void DragDropController::registerMaker(Maker maker)
{
    registeredMaker() = std::move(maker);
}

DragDropController *DragDropController::create(PageView *view)
{
    const Maker &maker = registeredMaker();
    return maker ? maker(view) : nullptr;
}

} // namespace kivqplayer
