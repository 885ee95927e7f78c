#pragma once

namespace kivqplayer {

class ElementItem;

// Raises an event of the item's element on its page scene only, past its state machine: the
// media and form-control events name no state. Nothing outside a page scene.
void sendSceneEvent(const ElementItem &item, int type);

} // namespace kivqplayer
