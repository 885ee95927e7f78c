#include "shownpicture.h"
#include "stagelimits.h"

#include "logstream.h"

#include <QFileInfo>
#include <QImageReader>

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

} // namespace

QSize declaredSize(const QString &path)
{
    QImageReader reader(path);
    openReader(reader);
    return reader.canRead() ? reader.size() : QSize();
}

bool withinBudget(const QSize &size, const QString &path)
{
    if (size.isValid() && qint64(size.width()) * size.height() <= stagelimits::picturePixels())
        return true;
    // Only the file name: the folder may name the learner.
    kivqbase::logStream(3) << "Refused a picture above the pixel budget or of no declared size:"
                           << QFileInfo(path).fileName() << size.width() << "x" << size.height();
    return false;
}

QImage load(const QString &path, const QSize &shown)
{
    QImageReader reader(path);
    openReader(reader);
    if (!reader.canRead())
        return QImage();
    const QSize source = reader.size();
    if (!withinBudget(source, path))
        return QImage();
    const QSize decoded = decodeSize(source, shown);
    if (decoded != source)
        reader.setScaledSize(decoded);
    return reader.read();
}

} // namespace kivqplayer::shownpicture
