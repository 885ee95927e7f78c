#pragma once

#include "streamevent.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Carries stream events from the engine's threads to the GUI thread. Posting never waits
// for the GUI; one Qt event wakes the GUI thread for everything queued meanwhile.
class EventRelay : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(EventRelay)

public:
    using Deliver = std::function<void(const StreamEvent &)>;

    // Lives on the thread of the application object; deliver runs there.
    explicit EventRelay(Deliver deliver);

    void post(StreamEvent event); // any thread

protected:
    void customEvent(QEvent *event) override;

private:
    Deliver m_deliver;
    std::mutex m_mutex;
    std::deque<StreamEvent> m_events;
    bool m_wakePending = false;
};
