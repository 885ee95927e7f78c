/*
 * Loads pixmaps from files and renders sources into shaped, high-density pixmaps. File loading is
 * handed to SafeImage. The three shape-specific methods just choose a PixmapType and radii and
 * forward to createDpiPixmap, which works in device pixels, asks drawRect where the source goes,
 * and tags the result with the ratio at the end. No state is kept between calls.
 */
#include "pixmapfactory.h"

#include "safeimage.h"

#include <QPainter>
#include <QPainterPath>

PixmapFactory *PixmapFactory::instance()
{
    // Built on the first call and shared by later ones, so callers must not delete the returned
    // pointer.
    static PixmapFactory s_factory;
    return &s_factory;
}

QPixmap PixmapFactory::createFromFilePathSyn(const QString &path)
{
    return SafeImage::getSafePixmap(path, QSize(1024, 1024));
}

// With keepAspect the source covers the whole device area and its longer side hangs over equally
// at both ends. A 200 x 100 source on a 100 x 100 device gives width 100 * 200 / 100 = 200 and x =
// (100 - 200) / 2 = -50. Without keepAspect, or with an empty source, the result is the device
// rectangle itself.
QRect PixmapFactory::drawRect(const QSize &source, const QSize &deviceSize, bool keepAspect)
{
    const int dw = deviceSize.width();
    const int dh = deviceSize.height();
    if (!keepAspect || source.width() <= 0 || source.height() <= 0)
        return QRect(0, 0, dw, dh);
    if (double(source.width()) / source.height() >= double(dw) / dh) {
        // The product is taken in 64 bits because two large int dimensions multiplied could
        // overflow.
        const int width = static_cast<int>(qint64(dh) * source.width() / source.height());
        return QRect((dw - width) / 2, 0, width, dh);
    }
    const int height = static_cast<int>(qint64(dw) * source.height() / source.width());
    return QRect(0, (dh - height) / 2, dw, height);
}

// Size and radii are logical units: 50 x 50 at ratio 2 is painted on 100 x 100 device pixels. A
// null source, type None or an empty device size gives a null pixmap.
QPixmap PixmapFactory::createDpiPixmap(const QPixmap &source, PixmapType type, QSize size,
                                       double ratio, int xRadius, int yRadius, bool keepAspect)
{
    if (type == None || source.isNull())
        return QPixmap();
    const QSize device(static_cast<int>(size.width() * ratio),
                       static_cast<int>(size.height() * ratio));
    if (device.width() <= 0 || device.height() <= 0)
        return QPixmap();
    QPixmap result(device);
    if (result.isNull())
        return QPixmap();
    // A new pixmap has undefined contents, and the area outside the clip is never painted, so it
    // has to be cleared first.
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF whole(0, 0, device.width(), device.height());
        QPainterPath clip;
        if (type == Circle) {
            clip.addEllipse(whole);
            painter.setClipPath(clip);
        } else if (type == RoundedRectangle && (xRadius != 0 || yRadius != 0)) {
            clip.addRoundedRect(whole, xRadius * ratio, yRadius * ratio);
            painter.setClipPath(clip);
        }
        const QRect target = drawRect(source.size(), device, keepAspect);
        painter.drawPixmap(
            target.topLeft(),
            source.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Set after the painter's scope has closed. With the ratio set earlier, the painter would
    // scale its coordinates and the device-pixel geometry above would come out too large.
    result.setDevicePixelRatio(ratio);
    return result;
}

QPixmap PixmapFactory::createDpiRectPixmapSyn(const QPixmap &source, QSize size, bool keepAspect,
                                              double ratio)
{
    return createDpiPixmap(source, Rectangle, size, ratio, 0, 0, keepAspect);
}

QPixmap PixmapFactory::createDpiRoundPixmapSyn(const QPixmap &source, QSize size, bool keepAspect,
                                               double ratio)
{
    return createDpiPixmap(source, Circle, size, ratio, 0, 0, keepAspect);
}

QPixmap PixmapFactory::createDpiRoundRectPixmapSyn(const QPixmap &source, QSize size, int xRadius,
                                                   int yRadius, bool keepAspect, double ratio)
{
    return createDpiPixmap(source, RoundedRectangle, size, ratio, xRadius, yRadius, keepAspect);
}
