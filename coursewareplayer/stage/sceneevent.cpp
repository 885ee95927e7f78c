/*
 * Builds the item's event and emits it through the page scene's eventTriggered signal.
 */
#include "sceneevent.h"
#include "elementitem.h"
#include "event.h"
#include "pagegraphicsscene.h"

namespace kivqplayer {

void sendSceneEvent(const ElementItem &item, int type)
{
    if (PageGraphicsScene *scene = item.pageScene())
        emit scene->eventTriggered(item.makeEvent(type));
}

} // namespace kivqplayer
