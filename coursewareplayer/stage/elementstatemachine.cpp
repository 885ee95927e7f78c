/*
 * Translates stage events into state names and passes them to the runtime element in two steps.
 * triggerEvent() emits changeRequested() for a non-empty name, and the queued connection runs
 * changeState() later from the event loop, in the order the requests were made.
 */
#include "elementstatemachine.h"
#include "elementitem.h"
#include "event.h"

#include "runtime/element.h"

namespace kivqplayer {

QString EventTypeToStateName(const Event &event)
{
    switch (event.type) {
    case Event::Press:
        return QStringLiteral("pressed");
    // A release asks for "normal" even while the pointer is still over the item.
    case Event::Release:
    case Event::HoverLeave:
        return QStringLiteral("normal");
    case Event::HoverEnter:
        return QStringLiteral("hover");
    case Event::DragOver:
        return QStringLiteral("dragOver");
    case Event::AcceptDrop:
        return QStringLiteral("acceptDrop");
    case Event::Drop:
        return QStringLiteral("drop");
    case Event::SetState:
        return event.value.toString();
    default:
        return QString();
    }
}

bool isSwitchAllowed(const QString &from, const QString &)
{
    return !from.isEmpty();
}

ElementStateMachine::ElementStateMachine(ElementItem &item)
    : m_item(item)
{
    connect(this, &ElementStateMachine::changeRequested, this, &ElementStateMachine::changeState,
            Qt::QueuedConnection);
}

void ElementStateMachine::triggerEvent(const Event &event)
{
    const QString name = EventTypeToStateName(event);
    if (!name.isEmpty())
        emit changeRequested(name);
}

void ElementStateMachine::changeState(const QString &name)
{
    m_item.element()->setCurrentState(name, nullptr);
}

} // namespace kivqplayer
