#pragma once

#include <QString>

// Top-level windows on the benchmark's X server, found by their title.
namespace appwaits {

// Whether a mapped top-level window has the title.
bool windowShown(const QString &display, const QString &title);
// Asks the topmost window of the title to close, as a window manager's close button does; false
// when there is none.
bool closeTopWindow(const QString &display, const QString &title);

} // namespace appwaits
