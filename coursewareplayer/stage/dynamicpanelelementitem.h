#pragma once

#include "elementitem.h"

class QGraphicsRectItem;
class QScrollBar;

namespace kivqplayer {

class CloseButtonItem;
class GraphicsProxyWidget;
class MoveHandlerItem;
class Page;

// A dynamic panel: the page of its current sub-panel through a nested page item clipped to
// the panel, with scroll bars when that page is larger, and the close button and move handle
// the document allows. Every switch of the sub-panel starts its page from the designed state;
// the items of the page left are announced through the scene's elementItemsRemoved before they
// go.
class DynamicPanelElementItem : public ElementItem
{
public:
    static constexpr const char *kType = "dynamicPanel";
    static constexpr double kPageZ = 10;
    static constexpr double kBarZ = 11;
    static constexpr double kBorderZ = 15;
    static constexpr double kButtonZ = 20;

    DynamicPanelElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);
    ~DynamicPanelElementItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void pause() override;
    void stop() override;
    void onResourceReady() override;
    void onElementChanged(int code) override;
    void updateCursor() override;
    void onUpdateFromElement() override;
    PageGraphicsItem *nestedPageItem() const override { return m_pageItem; }

    // Null until a sub-panel was first shown.
    PageGraphicsItem *panelItem() const { return m_pageItem; }
    void showCurrentPanel();
    // The sub-page's elements as at the start of the panel.
    void initPanel();
    // The close button's press: pauses, marks the panel closed by the user and discards the
    // sub-page.
    void closeByUser();

    QScrollBar *horizontalBar() const { return m_horizontalBar; }
    QScrollBar *verticalBar() const { return m_verticalBar; }
    GraphicsProxyWidget *horizontalBarProxy() const { return m_horizontalProxy; }
    GraphicsProxyWidget *verticalBarProxy() const { return m_verticalProxy; }
    QGraphicsRectItem *viewport() const { return m_viewport; }
    QGraphicsRectItem *border() const { return m_border; }
    CloseButtonItem *closeButton() const { return m_closeButton; }
    MoveHandlerItem *moveHandle() const { return m_moveHandle; }

protected:
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    // Null when the current name leads to no panel or no page.
    Page *currentPanelPage() const;
    void createPageItem();
    void layOut(const Page &page);

    QScrollBar *m_horizontalBar;
    QScrollBar *m_verticalBar;
    GraphicsProxyWidget *m_horizontalProxy;
    GraphicsProxyWidget *m_verticalProxy;
    QGraphicsRectItem *m_border = nullptr;
    QGraphicsRectItem *m_viewport;
    CloseButtonItem *m_closeButton = nullptr;
    MoveHandlerItem *m_moveHandle = nullptr;
    PageGraphicsItem *m_pageItem = nullptr;
};

} // namespace kivqplayer
