#pragma once

#include <QList>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>

// The X server's window manager while it lives: it maps and configures each window as asked,
// and keeps which windows it was asked to map and which came on top as they mapped.
class RecordingWindowManager
{
public:
    RecordingWindowManager();
    ~RecordingWindowManager();
    // Whether it took the screen: only one window manager can.
    bool taken() const { return m_taken; }
    bool askedToMap(WId window) const { return m_mapped.contains(window); }
    // Whether the window came above every other window on the screen as it mapped.
    bool mappedOnTop(WId window) const { return m_mappedOnTop.contains(window); }

private:
    bool onTop(xcb_window_t window) const;
    void serve();
    void configureAsAsked(const xcb_configure_request_event_t &request);

    xcb_connection_t *m_connection;
    bool m_taken = false;
    std::unique_ptr<QSocketNotifier> m_events;
    QList<WId> m_mapped;
    QList<WId> m_mappedOnTop;
};
