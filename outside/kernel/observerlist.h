#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

// The observers of one kernel service. Deliveries are queued on the context's (GUI) thread,
// never run inside the causing call, and an observer removed (or deleted, which removes it)
// before its turn gets nothing.
template<typename Observer> class ObserverList
{
public:
    void add(Observer *observer)
    {
        if (observer && !m_observers.contains(observer))
            m_observers << observer;
    }
    void remove(Observer *observer) { m_observers.removeAll(observer); }
    bool contains(Observer *observer) const { return m_observers.contains(observer); }

    // The context owns this list, so a delivery queued after its end is dropped with it.
    template<typename Call> void notify(QObject *context, Call call)
    {
        QMetaObject::invokeMethod(
            context, [this, call] { deliverNow(call); }, Qt::QueuedConnection);
    }

    template<typename Call> void deliverNow(const Call &call)
    {
        const QList<Observer *> snapshot = m_observers;
        for (Observer *observer : snapshot) {
            if (m_observers.contains(observer))
                call(observer);
        }
    }

private:
    QList<Observer *> m_observers;
};
