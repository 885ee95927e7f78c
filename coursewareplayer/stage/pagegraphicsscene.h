#pragma once

#include "event.h"
#include "runtime/effect.h"

#include <QGraphicsScene>
#include <QHash>
#include <QList>

namespace kivqplayer {

class BorderGraphicsItem;
class Element;
class ElementItem;
class ElementItemFactoryManager;
class Layer;
class Page;
class PageGraphicsItem;
class RequestTransport;
class StageHost;

// The scene of the current page: owns its page item, finds element items for the effects,
// the trigger actions and the exercises, draws the hover border of drop targets and gathers
// the page items' signals. GUI thread only.
class PageGraphicsScene : public QGraphicsScene
{
    Q_OBJECT
    Q_DISABLE_COPY(PageGraphicsScene)

public:
    // None is owned; the transport is only handed on to the items that request data.
    PageGraphicsScene(ElementItemFactoryManager *factoryManager, StageHost *host,
                      RequestTransport *transport, QObject *parent = nullptr);
    ~PageGraphicsScene() override;

    ElementItemFactoryManager *factoryManager() const { return m_factoryManager; }
    StageHost *host() const { return m_host; }
    RequestTransport *transport() const { return m_transport; }
    Page *page() const { return m_page; }
    PageGraphicsItem *pageItem() const { return m_pageItem; }
    double scale() const { return m_scale; }

    void setPage(Page *page);
    // The page item's tick, then a repaint of the whole scene.
    void tick(qint64 time);
    void seek(qint64 time);
    void pause();
    void stop();
    void setOriginState();
    void refresh();
    void saveRecords();
    void restoreRecords();
    void clearAssignment();
    void restoreAssignment();
    void setScale(double scale) { m_scale = scale; }

    ElementItem *elementItem(Element *element) const;
    ElementItem *elementItem(int pageId, int elementId, bool searchGroups) const;
    void setElementItemsVisible(const QList<Element *> &elements, bool visible);
    void hidePartTexts(const QHash<Element *, QList<Effect>> &effects);
    void showPartTexts(const QHash<Element *, QList<Effect>> &effects);
    void setPartTextFills(const QHash<Element *, QList<Effect>> &effects, bool fill);
    // False without a page item.
    bool setLayerVisible(int layerId, bool visible, bool exclusive);
    bool setAllLayersVisible(bool visible);
    QRectF contentBoundingRect() const;
    double maxElementItemZValue(Layer *layer) const;
    void notifyElementResourceReady(int elementId);
    // Null hides the border.
    void showBorderItem(ElementItem *item);
    void hideBorderItem();
    BorderGraphicsItem *borderItem() const { return m_borderItem; }
    void clearSelection();

    static QGraphicsItem *ancestorItem(QGraphicsItem *item, int type);
    static ElementItem *ancestorElementItem(QGraphicsItem *item);

signals:
    void eventTriggered(kivqplayer::Event e);
    void choiceItemClicked(bool answer);
    void nextPageRequested();
    void prevPageRequested();
    void replayRequested();
    void selectionChanged(QString text, QRectF start, QRectF end, QRectF line_rect);
    void downloadResourceRequested(kivqplayer::Page *page, int element_id, QString res_id);
    void viewImageRequested(QString url);
    void reportRequested(int event_type, QString event_id, QString event_json);
    // Items of the pages nested in dynamic panels, before they are deleted.
    void elementItemsRemoved(QList<kivqplayer::ElementItem *> items);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void removePageItem();

    ElementItemFactoryManager *m_factoryManager;
    StageHost *m_host;
    RequestTransport *m_transport;
    Page *m_page = nullptr;
    double m_scale = 1.0;
    PageGraphicsItem *m_pageItem = nullptr;
    BorderGraphicsItem *m_borderItem = nullptr;
};

} // namespace kivqplayer
