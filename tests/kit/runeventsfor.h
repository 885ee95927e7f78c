#pragma once

#include <QSignalSpy>
#include <QTimer>

// Runs the event loop until a timer of its own fires after ms: whatever a timer of a deleted
// widget would still do, it would do by then.
inline bool runEventsFor(int ms)
{
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy passed(&later, &QTimer::timeout);
    later.start(ms);
    return passed.wait(ms + 2000);
}
