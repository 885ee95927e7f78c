/*
 * Stores the element pointers it is given and deletes them with the state.
 */
#include "elementstate.h"

#include "element.h"

namespace kivqplayer {

ElementState::ElementState(const QString &name, const QList<Element *> &elements)
    : name(name)
    , elements(elements)
{
}

ElementState::~ElementState()
{
    qDeleteAll(elements);
}

} // namespace kivqplayer
