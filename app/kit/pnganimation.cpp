/*
 * Keeps one PngAnimation per distinct frame list and builds its pictures lazily while rendering.
 * createPngAnimation searches a process-wide list that the constructor and destructor keep up to
 * date, so equal lists share one object and one cache. render fills the cache through
 * createRatioPixmap, which picks a resource variant by ratio or decodes a file at its shown size.
 * The list and the counts have no locking, so use from several threads would need outside
 * synchronisation.
 */
#include "pnganimation.h"

#include "safeimage.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

namespace {

// A picture of the given device size with source drawn over it whole.
QPixmap *scaledPicture(const QPixmap &source, int width, int height, double ratio)
{
    auto *picture = new QPixmap(width, height);
    picture->fill(Qt::transparent);
    {
        QPainter painter(picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(
            0, 0, source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Follows the painter's scope so that the drawing above is in device pixels; the ratio then
    // makes the picture display at its logical size.
    picture->setDevicePixelRatio(ratio);
    return picture;
}

// The path with "@2x" (marker) put before its last dot; empty without a dot.
QString variantPath(const QString &path, const QString &marker)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return path.left(dot) + marker + path.mid(dot);
}

// The variant at its own ratio, refitted to the wanted one unless they agree.
QPixmap *variantPixmap(const QString &path, double variantRatio, double ratio)
{
    auto *picture = new QPixmap(path);
    if (picture->isNull()) {
        delete picture;
        return nullptr;
    }
    // Within the tolerance the pixels are kept, but the wanted ratio is stored rather than the
    // variant's, because render compares ratios exactly and would otherwise rebuild the picture on
    // every paint.
    if (ratio >= variantRatio - 0.01 && ratio <= variantRatio + 0.01) {
        picture->setDevicePixelRatio(ratio);
        return picture;
    }
    QPixmap *refit = PngAnimation::transferRationPixmap(picture, variantRatio, ratio);
    delete picture;
    return refit;
}

} // namespace

QVector<PngAnimation *> &PngAnimation::animations()
{
    static QVector<PngAnimation *> s_animations;
    return s_animations;
}

const QVector<PngAnimation *> &PngAnimation::liveAnimations()
{
    return animations();
}

PngAnimation::PngAnimation()
{
    animations().append(this);
}

PngAnimation::~PngAnimation()
{
    destroyAllPixmap();
    // Without this, createPngAnimation could hand out a deleted object.
    animations().removeOne(this);
}

// Each call gives the caller one reference, either the initial count of 1 or an added one, to be
// balanced by one release.
PngAnimation *PngAnimation::createPngAnimation(const QVector<QString> &frames)
{
    for (PngAnimation *animation : animations()) {
        if (animation->isSameFrams(frames)) {
            animation->addRef();
            return animation;
        }
    }
    auto *animation = new PngAnimation;
    animation->setFrames(frames);
    return animation;
}

void PngAnimation::release()
{
    // The test sees the count before the decrement, so releasing at 1 deletes the object; it must
    // not be touched by that holder afterwards.
    if (m_refCount-- <= 1)
        delete this;
}

// Changes the frames for every holder of this animation, since they share the object.
void PngAnimation::setFrames(const QVector<QString> &frames)
{
    m_framePaths = frames;
    destroyAllPixmap();
}

void PngAnimation::clearAllFrames()
{
    m_framePaths.clear();
    destroyAllPixmap();
}

// The slots stay in the cache as null, and render rebuilds each one when it is next drawn.
void PngAnimation::destroyAllPixmap()
{
    for (QPixmap *&picture : m_frameCache) {
        delete picture;
        picture = nullptr;
    }
}

void PngAnimation::render(QPainter *painter, int index, int x, int y, int width, int height)
{
    if (!painter || !painter->device() || index < 0 || index >= m_framePaths.size())
        return;
    const double ratio = painter->device()->devicePixelRatioF();
    if (index >= m_frameCache.size()) {
        // The cache has no gaps: drawing frame 2 first also builds frames 0 and 1.
        while (m_frameCache.size() <= index)
            m_frameCache.append(createRatioPixmap(m_frameCache.size(), ratio, width, height));
    } else if (!m_frameCache[index] || m_frameCache[index]->devicePixelRatioF() != ratio) {
        // A changed ratio, such as a move to another screen, replaces this one picture. Width and
        // height are not compared, so a new size alone does not rebuild it.
        delete m_frameCache[index];
        m_frameCache[index] = createRatioPixmap(index, ratio, width, height);
    }
    if (m_frameCache[index])
        painter->drawPixmap(x, y, *m_frameCache[index]);
}

QPixmap *PngAnimation::createRatioPixmap(int index, double ratio, int width, int height) const
{
    if (index < 0 || index >= m_framePaths.size())
        return nullptr;
    const QString &path = m_framePaths.at(index);
    // Only a path that starts with ":/" counts as a resource.
    if (path.lastIndexOf(QLatin1String(":/")) == 0) {
        // The next larger variant is preferred, so that pictures shrink rather than grow: ratio
        // 1.25 takes "@2x" and 2.5 takes "@3x". The extra 0.01 absorbs rounding in the reported
        // ratio.
        if (ratio <= 1.01)
            return createRatioPixmap_1x(path, ratio);
        if (ratio <= 2.01)
            return createRatioPixmap_2x(path, ratio);
        return createRatioPixmap_3x(path, ratio);
    }
    // A frame from outside the resources is decoded no larger than it is shown.
    const int shownWidth = static_cast<int>(width * ratio);
    const int shownHeight = static_cast<int>(height * ratio);
    const QPixmap loaded = SafeImage::getSafePixmap(path, QSize(shownWidth, shownHeight));
    return scaledPicture(loaded, shownWidth, shownHeight, ratio);
}

QPixmap *PngAnimation::createRatioPixmap_1x(const QString &path, double ratio)
{
    auto *picture = new QPixmap(path);
    if (ratio >= 0.99 && ratio <= 1.01) {
        picture->setDevicePixelRatio(ratio);
        return picture;
    }
    // Ratios below 0.99 get here, and so do larger ones whose "@2x" file could not be loaded.
    QPixmap *refit = transferRationPixmap(picture, 1, ratio);
    delete picture;
    return refit;
}

QPixmap *PngAnimation::createRatioPixmap_2x(const QString &path, double ratio)
{
    const QString variant = variantPath(path, QStringLiteral("@2x"));
    if (variant.isEmpty())
        return nullptr;
    if (QPixmap *picture = variantPixmap(variant, 2, ratio))
        return picture;
    return createRatioPixmap_1x(path, ratio);
}

// Falls back from "@3x" to "@2x" and then to the plain file, refitting whichever loads. At ratio 3
// an "@2x" picture is enlarged by 3 / 2. A path without a dot gives null with no fallback.
QPixmap *PngAnimation::createRatioPixmap_3x(const QString &path, double ratio)
{
    const QString variant = variantPath(path, QStringLiteral("@3x"));
    if (variant.isEmpty())
        return nullptr;
    if (QPixmap *picture = variantPixmap(variant, 3, ratio))
        return picture;
    return createRatioPixmap_2x(path, ratio);
}

QPixmap *PngAnimation::transferRationPixmap(const QPixmap *source, double sourceRatio, double ratio)
{
    if (!source || source->isNull())
        return nullptr;
    // Keeps the divisor at 1 or more. A picture 40 pixels wide made for ratio 2 becomes 40 * 1.5 /
    // 2 = 30 pixels at ratio 1.5.
    const double s = qMax(sourceRatio, 1.0);
    return scaledPicture(*source, static_cast<int>(source->width() * ratio / s),
                         static_cast<int>(source->height() * ratio / s), ratio);
}
