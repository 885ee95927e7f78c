#pragma once

#include <QGraphicsItem>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>

class QTextEdit;

namespace kivqplayer {

class ContentItem;
class Element;
class ElementStateMachine;
class LayerItem;
class PageGraphicsItem;
class PageGraphicsScene;
class StateContentItem;
struct Event;

// The picture of one runtime element on the stage. The base keeps the geometry from the
// element, shows the element's own content or the content of its current named state, turns
// hover, press, click, drag and drop into stage events and writes position, visibility,
// opacity and rotation back into the element. The kinds override the virtual operations.
// Items live inside a PageGraphicsScene only; the base draws nothing (ItemHasNoContents), so a
// kind that paints itself clears that flag. GUI thread only.
class ElementItem : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 1234 };

    // The geometry and the content come with updateFromElement(), which the creator calls.
    ElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);
    ElementItem(const ElementItem &) = delete;
    ElementItem &operator=(const ElementItem &) = delete;
    ~ElementItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_contentRect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    LayerItem *layerItem() const { return m_layerItem; }
    Element *element() const { return m_element; }
    QString elementType() const;
    // Null outside a page scene.
    PageGraphicsScene *pageScene() const;
    QRectF originRect() const { return m_originRect; }
    // The state content item while one is shown, else the own content item.
    ContentItem *currentContentItem() const;

    void updateFromElement();
    void buildCurrentContent();
    // Feeds the state machine, then the scene's eventTriggered.
    void triggerEvent(const Event &event);
    // An event of this element: its page, layer and element ids.
    Event makeEvent(int type) const;

    QRectF parentRect() const;
    QRectF sceneRect() const;
    // The bounding box of four points.
    static QRectF boundingRect(const QPointF *points);

    void setOriginPos();
    void setOriginScale();
    void setOriginRotation();
    void setOrginOpacity();
    void setOriginState();
    void setSceneRect(const QRectF &rect);

    bool isTopElement() const;
    ElementItem *interactiveAncestorItem() const;
    bool isSourceAcceptable(const ElementItem &source) const;

    virtual bool isPlaying() const;
    virtual void play();
    virtual void pause();
    virtual void stop();
    virtual void onResourceReady();
    virtual void onElementChanged(int code);
    virtual void updateCursor();
    virtual ContentItem *originalContentItem() const;
    virtual ContentItem *createOriginalContentItem();
    virtual void destoryOriginalContentItem();
    virtual void onUpdateFromElement();

    // What particular kinds offer to the layer and page items, which reach them through these
    // without knowing their classes. The base has none of it.
    // Connects the kind's requests to its layer item's signals and handlers, right after the
    // layer item made the item.
    virtual void connectToLayerItem(LayerItem &layerItem);
    // Picture kinds: where the picture stands, in item coordinates; empty for none.
    virtual QRectF imageRect() const;
    // Text kinds: the text editor of the content; null for none.
    virtual QTextEdit *textEdit() const;
    virtual void resetHtml(const QString &html);
    virtual void updateCurrentContent();
    // Dynamic panels: the page item of the panel shown; null for none.
    virtual PageGraphicsItem *nestedPageItem() const;
    // Whiteboards: the recording's time, and its fit onto the page.
    virtual void setCurrentTime(qint64 time);
    virtual void updateItems(double scaleX, double scale, double width);
    // Web widgets: makes the embedded widget the scene's active window and focuses it.
    virtual void setFocusAndActivate();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    // Takes a content item off this item and out of the scene, and deletes it.
    static void discardContentItem(ContentItem *item);
    // Interactive top-level elements swallow the mouse and hover events they do not use.
    void acceptAtTopLevel(QEvent *event) const;

private:
    void placeFromElement();
    ElementItem *dropTargetAt(const QPointF &scenePos) const;
    void refreshViewCursor() const;

    LayerItem *m_layerItem;
    Element *m_element;
    ElementStateMachine *m_stateMachine = nullptr;
    StateContentItem *m_stateContentItem = nullptr;
    QRectF m_originRect;
    QRectF m_contentRect;
    QPointF m_pressScenePos;
    QPointF m_lastScenePos;
    QPointF m_pressPos;
    bool m_pressed = false;
    bool m_raised = false;
    qreal m_savedOpacity = 1.0;
};

} // namespace kivqplayer

Q_DECLARE_METATYPE(kivqplayer::ElementItem *)
