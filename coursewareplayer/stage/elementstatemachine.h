#pragma once

#include <QObject>
#include <QString>

namespace kivqplayer {

class ElementItem;
struct Event;

// The state an event asks for: "pressed", "normal", "hover", "dragOver", "acceptDrop", "drop",
// the value of event 29; empty for every other event.
QString EventTypeToStateName(const Event &event);
// True exactly when the first name is not empty; the second is not consulted.
bool isSwitchAllowed(const QString &from, const QString &to);

// Turns the events of one element item into requests for the element's named states. The
// switch is posted, so it happens after the handler that raised the event has returned; the
// runtime element keeps its content when it has no state of that name.
class ElementStateMachine : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ElementStateMachine)

public:
    explicit ElementStateMachine(ElementItem &item);

    void triggerEvent(const Event &event);
    void changeState(const QString &name);

signals:
    void changeRequested(QString new_state);

private:
    ElementItem &m_item;
};

} // namespace kivqplayer
