#pragma once

#include "elementitem.h"
#include "whiteboardfactorymanager.h"

#include <QList>

namespace kivqplayer {

class WhiteBoardBaseItem;
class WhiteBoardPictureItem;

// A whiteboard element: one node item per recorded drawing node, made once the recording is
// read, each shown while the page time lies inside its window, and all drawn by one picture
// item. The nodes are the board's own, outside the scene, so that a paint walks one item rather
// than thousands. It lies above the other elements of its layer, fully opaque.
class WhiteBoardContainerItem : public ElementItem
{
public:
    static constexpr const char *kType = "whiteboard";

    WhiteBoardContainerItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);
    ~WhiteBoardContainerItem() override;

    QRectF boundingRect() const override { return m_canvasRect; }
    void connectToLayerItem(LayerItem &layerItem) override;
    void onResourceReady() override;
    void onUpdateFromElement() override;
    void setCurrentTime(qint64 pageTimeMs) override;
    void updateItems(double ratio, double fontRatio, double canvasWidth) override;

    // In creation order: by draw time, then as recorded.
    const QList<WhiteBoardBaseItem *> &strokeItems() const { return m_strokeItems; }

private:
    void loadRecording();
    void createItems();

    QList<WhiteBoardBaseItem *> m_strokeItems;
    WhiteBoardPictureItem *m_picture;
    WhiteBoardFactoryManager m_factoryManager;
    QRectF m_canvasRect { 0, 0, 0, 0 };
};

} // namespace kivqplayer
