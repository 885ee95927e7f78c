#pragma once

#include "contentitem.h"

#include <QObject>
#include <QRectF>
#include <QSize>

class QGraphicsPixmapItem;
class QMovie;

namespace kivqplayer {

class ShownPictureCache;

// A picture element's content: the still picture scaled into its place, an animated picture
// played at the element's size, or, while the file is missing, a download request and from the
// third miss on the error picture.
class ImageContentItem : public QObject, public ContentItem
{
    Q_OBJECT
    Q_DISABLE_COPY(ImageContentItem)

public:
    explicit ImageContentItem(ElementItem *item);
    ~ImageContentItem() override;

    void updateFromElement() override;
    void onResourceReady() override;
    void updateCursor() override;

    void updateImage();
    void setPixmap(const QString &path);
    void viewRawImage();

    QRectF imageRect() const { return m_imageRect; }
    QGraphicsPixmapItem *pixmapItem() const { return m_pixmapItem; }
    bool hasImage() const { return m_hasImage; }

signals:
    void reloadResourceRequested(int ele_id, QString res_id);
    void viewImageRequested(QString url);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString resourceId() const;
    // The courseware's pictures as shown; null off a page.
    ShownPictureCache *pictures() const;
    // The device pixels the picture is shown over.
    QSize shownSize(qreal ratio) const;
    // Shows the picture kept for the path at this size; false when none is.
    bool showKept(const QString &path);
    void requestReload();
    void showErrorPicture();

    QGraphicsPixmapItem *m_pixmapItem;
    QMovie *m_movie = nullptr;
    int m_failureCount = 0;
    bool m_hasImage = false;
    bool m_reloadRequested = false;
    QRectF m_imageRect;
};

} // namespace kivqplayer
