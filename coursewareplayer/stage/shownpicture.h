#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace kivqplayer {

// Pictures of a courseware come from outside: their headers are read before their pixels, a
// picture above the pixel budget is refused, and one shown smaller than it is stored is decoded
// at the shown size, so a small file that declares a huge picture cannot take the memory.
namespace shownpicture {

// The size to decode a picture of `source` pixels at when it is stretched over `shown` device
// pixels: in each direction the smaller of the two. An empty shown size keeps the source size.
QSize decodeSize(const QSize &source, const QSize &shown);

// The size the picture file declares in its header; invalid when it is no picture or declares
// none.
QSize declaredSize(const QString &path);

// Whether a picture of that size may be decoded: a valid size within the pixel budget. Logs a
// refusal for the budget with the file's name.
bool withinBudget(const QSize &size, const QString &path);

// The picture at the path, decoded no larger than `shown` device pixels (an empty size for its
// own size); null when the file is no picture or withinBudget refuses its size. Decoded pictures
// stay in the application's pixmap cache by file, change time and decoded size, so a picture
// many elements show is decoded once.
QPixmap load(const QString &path, const QSize &shown = QSize());

// The picture as load gives it for `shown` device pixels, smoothly scaled to them and marked
// for that device pixel ratio; null when load gives none or nothing is shown.
QPixmap scaled(const QString &path, const QSize &shown, qreal ratio);

} // namespace shownpicture

} // namespace kivqplayer
