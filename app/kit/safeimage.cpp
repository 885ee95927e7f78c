/*
 * Measures an image before decoding it, then loads it whole or has it read at a reduced size.
 * getSafePixmap and getSafeImage measure and choose, with getSafeSizeImage doing the reduced read;
 * getImagePath does the same towards a file, through scaleDown. Both reduced reads recognise the
 * format from content, check the whole-decode limit and set the scaled size before reading. The
 * limit is the one piece of shared mutable state.
 */
#include "safeimage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

#include <atomic>

namespace {

const QSize kDefaultBox(3840, 2160);

// Atomic, so the limit can be changed while another thread is loading; being a function-local
// static, it is initialised on first use.
std::atomic<qint64> &wholeDecodeLimitValue()
{
    static std::atomic<qint64> s_limit { SafeImage::kDefaultWholeDecodeLimit };
    return s_limit;
}

QSize boxOf(const QSize &maxSize)
{
    // One side that is zero or negative discards the whole box, not just that side.
    return maxSize.width() > 0 && maxSize.height() > 0 ? maxSize : kDefaultBox;
}

// The reader that decodes at a reduced size itself (libjpeg's scaled decode), so a scaled
// read holds no full buffer; the others (PNG among them, though it takes a scaled size)
// decode whole and scale afterwards.
bool decodesReduced(QImageReader &reader)
{
    const QByteArray format = reader.format();
    return format == "jpeg" || format == "jpg";
}

// An image the reader would have to decode whole, too large for that.
bool refusedWhole(QImageReader &reader, const QSize &imageSize)
{
    // At the default limit of 33177600 pixels, a 10000 x 5000 PNG (50000000) is refused, while a
    // JPEG of that size goes on to a reduced read.
    return !decodesReduced(reader)
        && SafeImage::pixelCount(imageSize) > SafeImage::wholeDecodeLimit();
}

} // namespace

void SafeImage::setWholeDecodeLimit(qint64 pixels)
{
    wholeDecodeLimitValue() = pixels > 0 ? pixels : kDefaultWholeDecodeLimit;
}

qint64 SafeImage::wholeDecodeLimit()
{
    return wholeDecodeLimitValue();
}

qint64 SafeImage::pixelCount(const QSize &size)
{
    // Both factors are widened before multiplying: 50000 x 50000 is 2500000000, more than an int
    // holds.
    return qint64(size.width()) * qint64(size.height());
}

bool SafeImage::isAnimateImage(const QString &path)
{
    QImageReader reader(path);
    return reader.supportsAnimation();
}

bool SafeImage::isSupportedType(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead();
}

// The result is the first suffix of the detected type, which the readers here take as their format
// name. It is empty when the type has no suffix, and callers treat that as unreadable.
QString SafeImage::getImageFormat(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    const QStringList suffixes = type.suffixes();
    return suffixes.isEmpty() ? QString() : suffixes.first();
}

QSize SafeImage::getImageSize(const QString &path)
{
    const QString format = getImageFormat(path);
    if (format.isEmpty())
        return QSize(-1, -1);
    QImageReader reader(path, format.toLatin1());
    return reader.size();
}

bool SafeImage::isLargeSize(const QSize &size)
{
    return pixelCount(size) > kLargeImagePixels;
}

bool SafeImage::isLargeSizeInChatMsg(const QSize &size)
{
    return pixelCount(size) > kLargeInChatPixels;
}

bool SafeImage::isLargeSizeForClipboard(const QSize &size)
{
    return pixelCount(size) > kLargeForClipboardPixels;
}

// The side that exceeds the box by the larger factor sets the scale. For 7680 x 2160 in 3840 x
// 2160 the factors are 2 and 1, so the scale is 0.5 and the result 3840 x 1080. A smaller image is
// enlarged by the same rule, and fractions are cut off. The box must have positive sides.
QSize SafeImage::fitted(const QSize &size, const QSize &box)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return size;
    const double factor = double(w) / box.width() > double(h) / box.height()
        ? double(box.width()) / w
        : double(box.height()) / h;
    return QSize(static_cast<int>(w * factor), static_cast<int>(h * factor));
}

