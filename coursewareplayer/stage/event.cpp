/*
 * Registers Event under two names, returning the qualified name's id.
 */
#include "event.h"

namespace kivqplayer {

int Event::registerMetaType()
{
    qRegisterMetaType<Event>("Event");
    return qRegisterMetaType<Event>("kivqplayer::Event");
}

} // namespace kivqplayer
