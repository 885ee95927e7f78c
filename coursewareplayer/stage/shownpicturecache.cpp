/*
 * Looks a scaled picture up by path, size and ratio, and on a miss has shownpicture make it and
 * stores a copy. The cache hangs on its courseware as a direct child, which is how later calls
 * find it and why it is deleted with it.
 */
#include "shownpicturecache.h"
#include "shownpicture.h"

#include "runtime/courseware.h"

namespace kivqplayer {

namespace {

// A few dozen full-page pictures.
constexpr int kMostKiB = 64 * 1024;

QString keyOf(const QString &path, const QSize &shown, qreal ratio)
{
    return QStringLiteral("%1:%2x%3@%4")
        .arg(path)
        .arg(shown.width())
        .arg(shown.height())
        .arg(ratio);
}

} // namespace

ShownPictureCache::ShownPictureCache(Courseware *courseware)
    : QObject(courseware)
    , m_pictures(kMostKiB)
{
    connect(courseware, &Courseware::modelAboutToBeReset, this, [this] { m_pictures.clear(); });
}

ShownPictureCache *ShownPictureCache::of(Courseware *courseware)
{
    auto *cache = courseware->findChild<ShownPictureCache *>(QString(), Qt::FindDirectChildrenOnly);
    return cache ? cache : new ShownPictureCache(courseware);
}

QPixmap ShownPictureCache::kept(const QString &path, const QSize &shown, qreal ratio)
{
    const QPixmap *picture = m_pictures.object(keyOf(path, shown, ratio));
    return picture ? *picture : QPixmap();
}

QPixmap ShownPictureCache::load(const QString &path, const QSize &shown, qreal ratio)
{
    const QString key = keyOf(path, shown, ratio);
    if (const QPixmap *picture = m_pictures.object(key))
        return *picture;
    const QPixmap picture = shownpicture::scaled(path, shown, ratio);
    if (!picture.isNull()) {
        // Rounded up to whole KiB: 100 by 100 at 32 bits is 40000 bytes and costs 40.
        const qint64 kiB
            = (qint64(picture.width()) * picture.height() * picture.depth() / 8 + 1023) / 1024;
        // QCache drops an entry that costs more than its limit, so the cap keeps the int in range
        // and such a picture is still returned, just not kept.
        m_pictures.insert(key, new QPixmap(picture), int(qMin<qint64>(kiB, kMostKiB + 1)));
    }
    return picture;
}

} // namespace kivqplayer
