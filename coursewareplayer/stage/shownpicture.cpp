#include "shownpicture.h"
#include "stagelimits.h"

#include "logstream.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

namespace kivqplayer::shownpicture {

QSize decodeSize(const QSize &source, const QSize &shown)
{
    if (shown.isEmpty())
        return source;
    return source.boundedTo(shown);
}

namespace {

// A reader of the file's picture, by its suffix or else by its content.
void openReader(QImageReader &reader)
{
    if (!reader.canRead())
        reader.setFormat(QImageReader::imageFormat(reader.fileName()));
}

// The file as it is now: a changed file is another picture.
QString fileKey(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("%1:%2:%3")
        .arg(file.absoluteFilePath())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.size());
}

} // namespace

QSize declaredSize(const QString &path)
{
    // A seek updates every picture of the page: their headers are read once. GUI thread only.
    static QCache<QString, QSize> s_sizes(4096);
    const QString key = fileKey(path);
    if (const QSize *known = s_sizes.object(key))
        return *known;
    QImageReader reader(path);
    openReader(reader);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    s_sizes.insert(key, new QSize(size));
    return size;
}

bool withinBudget(const QSize &size, const QString &path)
{
    if (!size.isValid())
        return false;
    if (qint64(size.width()) * size.height() <= stagelimits::picturePixels())
        return true;
    // Only the file name: the folder may name the learner.
    kivqbase::logStream(3) << "Refused a picture above the pixel budget:"
                           << QFileInfo(path).fileName() << size.width() << "x" << size.height();
    return false;
}

QPixmap load(const QString &path, const QSize &shown)
{
    const QSize source = declaredSize(path);
    if (!withinBudget(source, path))
        return QPixmap();
    const QSize decoded = decodeSize(source, shown);
    const QString key = QStringLiteral("kivshown:%1:%2x%3")
                            .arg(fileKey(path))
                            .arg(decoded.width())
                            .arg(decoded.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImageReader reader(path);
    openReader(reader);
    if (decoded != source)
        reader.setScaledSize(decoded);
    pixmap = QPixmap::fromImage(reader.read());
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap scaled(const QString &path, const QSize &shown, qreal ratio)
{
    const QPixmap picture = load(path, shown);
    if (picture.isNull())
        return picture;
    QPixmap scaled = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace kivqplayer::shownpicture
