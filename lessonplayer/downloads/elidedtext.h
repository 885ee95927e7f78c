#pragma once

#include <QFont>
#include <QString>

namespace qcorvane {

// Text cut at the right to width pixels as the download views' font of that pixel size and
// weight measures it.
QString elidedText(const QString &text, int pixelSize, int width, int flags = 0,
                   int weight = QFont::Normal);

} // namespace qcorvane
