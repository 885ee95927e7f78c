/*
 * Turns a drawing callback into a file in one of three formats. The PNG and SVG writers open
 * different devices, but both set the same render hints and pass a box from (0, 0) to the
 * picture's full size. The GIF writer reuses the PNG writer, binding a frame number for each call,
 * and hands the numbered frames to ffmpeg.
 */
#include "picturefiles.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>

namespace picturefiles {

void begin(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

bool writePng(const QString &file, const QSize &size, const Draw &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the undrawn pixels would be
    // noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    begin(painter);
    draw(painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image.save(file, "PNG");
}

bool writeSvg(const QString &file, const QSize &size, const Draw &draw)
{
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QFileInfo(file).baseName());
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    begin(painter);
    draw(painter, QRectF(QPointF(0, 0), size));
    // The generator writes out its document as the painter ends.
    return painter.end();
}

bool writeGif(const QString &file, const QSize &size, int frames, double framesPerSecond,
              const DrawFrame &draw, QString *error)
{
    QTemporaryDir folder;
    // Frames count from 0 without gaps to suit ffmpeg's frame%d.png pattern: 4 frames give
    // frame0.png to frame3.png.
    for (int i = 0; i < frames; ++i) {
        if (!writePng(folder.filePath(QStringLiteral("frame%1.png").arg(i)), size,
                      [&](QPainter &painter, const QRectF &box) { draw(painter, box, i); })) {
            *error = QStringLiteral("cannot write a frame of %1").arg(file);
            return false;
        }
    }
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 { "-hide_banner", "-loglevel", "error", "-y", "-nostdin", "-framerate",
                   QString::number(framesPerSecond), "-i", folder.filePath("frame%d.png"),
                   "-filter_complex",
                   "split[a][b];[a]palettegen=reserve_transparent=1[p];"
                   "[b][p]paletteuse=alpha_threshold=128",
                   "-loop", "0", file });
    // An ffmpeg that cannot start, runs over a minute, crashes or exits nonzero ends here; merged
    // channels put its error text into readAll.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed on %1: %2")
                     .arg(file, QString::fromUtf8(ffmpeg.readAll()));
        return false;
    }
    return true;
}

} // namespace picturefiles
