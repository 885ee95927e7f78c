#pragma once

#include <QGraphicsObject>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

namespace kivqplayer {

class Element;
class ElementItem;
class ElementItemFactoryManager;
class Layer;
class Page;
class PageGraphicsItem;
class StageHost;

// Spreads a style sheet over the widgets embedded under the item, in front of their own.
void setProxyWidgetStyleSheet(QGraphicsItem *item, const QString &styleSheet);

// The graphics item of one runtime layer: makes its element items through the factory, keeps
// them by element (group members included), relays the requests of the interactive kinds, and
// carries out over all of them what the page item forwards. GUI thread only.
class LayerItem : public QGraphicsObject
{
    Q_OBJECT
    Q_DISABLE_COPY(LayerItem)

public:
    enum { Type = QGraphicsItem::UserType + 2000 };

    // The host may be null (no user, no style sheet). The element items come with
    // buildElementItems(), once the creator has connected the signals, so that what items
    // request while they are built reaches someone.
    LayerItem(ElementItemFactoryManager &factory, StageHost *host, Layer &layer,
              QGraphicsItem *parent);
    ~LayerItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    ElementItemFactoryManager &factory() const { return m_factory; }
    StageHost *host() const { return m_host; }
    Layer &layer() const { return m_layer; }

    // One item for each element designed visible, in the layer's order.
    void buildElementItems();
    // The element's item, made when missing; a null parent means this item. Null when the
    // factory makes none.
    ElementItem *addElementItem(Element *element, QGraphicsItem *parent);
    void removeElementItem(Element *element);
    // Also through groups and the pages of dynamic panels; null for a null element.
    ElementItem *elementItem(Element *element) const;
    ElementItem *typeElementItem(const QString &type) const;
    // Every item, in the order they were made.
    QList<ElementItem *> elementItems() const;
    PageGraphicsItem *pageItemByElementId(int elementId) const;
    // At least 10.
    double maxElementItemZValue() const;
    void notifyElementResourceReady(int elementId);
    void refresh();
    void seek(qint64 time);
    void tick(qint64 time);
    void pause();
    void stop();
    void updateCursor();
    void clearSelection();
    void clearTextSelection(Element *except);
    void stopVideoItems();
    void stopOralItems(Element *except);
    void setOriginState();
    void saveRecords();
    void restoreRecords();
    void clearAssignment();
    void restoreAssignment();

    // Handlers of the kinds' requests (connected by the kinds in connectToLayerItem).
    bool onElementChanged(Element *element, int code, void *sender);
    void onDownloadResourceRequested(int elementId, const QString &resourceId);
    void onOralItemClicked(Element *element);
    void onTextSelectionChanged(Element *sender, const QString &text, const QRectF &start,
                                const QRectF &end, const QRectF &lineRect);

signals:
    void nextPageRequested();
    void prevPageRequested();
    void replayRequested();
    void selectionChanged(const QString &text, const QRectF &start, const QRectF &end,
                          const QRectF &line_rect);
    void aboutToRecord(kivqplayer::Element *element);
    void downloadResourceRequested(kivqplayer::Page *page, int element_id, const QString &res_id);
    void itemClicked(bool answer);
    void viewImageRequested(const QString &url);
    void reportRequested(int event_type, const QString &event_id, const QString &event_json);
    // Sent with the items before they are deleted.
    void elementItemsRemoved(const QList<kivqplayer::ElementItem *> &items);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool takesPress(const QPointF &layerPos) const;
    ElementItem *tableItem(Element *element) const { return m_items.value(element); }
    ElementItem *panelPageItemLookup(ElementItem *item, Element *element) const;

    ElementItemFactoryManager &m_factory;
    StageHost *m_host;
    Layer &m_layer;
    QHash<Element *, ElementItem *> m_items;
    // The table's order: the order the items were made in.
    QList<Element *> m_order;
    // The dynamic panels among the items, in that order: look-ups reach into their pages.
    QList<ElementItem *> m_panels;
};

} // namespace kivqplayer
