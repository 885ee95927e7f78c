#pragma once

#include "runtime/effect.h"

#include <QGraphicsObject>
#include <QHash>
#include <QList>

namespace kivqplayer {

class ContentFrameItem;
class Element;
class ElementItem;
class ElementItemFactoryManager;
class Layer;
class LayerItem;
class Page;
class StageHost;
class WhiteBoardLaserItem;
struct Event;

// The root item of one runtime page: its background and one layer item per layer. It turns
// the page's element changes and layer visibility into item changes, fits the whiteboard,
// hides, shows and fills parts of texts for the effects, and relays its layer items' requests.
// Dynamic panels nest one for their panel's page. GUI thread only.
class PageGraphicsItem : public QGraphicsObject
{
    Q_OBJECT
    Q_DISABLE_COPY(PageGraphicsItem)

public:
    enum { Type = QGraphicsItem::UserType + 10000 };

    PageGraphicsItem(ElementItemFactoryManager *factory, StageHost *host, QGraphicsItem *parent);
    ~PageGraphicsItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    Page *page() const { return m_page; }
    ContentFrameItem *background() const { return m_background; }
    // Null without a laser track, and in the pages nested in dynamic panels.
    WhiteBoardLaserItem *laserItem() const { return m_laser; }
    // Tears the old page's items down and builds the new page's; null clears.
    void setPage(Page *page);
    void tick(qint64 time);
    void seek(qint64 time);
    void refresh();
    void notifyElementResourceReady(int elementId);
    PageGraphicsItem *pageItemByElementId(int elementId) const;
    ElementItem *elementItem(Element *element) const;
    ElementItem *elementItemById(int pageId, int elementId, bool searchGroups) const;
    LayerItem *layerItem(Layer *layer) const;
    LayerItem *layerItemByElement(Element *element) const;
    // 1.0 without a layer item of that layer.
    double maxElementItemZValue(Layer *layer) const;
    QRectF contentBoundingRect() const;
    void setLayerVisible(int layerId, bool visible, bool exclusive);
    void setAllLayersVisible(bool visible);
    void setElementItemsVisible(const QList<Element *> &elements, bool visible);
    void hidePartText(const QHash<Element *, QList<Effect>> &effects);
    void showPartText(const QHash<Element *, QList<Effect>> &effects);
    void setPartTextFill(const QHash<Element *, QList<Effect>> &effects, bool fill);
    void clearSelection();
    void pause();
    void stop();
    void setOriginState();
    void stopVideoItems();
    void stopOralItems(Element *except);
    void updateCursor();
    void saveRecords();
    void restoreRecords();
    void clearAssignment();
    void restoreAssignment();
    // Fits the whiteboard recording, drawn on 630 x 495, to the page.
    void updateWhiteBoard();

    static QGraphicsItem *ancestorItem(QGraphicsItem *item, int type);
    static QList<QGraphicsItem *> ancestorItems(const QList<QGraphicsItem *> &items, int type);
    static ElementItem *ancestorElementItem(QGraphicsItem *item);
    static QList<ElementItem *> ancestorElementItems(const QList<QGraphicsItem *> &items);

signals:
    void choiceItemClicked(bool answer);
    void nextPageRequested();
    void prevPageRequested();
    void replayRequested();
    void selectionChanged(const QString &text, const QRectF &start, const QRectF &end,
                          const QRectF &line_rect);
    void downloadResourceRequested(kivqplayer::Page *page, int element_id, const QString &res_id);
    void viewImageRequested(const QString &url);
    void reportRequested(int event_type, const QString &event_id, const QString &event_json);
    void elementItemsRemoved(const QList<kivqplayer::ElementItem *> &items);
    void aboutToRecord(kivqplayer::Element *element);

private:
    void clear();
    void buildBackground();
    void buildLaser();
    void moveLaser(qint64 time);
    // The whiteboard's box, its origin and aspect ratio: those of the image the whiteboard's
    // canvas is taken from, or a 4:3 box over the page; false when there is no box.
    bool whiteBoardBox(const ElementItem &board, QRectF &box, QPointF &origin, double &ratio) const;
    void addLayerItem(Layer *layer);
    void onElementChanged(Element *element, int code, void *sender);
    void onLayerVisibleChanged(Layer *layer);
    void onLayerSelectionChanged(LayerItem *sender, const QString &text, const QRectF &start,
                                 const QRectF &end, const QRectF &lineRect);
    void onOralAboutToRecord(LayerItem *sender, Element *element);
    template<typename Apply> void forEachLayerItem(Apply apply) const;
    // The text items' editors of the table's elements, with their effects.
    template<typename Apply>
    void forEachTextEdit(const QHash<Element *, QList<Effect>> &effects, Apply apply) const;

    ElementItemFactoryManager *m_factory;
    Page *m_page = nullptr;
    ContentFrameItem *m_background = nullptr;
    WhiteBoardLaserItem *m_laser = nullptr;
    QPointF m_lastLaserPoint;
    QHash<Layer *, LayerItem *> m_layerItems;
    // The layers in the page's order, the order of the table's walks.
    QList<Layer *> m_layerOrder;
    StageHost *m_host;
};

} // namespace kivqplayer
