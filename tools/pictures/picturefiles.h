#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// Writing the resource trees' drawn pictures: PNG with QPainter on an image, SVG on an SVG
// generator, animated GIF from PNG frames through the ffmpeg command. Each draw fills the box
// it gets.
namespace picturefiles {

using Draw = std::function<void(QPainter &, const QRectF &)>;
using DrawFrame = std::function<void(QPainter &, const QRectF &, int frame)>;

// Smooth edges, text and scaled pixmaps.
void begin(QPainter &painter);
bool writePng(const QString &file, const QSize &size, const Draw &draw);
bool writeSvg(const QString &file, const QSize &size, const Draw &draw);
// Frames through ffmpeg's palette filters, with one palette entry kept for transparency.
bool writeGif(const QString &file, const QSize &size, int frames, double framesPerSecond,
              const DrawFrame &draw, QString *error);

} // namespace picturefiles
