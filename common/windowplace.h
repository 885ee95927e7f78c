#pragma once

#include <QRect>
#include <QSize>

namespace kivcommon {

// Where a window opens on a screen whose free area (without panels and docks) is given: at
// the wanted size where the area has room for it and a window frame around it, else at 94 %
// of the area's width and 90 % of its height, centred on the area.
QRect windowPlace(const QSize &wanted, const QRect &free);

} // namespace kivcommon
