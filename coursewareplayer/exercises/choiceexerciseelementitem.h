#pragma once

#include "stage/elementitem.h"

#include <QObject>

namespace kivqplayer {

class ChoiceExerciseWidget;
class GraphicsProxyWidget;

// A choice question on the stage: its host widget in a proxy of the element's size. The
// learner's choices go to the layer item as its itemClicked. GUI thread only.
class ChoiceExerciseElementItem : public QObject, public ElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(ChoiceExerciseElementItem)

public:
    static constexpr const char *kType = "choiceQuestion";

    ChoiceExerciseElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    void onUpdateFromElement() override;
    void connectToLayerItem(LayerItem &layerItem) override;

    ChoiceExerciseWidget *choiceWidget() const { return m_widget; }

private:
    GraphicsProxyWidget *m_proxy;
    ChoiceExerciseWidget *m_widget;
};

} // namespace kivqplayer
