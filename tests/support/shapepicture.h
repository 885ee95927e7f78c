#pragma once

#include "sampleschool.h"

#include <QImage>
#include <QString>

namespace localschool {

// The rendered picture a shape or line element is shown by, as a courseware editor would
// save it: the medium's kind drawn to its size on a clear ground, filled with its colour and
// outlined in its frame colour and thickness; lines and arcs take the colour as their line.
// Kinds: rect, roundRect, ellipse, star, triangle, line, arrow, twoArrows, arc, bracket. A
// null picture with *error for another kind or an empty size.
QImage shapePicture(const SampleSchool::Medium &medium, QString *error);

} // namespace localschool
