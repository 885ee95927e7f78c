/*
 * Shows one pixmap in a graphics scene and scales the view, not the image, to zoom. Tool bar
 * actions, the wheel and loadImage() all end in setZoom(), the one place that changes m_zoom and
 * the view's transform, so the two agree.
 */
#include "imageviewer.h"

#include <QAction>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kivqbase {

namespace {

constexpr qreal kStep = 1.25;
constexpr qreal kMinZoom = 0.05;
constexpr qreal kMaxZoom = 20;

} // namespace

ImageViewer::ImageViewer(QWidget *parent)
    : QFrame(parent)
    , m_view(new QGraphicsView(this))
    , m_image(new QGraphicsPixmapItem)
    , m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("image_viewer"));
    auto *scene = new QGraphicsScene(m_view);
    scene->addItem(m_image);
    m_image->setTransformationMode(Qt::SmoothTransformation);
    m_view->setObjectName(QStringLiteral("image_view"));
    m_view->setScene(scene);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view->setAlignment(Qt::AlignCenter);
    // Wheel events go to the view's viewport, not to the view, so the filter sits there.
    m_view->viewport()->installEventFilter(this);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tool_bar"));
    tools->addAction(tr("Zoom in"), this, &ImageViewer::zoomIn)->setObjectName("zoom_in");
    tools->addAction(tr("Zoom out"), this, &ImageViewer::zoomOut)->setObjectName("zoom_out");
    tools->addAction(tr("Fit"), this, &ImageViewer::fitToWindow)->setObjectName("fit");
    tools->addAction(tr("Actual size"), this, &ImageViewer::showActualSize)
        ->setObjectName("actual_size");
    m_caption->setObjectName(QStringLiteral("caption"));
    tools->addWidget(m_caption);
    tools->addAction(tr("Close"), this, &QWidget::close)->setObjectName("close");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(tools);
}

void ImageViewer::loadImage(const QImage &image, const QString &text)
{
    m_image->setPixmap(QPixmap::fromImage(image));
    // Set for each image: a scene rectangle left to itself grows but never shrinks, and a small
    // image after a large one would sit in the old area.
    m_view->scene()->setSceneRect(m_image->boundingRect());
    m_caption->setText(text);
    fitToWindow();
    // A 100 by 100 image in an 800 by 600 view fits at 6 and is put back to 1; one fitted at 0.4
    // stays.
    if (m_zoom > 1)
        showActualSize();
}

void ImageViewer::zoomIn()
{
    setZoom(m_zoom * kStep);
}

void ImageViewer::zoomOut()
{
    setZoom(m_zoom / kStep);
}

void ImageViewer::fitToWindow()
{
    const QSizeF image = m_image->boundingRect().size();
    const QSize room = m_view->viewport()->size();
    if (image.isEmpty() || room.isEmpty())
        return setZoom(1);
    // The smaller ratio fits both sides: 2000 by 1000 in 800 by 600 gives min(0.4, 0.6) = 0.4.
    setZoom(qMin(room.width() / image.width(), room.height() / image.height()));
}

void ImageViewer::showActualSize()
{
    setZoom(1);
}

void ImageViewer::setZoom(qreal zoom)
{
    // Zooming in from 18 asks for 22.5 and gets 20.
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    m_view->setTransform(QTransform::fromScale(m_zoom, m_zoom));
}

bool ImageViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        const int turn = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (turn > 0)
            zoomIn();
        else if (turn < 0)
            zoomOut();
        // Swallowed even for a sideways turn, else the view would scroll as well.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kivqbase
