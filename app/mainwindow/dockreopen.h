#pragma once

#include <functional>

// Hands the dock's reopen request (a click on the dock icon with no window shown) to the
// handler. Desktops without a dock have no such request: there the call installs nothing.
void installDockReopenHandler(const std::function<void()> &handler);
