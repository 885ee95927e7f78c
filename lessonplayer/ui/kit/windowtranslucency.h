#pragma once

class QWidget;

namespace qcorvane {

// Whether the screen shows a translucent window over what lies below it: only a compositor
// blends one, and without it the window's transparent pixels come out black. GUI thread.
bool translucentWindowsShown();

// Gives a window about to be shown a translucent background where the screen shows one, and
// the property "translucent" that tells the style sheet which it got: a window without one is
// opaque, its frame drawn where a shadow would be.
void setTranslucentWhereShown(QWidget *window);

} // namespace qcorvane
