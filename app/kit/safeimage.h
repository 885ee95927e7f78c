#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Keeps huge image files from being decoded at full size: the pixel size is read from the
// file header first, and a large image is decoded by the reader directly at a reduced size
// where its format can (JPEG). Formats that decode whole before scaling (PNG, GIF, BMP) are
// refused above the whole-decode limit. A file is recognised by its content, never by its
// name. All static; an unreadable file gives a null image, the size (-1, -1) or an empty
// path.
class SafeImage
{
public:
    static constexpr qint64 kLargeImagePixels = 8294400; // 3840 x 2160
    static constexpr qint64 kLargeInChatPixels = 1048576; // 1024 x 1024
    static constexpr qint64 kLargeForClipboardPixels = 4194304; // 2048 x 2048
    static constexpr qint64 kDefaultWholeDecodeLimit = 4 * kLargeImagePixels;

    // Above this many pixels, an image whose reader cannot decode at a reduced size is
    // refused; 0 or less restores the default.
    static void setWholeDecodeLimit(qint64 pixels);
    static qint64 wholeDecodeLimit();

    static qint64 pixelCount(const QSize &size);
    static bool isAnimateImage(const QString &path);
    static bool isSupportedType(const QString &path);
    static QString getImageFormat(const QString &path);
    static QSize getImageSize(const QString &path);
    static bool isLargeSize(const QSize &size);
    static bool isLargeSizeInChatMsg(const QSize &size);
    static bool isLargeSizeForClipboard(const QSize &size);
    // size fitted into maxSize (3840 x 2160 unless both are positive), enlarged or reduced;
    // unchanged when its width or height is not positive.
    static QSize toSafeSize(const QSize &size, const QSize &maxSize);

    static QPixmap getSafePixmap(const QString &path, const QSize &maxSize);
    // The caller owns the result.
    static QPixmap *getSafePixmapPtr(const QString &path, const QSize &maxSize);
    static QPixmap getSafeSizePixmap(const QString &path, const QSize &imageSize,
                                     const QSize &maxSize);
    static QPixmap *getSafeSizePixmapPtr(const QString &path, const QSize &imageSize,
                                         const QSize &maxSize);
    static QImage getSafeImage(const QString &path, const QSize &maxSize);
    static QImage getSafeSizeImage(const QString &path, const QSize &imageSize,
                                   const QSize &maxSize);
    // path when the image is not large, else a reduced copy at scaledPath (reused when a file
    // is already there).
    static QString getImagePath(const QString &path, const QString &scaledPath);
    static QString scaleDown(const QString &path, const QSize &imageSize,
                             const QString &scaledPath);

private:
    static QSize fitted(const QSize &size, const QSize &box);
};
