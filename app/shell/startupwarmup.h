#pragma once

#include <thread>

// Readies, on a thread of its own while the start goes on, what the GUI thread would otherwise
// wait for on its way to the login window: Qt's default system and session D-Bus connections
// (the network stack's bearer plugins ask for the first, the accessibility bridge for the second
// at the first widget text; where no session bus runs, the launch of one is tried and fails)
// and the font database (fontconfig reads its whole configuration at the first font). Made
// after the application object; the destructor waits for the thread, before that object goes.
class StartupWarmup
{
public:
    StartupWarmup();
    ~StartupWarmup();

    StartupWarmup(const StartupWarmup &) = delete;
    StartupWarmup &operator=(const StartupWarmup &) = delete;

private:
    std::thread m_thread;
};
