#pragma once

#include <QFrame>

class QGraphicsPixmapItem;
class QGraphicsView;
class QImage;
class QLabel;

namespace kivqbase {

// A zoomable, draggable image view with its own tool bar (zoom in, zoom out, fit, actual
// size, close) and a caption. The wheel zooms; a drag moves an image larger than the view.
// Its owner places, shows, raises and closes it. Object names: "image_viewer", "tool_bar",
// "caption", "image_view".
class ImageViewer : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ImageViewer)

public:
    explicit ImageViewer(QWidget *parent = nullptr);

    // Shows the image whole (never enlarged) with `text` as its caption.
    void loadImage(const QImage &image, const QString &text);
    // The scale the image is drawn at, 1 for its actual size.
    qreal zoom() const { return m_zoom; }

public slots:
    void zoomIn();
    void zoomOut();
    void fitToWindow();
    void showActualSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setZoom(qreal zoom);

    QGraphicsView *m_view;
    QGraphicsPixmapItem *m_image;
    QLabel *m_caption;
    qreal m_zoom = 1;
};

} // namespace kivqbase
