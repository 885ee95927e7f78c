#pragma once

#include "elementitem.h"

#include <QObject>

namespace kivqplayer {

class ImageContentItem;

// A picture element; its picture is an image content item.
class ImageElementItem : public QObject, public ElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(ImageElementItem)

public:
    static constexpr const char *kType = "image";

    ImageElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    ContentItem *originalContentItem() const override;
    ContentItem *createOriginalContentItem() override;
    void destoryOriginalContentItem() override;
    void connectToLayerItem(LayerItem &layerItem) override;
    // The content's picture rectangle in this item's coordinates; empty without content.
    QRectF imageRect() const override;

signals:
    void reloadResourceRequested(int ele_id, QString res_id);
    void viewImageRequested(QString url);

private:
    ImageContentItem *m_contentItem = nullptr;
};

} // namespace kivqplayer