QSize SafeImage::toSafeSize(const QSize &size, const QSize &maxSize)
{
    return fitted(size, boxOf(maxSize));
}

QPixmap SafeImage::getSafePixmap(const QString &path, const QSize &maxSize)
{
    const QSize imageSize = getImageSize(path);
    // An unknown size counts as one pixel, which sends the file to the plain load, where a failure
    // leaves the pixmap null.
    const qint64 pixels = imageSize.isValid() ? pixelCount(imageSize) : 1;
    // Areas are compared, not sides: a 2048 x 512 image has exactly the 1048576 pixels of a 1024 x
    // 1024 box and is loaded whole, though it is wider.
    if (pixels <= kLargeImagePixels && pixelCount(maxSize) >= pixels) {
        QPixmap pixmap;
        pixmap.load(path, "|");
        return pixmap;
    }
    return getSafeSizePixmap(path, imageSize, maxSize);
}

// The pointer itself is never null; a failed load gives a null pixmap that the caller still has to
// delete.
QPixmap *SafeImage::getSafePixmapPtr(const QString &path, const QSize &maxSize)
{
    return new QPixmap(getSafePixmap(path, maxSize));
}

QPixmap SafeImage::getSafeSizePixmap(const QString &path, const QSize &imageSize,
                                     const QSize &maxSize)
{
    const QImage image = getSafeSizeImage(path, imageSize, maxSize);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap *SafeImage::getSafeSizePixmapPtr(const QString &path, const QSize &imageSize,
                                         const QSize &maxSize)
{
    return new QPixmap(getSafeSizePixmap(path, imageSize, maxSize));
}

QImage SafeImage::getSafeImage(const QString &path, const QSize &maxSize)
{
    const QSize imageSize = getImageSize(path);
    const qint64 pixels = imageSize.isValid() ? pixelCount(imageSize) : 1;
    // Unlike in getSafePixmap, maxSize plays no part here: a 3000 x 2000 image comes back whole
    // even for a 100 x 100 maximum.
    if (pixels <= kLargeImagePixels) {
        QImage image;
        image.load(path, "|");
        return image;
    }
    return getSafeSizeImage(path, imageSize, maxSize);
}

// Both the refusal and the scaled size are worked out from imageSize, so it has to be the file's
// real size, as getImageSize reports it.
QImage SafeImage::getSafeSizeImage(const QString &path, const QSize &imageSize,
                                   const QSize &maxSize)
{
    const QString format = getImageFormat(path);
    if (format.isEmpty())
        return QImage();
    QImageReader reader(path, format.toLatin1());
    if (!reader.canRead() || refusedWhole(reader, imageSize))
        return QImage();
    // Has to precede read(), since a JPEG reader uses it to decode at a reduced size from the
    // start.
    reader.setScaledSize(fitted(imageSize, boxOf(maxSize)));
    return reader.read();
}

QString SafeImage::getImagePath(const QString &path, const QString &scaledPath)
{
    const QSize imageSize = getImageSize(path);
    if (!isLargeSize(imageSize))
        return path;
    return scaleDown(path, imageSize, scaledPath);
}

QString SafeImage::scaleDown(const QString &path, const QSize &imageSize, const QString &scaledPath)
{
    // An existing file is returned without checking which image it came from, so each source needs
    // a scaledPath of its own.
    if (QFileInfo::exists(scaledPath))
        return scaledPath;
    const QString format = getImageFormat(path);
    if (format.isEmpty())
        return QString();
    QImageReader reader(path, format.toLatin1());
    if (!reader.canRead() || refusedWhole(reader, imageSize))
        return QString();
    reader.setScaledSize(fitted(imageSize, kDefaultBox));
    const QImage image = reader.read();
    if (image.isNull())
        return QString();
    // The copy is written in the source's format whatever suffix scaledPath has, and -1 selects
    // the default quality. A failed save gives an empty path.
    return image.save(scaledPath, reader.format().constData(), -1) ? scaledPath : QString();
}
