/*
 * Puts a choice question's host widget into the graphics scene through a proxy. The constructor
 * embeds the widget and gives it its element, onUpdateFromElement fits the proxy to the item's
 * bounds, and connectToLayerItem passes the widget's signals on to the layer item.
 */
#include "choiceexerciseelementitem.h"
#include "choiceexercisewidget.h"

#include "stage/graphicsproxywidget.h"
#include "stage/layeritem.h"

namespace kivqplayer {

ChoiceExerciseElementItem::ChoiceExerciseElementItem(LayerItem *layerItem, Element *element,
                                                     QGraphicsItem *parent)
    : QObject(nullptr)
    , ElementItem(layerItem, element, parent)
    , m_proxy(new GraphicsProxyWidget(this))
    , m_widget(new ChoiceExerciseWidget)
{
    // The widget was made without a parent because a graphics proxy embeds only top-level widgets.
    m_proxy->setWidget(m_widget);
    m_proxy->setWindowFrameMargins(0, 0, 0, 0);
    m_proxy->setContentsMargins(0, 0, 0, 0);
    m_widget->setModel(element);
}

void ChoiceExerciseElementItem::onUpdateFromElement()
{
    m_proxy->setGeometry(boundingRect());
}

void ChoiceExerciseElementItem::connectToLayerItem(LayerItem &layerItem)
{
    connect(m_widget, &ChoiceExerciseWidget::subItemClicked, &layerItem, &LayerItem::itemClicked);
    connect(m_widget, &ChoiceExerciseWidget::nextPage, &layerItem, &LayerItem::nextPageRequested);
}

} // namespace kivqplayer
