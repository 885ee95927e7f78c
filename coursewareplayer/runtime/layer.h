#pragma once

#include "widgetscore.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kiv {
class Element;
class Layer;
} // namespace kiv

namespace kivqplayer {

class DragDropExercise;
class Element;
class Page;

// The runtime view of one slide layer: its top-level elements, its drag-and-drop exercise and
// its current and recorded visibility. Owned by its page.
class Layer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Layer)

public:
    Layer(kiv::Layer *layer, Page *page);
    ~Layer() override;

    // The runtime element of the document element's kind, by its row in layer.cpp (a kind
    // without one gets a plain element); the caller owns it.
    static Element *createElement(kiv::Element *element, Element *parent, Layer *layer);
    // The kinds with a row: every kind of the document model.
    static QStringList elementKinds();

    Page *page() const { return m_page; }
    kiv::Layer *value() const { return m_layer; }
    int id() const;
    bool isBaseLayer() const;
    // A choice or blank-filling exercise, not a web widget.
    bool containsExerciseWidget() const;
    bool containsSummaryControl() const;
    bool isResourceUsed(const QString &id) const;
    QSet<QString> usedResourceList() const;

    const QList<Element *> &elements() const { return m_elements; }
    // With withGroupChildren, the direct children of groups and summary controls count too.
    Element *elementById(int id, bool withGroupChildren) const;
    // Every element followed by its direct children.
    QList<Element *> elementsWithGroupChildren() const;
    Element *whiteBoardElement() const { return m_whiteBoard; }
    Element *summaryControlElement() const { return m_summaryControl; }
    DragDropExercise *exercise() const { return m_exercise; }

    bool currentVisible() const { return m_currentVisible; }
    void setCurrentVisible(bool visible, void *trigger, bool notify);

    bool canSkip() const;
    bool pauseOnDisplay() const;
    bool hidePipViewOnDisplay() const;
    bool containsPage(int pageId) const;
    bool isReady() const;
    bool haveAllExerciseWidgetsDone() const;
    WidgetScore widgetTotalScore() const;
    void updateWidgetScores();
    void resetPonits(double scaleX, double scaleY, double offsetX, double offsetY);
    void notifyElementChanged(Element *element, int change, void *trigger);
    void discard();

    // The visibility saved when the page was left.
    bool recordedVisible;

signals:
    void elementChanged(kivqplayer::Element *e, int change, void *trigger);
    void visibleChanged(bool visible, void *trigger);

private:
    Page *m_page;
    kiv::Layer *m_layer;
    QList<Element *> m_elements;
    Element *m_whiteBoard = nullptr;
    Element *m_summaryControl = nullptr;
    DragDropExercise *m_exercise;
    bool m_currentVisible;
};

} // namespace kivqplayer
