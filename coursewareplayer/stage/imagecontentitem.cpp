/*
 * Shows an element's picture through a child pixmap item, as a still image or a running movie.
 * updateFromElement() works out the picture's rectangle and then calls updateImage(), which tries
 * the picture cache for stills, then the file, and finally asks for a reload or shows the error
 * picture. onResourceReady() enters updateImage() again. m_hasImage and m_reloadRequested carry
 * the outcome to mousePressEvent(), which uses them to choose between enlarging the picture and
 * requesting it.
 */
#include "imagecontentitem.h"
#include "elementitem.h"
#include "shownpicture.h"
#include "shownpicturecache.h"

#include "runtime/courseware.h"
#include "runtime/element.h"
#include "runtime/page.h"

#include "model/elementpic.h"
#include "model/propertylayout.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImageReader>
#include <QMovie>
#include <QPixmap>

namespace kivqplayer {

namespace {

const char kErrorPicture[] = ":/kivqplayer/style/images/player/error.png";

bool isMovie(const QString &path)
{
    return path.contains(QLatin1String(".gif"), Qt::CaseInsensitive);
}

// Null when the core element is not a picture; callers then use an empty resource id or skip
// enlarging.
const kiv::ElementPic *picture(const Element *element)
{
    return dynamic_cast<const kiv::ElementPic *>(element->coreElement);
}

// The device pixels per scene unit where the item is shown.
qreal devicePixelRatio(const QGraphicsItem &item)
{
    const QGraphicsScene *scene = item.scene();
    if (scene && !scene->views().isEmpty())
        return scene->views().constFirst()->devicePixelRatioF();
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

} // namespace

ImageContentItem::ImageContentItem(ElementItem *item)
    : ContentItem(item)
    , m_pixmapItem(new QGraphicsPixmapItem(this))
{
    m_pixmapItem->setPos(0, 0);
    m_pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    m_pixmapItem->setAcceptHoverEvents(false);
    m_pixmapItem->setFlag(ItemIsMovable, false);
    m_pixmapItem->setFlag(ItemIsSelectable, false);
}

ImageContentItem::~ImageContentItem()
{
    // The movie is created without a parent, so it has to be deleted here.
    delete m_movie;
}

QString ImageContentItem::resourceId() const
{
    const kiv::ElementPic *pic = picture(element());
    return pic ? QString::fromStdString(pic->GetResId()) : QString();
}

void ImageContentItem::updateFromElement()
{
    const Element *shown = element();
    const kiv::PropertyLayout *layout = shown->coreElement->GetLayout();
    const Page *page = shown->page();
    if (layout && layout->isAutoAdjust && page && layout->width > 0 && layout->height > 0) {
        const double pageWidth = page->width(), pageHeight = page->height();
        const double width = layout->width, height = layout->height;
        // Fits by height first, and by width if that comes out too wide. On a 1280 x 720 page a
        // 400 x 360 layout becomes 800 x 720 at (240, 0); a 640 x 200 layout would be 2304 wide,
        // so it becomes 1280 x 400 at (0, 160).
        int fitWidth = int(pageHeight / height * width);
        int fitHeight = int(pageHeight);
        if (pageWidth < fitWidth) {
            fitHeight = qMin(int(pageWidth / width * height), int(pageHeight));
            fitWidth = int(pageWidth);
        }
        m_imageRect = QRectF((int(pageWidth) - fitWidth) / 2, (int(pageHeight) - fitHeight) / 2,
                             fitWidth, fitHeight);
    } else {
        m_imageRect = rect();
    }
    // Must come after the rectangle is set, since a still picture is scaled to its size.
    updateImage();
}

void ImageContentItem::onResourceReady()
{
    updateImage();
}

void ImageContentItem::requestReload()
{
    // Set before the signal, so that a directly connected handler leading back to updateImage()
    // does not start a second request.
    m_reloadRequested = true;
    m_pixmapItem->hide();
    emit reloadResourceRequested(element()->id(), resourceId());
}

void ImageContentItem::updateImage()
{
    const QString path = element()->resourceAbsoluteFilePath(resourceId());
    if (!isMovie(path) && showKept(path))
        return;
    const QFileInfo file(path);
    if (!path.isEmpty() && file.exists() && file.size() > 0) {
        m_reloadRequested = false;
        const QSize declared = shownpicture::declaredSize(path);
        if (declared.isValid() && !shownpicture::withinBudget(declared, path)) {
            // A running movie would replace the error picture with its next frame.
            if (m_movie)
                m_movie->stop();
            showErrorPicture();
            m_hasImage = false;
            return;
        }
        m_hasImage = true;
        m_pixmapItem->show();
        if (isMovie(path)) {
            m_pixmapItem->setPos(rect().topLeft());
            // One movie object and one connection serve all later updates; connecting on each
            // update would set every frame several times.
            if (!m_movie) {
                m_movie = new QMovie;
                QObject::connect(m_movie, &QMovie::frameChanged, this,
                                 [this] { m_pixmapItem->setPixmap(m_movie->currentPixmap()); });
            }
            m_movie->stop();
            m_movie->setFileName(path);
            m_movie->setScaledSize(QSize(qRound(rect().width()), qRound(rect().height())));
            m_movie->start();
        } else {
            setPixmap(path);
        }
        return;
    }
    // Counts misses over repeated calls. From a count of 0, the first miss requests a reload, the
    // second does nothing while that request is pending, and the third shows the error picture and
    // clears the flag, so a left press can request the file again.
    const int failures = m_failureCount++;
    if (failures > 1) {
        m_reloadRequested = false;
        showErrorPicture();
    } else if (!m_reloadRequested) {
        requestReload();
    }
    m_hasImage = false;
}

void ImageContentItem::showErrorPicture()
{
    const QPixmap error(QString::fromLatin1(kErrorPicture));
    const QRect area = element()->rect();
    m_pixmapItem->setPixmap(error);
    // Centres on the element: a 40 x 40 picture in a 200 x 100 area goes to (80, 30). A larger
    // picture gets negative offsets and overhangs evenly.
    m_pixmapItem->setPos((area.width() - error.width()) * 0.5,
                         (area.height() - error.height()) * 0.5);
    m_pixmapItem->show();
}

ShownPictureCache *ImageContentItem::pictures() const
{
    Courseware *courseware = element()->courseware();
    return courseware ? ShownPictureCache::of(courseware) : nullptr;
}

QSize ImageContentItem::shownSize(qreal ratio) const
{
    // In device pixels: 100 x 50 at a ratio of 1.5 gives 150 x 75.
    return QSize(qRound(m_imageRect.width() * ratio), qRound(m_imageRect.height() * ratio));
}

bool ImageContentItem::showKept(const QString &path)
{
    // A picture kept from an earlier visit was read and checked then.
    ShownPictureCache *cache = pictures();
    const qreal ratio = devicePixelRatio(*this);
    const QPixmap picture = cache ? cache->kept(path, shownSize(ratio), ratio) : QPixmap();
    if (picture.isNull())
        return false;
    m_reloadRequested = false;
    m_hasImage = true;
    m_pixmapItem->show();
    m_pixmapItem->setPixmap(picture);
    m_pixmapItem->setPos(m_imageRect.topLeft());
    return true;
}

void ImageContentItem::setPixmap(const QString &path)
{
    ShownPictureCache *cache = pictures();
    const qreal ratio = devicePixelRatio(*this);
    const QSize shown = shownSize(ratio);
    const QPixmap picture
        = cache ? cache->load(path, shown, ratio) : shownpicture::scaled(path, shown, ratio);
    if (picture.isNull())
        return;
    m_pixmapItem->setPixmap(picture);
    m_pixmapItem->setPos(m_imageRect.topLeft());
}

void ImageContentItem::viewRawImage()
{
    emit viewImageRequested(element()->resourceAbsoluteFilePath(resourceId()));
}

void ImageContentItem::updateCursor()
{
    const QCursor cursor = elementItem()->cursor();
    setCursor(cursor);
    m_pixmapItem->setCursor(cursor);
}

void ImageContentItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // In a named state the press neither enlarges nor reloads. A pending request blocks another
    // one, and the base handler runs in every case.
    if (event->button() == Qt::LeftButton && !element()->inState()) {
        const kiv::ElementPic *pic = picture(element());
        if (m_hasImage && pic && pic->IsEnlargeable())
            viewRawImage();
        else if (!m_hasImage && !m_reloadRequested)
            requestReload();
    }
    ContentItem::mousePressEvent(event);
}

} // namespace kivqplayer
